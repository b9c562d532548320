/*
 * Builds a header and an indented body, and folds the body when the header is clicked. Clicks and
 * callers alike go through setOpen, which keeps the flag, the body's visibility and the chevron
 * together and then signals the change. The content callback runs at most once.
 */
#include "app/inventory/inventory_tile.h"

#include "app/inventory/inventory_icons.h"
#include "app/ui/app_theme.h"
#include "app/ui/fold_header.h"
#include "app/ui/list_tile.h"

#include <QVBoxLayout>
#include <utility>

namespace pelorin {

InventoryTile::InventoryTile(const QString& objectName, const QPixmap& sign, const QString& title,
                             const QString& subtitle, bool open, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = foldHeader(objectName, sign, title, subtitle, 16, QFont::Bold, this);
    layout->addWidget(m_header);

    m_body = new QWidget(this);
    m_body->setObjectName(objectName + QStringLiteral("_body"));
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(12, 0, 0, 4);
    m_column->setSpacing(0);
    layout->addWidget(m_body);

    connect(m_header, &ListTile::clicked, this, [this] { setOpen(!m_open); });
    // Starting from the opposite state gets past the early return in setOpen, so the body and
    // chevron are set up even for a tile that starts closed.
    m_open = !open;
    setOpen(open);
}

void InventoryTile::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    // The callback is taken out of the member before it runs, so reopening cannot fill the body
    // twice.
    if (open && m_fill)
        std::exchange(m_fill, {})();
    m_body->setVisible(open);
    m_header->setTrailing(inventoryPixmap(open ? InventorySign::ExpandLess : InventorySign::ExpandMore, 22,
                                          AppTheme::current().scheme.onSurfaceVariant, devicePixelRatioF()));
    emit openChanged(open);
}

void InventoryTile::fillOnFirstOpen(std::function<void()> fill)
{
    m_fill = std::move(fill);
    if (m_open)
        std::exchange(m_fill, {})();
}

} // namespace pelorin
