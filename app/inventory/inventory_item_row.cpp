/*
 * Places a photo at index 0 and controls at the end of a list tile's row, so whatever the tile
 * already holds stays between them.
 */
#include "app/inventory/inventory_item_row.h"

#include <QHBoxLayout>

namespace pelorin {

InventoryItemRow::InventoryItemRow(QWidget* parent) : ListTile(parent)
{
    row()->setContentsMargins(12, 6, 8, 6);
    row()->setSpacing(12);
}

void InventoryItemRow::setPhotoWidget(QWidget* photo)
{
    row()->insertWidget(0, photo, 0, Qt::AlignVCenter);
}

void InventoryItemRow::setTrailingWidget(QWidget* trailing)
{
    row()->addWidget(trailing, 0, Qt::AlignVCenter);
}

} // namespace pelorin
