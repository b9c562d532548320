#pragma once

#include <QFrame>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QVBoxLayout;

namespace pelorin {

class ListTile;

// An expandable card of the reference pages: a header row (sign, title, subtitle, chevron)
// that opens and closes it, and a body column shown while open.
class ReferenceFoldCard : public QFrame {
    Q_OBJECT
public:
    ReferenceFoldCard(const QString& objectName, const QPixmap& sign, const QString& title, const QString& subtitle,
                      bool expanded, QWidget* parent);

    QVBoxLayout* body() const { return m_column; }
    ListTile* header() const { return m_header; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    // The object names of the open cards under root, so that a page built again opens them again.
    static QStringList expandedIn(const QWidget* root);

private:
    void showChevron();

    ListTile* m_header = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column = nullptr;
    bool m_expanded = false;
};

} // namespace pelorin
