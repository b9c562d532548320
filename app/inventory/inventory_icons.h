#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace pelorin {

// The signs of the parts inventory, drawn on the 24-unit grid.
enum class InventorySign {
    Inventory, // a box
    Gear, // spare parts
    Drop, // consumables
    Handyman, // tools
    Shield, // safety equipment, and any other category
    Warning,
    Add,
    AddCircle,
    RemoveCircle,
    Swap,
    Edit,
    History,
    Delete,
    BrokenImage,
    AddPhoto,
    Calendar,
    ExpandMore,
    ExpandLess,
};

QIcon inventoryIcon(InventorySign sign, int size, const QColor& color);
QPixmap inventoryPixmap(InventorySign sign, int size, const QColor& color, qreal devicePixelRatio = 1.0);
// The sign of a category key.
InventorySign inventoryCategorySign(const QString& category);

} // namespace pelorin
