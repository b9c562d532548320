#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace pelorin {

class ListTile;

// A collapsible tile of the inventory list: a header row (optional sign, title, subtitle and
// the open/closed chevron) that opens and closes the body below it.
class InventoryTile : public QWidget {
    Q_OBJECT
public:
    InventoryTile(const QString& objectName, const QPixmap& sign, const QString& title, const QString& subtitle,
                  bool open, QWidget* parent = nullptr);

    // The body's column; its widgets take body() as their parent.
    QWidget* body() const { return m_body; }
    QVBoxLayout* column() const { return m_column; }
    ListTile* header() const { return m_header; }
    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    // Fills the body when the tile first opens (at once when it is open): a long list is built
    // only once somebody looks at it.
    void fillOnFirstOpen(std::function<void()> fill);

signals:
    void openChanged(bool open);

private:
    ListTile* m_header = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column = nullptr;
    bool m_open = false;
    std::function<void()> m_fill;
};

} // namespace pelorin
