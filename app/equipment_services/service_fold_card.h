#pragma once

#include <QFrame>
#include <QPixmap>
#include <QString>
#include <functional>

class QVBoxLayout;

namespace pelorin {

class ListTile;

// An expandable card of the Engines and Service tabs: a header row (sign, title, count line and a
// chevron) that opens and closes it, an optional line under the header that stays visible, and
// a body that is filled the first time the card opens.
class ServiceFoldCard : public QFrame {
    Q_OBJECT
public:
    ServiceFoldCard(const QString& objectName, const QPixmap& sign, const QString& title, const QString& subtitle,
                    QWidget* parent);

    // Under the header, shown open or closed (the unit's identity lines).
    void addHeaderLine(QWidget* line);
    // Runs once, when the card is first open; at once if it already is.
    void fillOnFirstOpen(std::function<void(QVBoxLayout* body, QWidget* parent)> fill);
    void setOpen(bool open);
    bool isOpen() const { return m_open; }
    ListTile* header() const { return m_header; }

signals:
    void openChanged(bool open);

private:
    void fill();

    ListTile* m_header = nullptr;
    QVBoxLayout* m_lines = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column = nullptr;
    std::function<void(QVBoxLayout*, QWidget*)> m_fill;
    bool m_open = false;
};

} // namespace pelorin
