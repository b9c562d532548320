/*
 * Supplies the inventory's signs as icons or pixmaps in a chosen colour. inventoryIcon and
 * inventoryPixmap first ask inventorySharedSign for a match in the nautical set and otherwise hand
 * drawInventorySign to the grid sign helpers. The two switches complement each other: a sign with
 * a case in neither comes out blank. inventoryCategorySign picks the sign that stands for a
 * category.
 */
#include "app/inventory/inventory_icons.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QPainter>
#include <optional>

namespace pelorin {

namespace {

void drawInventorySign(QPainter& p, InventorySign sign, const QColor& color)
{
    // Pen and brush are set once for the cases below; with no brush, closed shapes such as the
    // circles stay outlines.
    p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (sign) {
    case InventorySign::Drop:
        drawDropSign(p);
        break;
    case InventorySign::Handyman:
        p.drawLine(QPointF(5, 19), QPointF(13, 11));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock:
        // starting at 200 and spanning 250 degrees, the arc ends at 450, which is the top, and
        // leaves the upper left open.
        p.drawArc(QRectF(12, 3, 9, 9), 200 * 16, 250 * 16);
        p.drawLine(QPointF(11, 19), QPointF(19, 11));
        p.drawRect(QRectF(3.5, 3.5, 6, 4));
        break;
    case InventorySign::Shield:
        drawShieldSign(p);
        break;
    case InventorySign::Warning:
        drawWarningSign(p);
        break;
    case InventorySign::Add:
        drawAddSign(p);
        break;
    case InventorySign::AddCircle:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 7.5), QPointF(12, 16.5));
        p.drawLine(QPointF(7.5, 12), QPointF(16.5, 12));
        break;
    case InventorySign::RemoveCircle:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(7.5, 12), QPointF(16.5, 12));
        break;
    case InventorySign::Swap:
        drawSwapArrowsSign(p);
        break;
    case InventorySign::History:
        drawHistorySign(p);
        break;
    case InventorySign::BrokenImage:
        // The frame is two open halves with a gap of 3 units at each side, from 12 to 15 on the
        // left and from 11 to 14 on the right; the zigzag forms the upper edge of the lower half.
        p.drawPath(polylinePath({{4, 12}, {4, 4}, {20, 4}, {20, 11}}));
        p.drawPath(polylinePath({{20, 14}, {20, 20}, {4, 20}, {4, 15}}));
        p.drawPath(polylinePath({{4, 15}, {8, 11}, {12, 15}, {16, 11}, {20, 14}}));
        break;
    case InventorySign::AddPhoto:
        // The outline stays open between (18.5, 12) and (15, 7) to make room for the plus centred
        // at (19.5, 6).
        p.drawPath(
            polylinePath({{15, 7}, {13.5, 5}, {8.5, 5}, {7, 7}, {3.5, 7}, {3.5, 19.5}, {18.5, 19.5}, {18.5, 12}}));
        p.drawEllipse(QPointF(11, 13), 3.2, 3.2);
        p.drawLine(QPointF(19.5, 3), QPointF(19.5, 9));
        p.drawLine(QPointF(16.5, 6), QPointF(22.5, 6));
        break;
    case InventorySign::Calendar:
        drawCalendarSign(p);
        break;
    case InventorySign::ExpandMore:
        drawChevronSign(p, Qt::DownArrow);
        break;
    case InventorySign::ExpandLess:
        drawChevronSign(p, Qt::UpArrow);
        break;
    default:
        // The rest come from the shared sign set.
        break;
    }
}

// The signs other areas draw too are the shared set's.
std::optional<NauticalIcon> inventorySharedSign(InventorySign sign)
{
    switch (sign) {
    case InventorySign::Inventory:
        return NauticalIcon::Inventory;
    case InventorySign::Gear:
        return NauticalIcon::Gear;
    case InventorySign::Edit:
        return NauticalIcon::Edit;
    case InventorySign::Delete:
        return NauticalIcon::Delete;
    default:
        return std::nullopt;
    }
}

} // namespace

QIcon inventoryIcon(InventorySign sign, int size, const QColor& color)
{
    if (const std::optional<NauticalIcon> shared = inventorySharedSign(sign))
        return nauticalIcon(*shared, size, color);
    // The colour is copied into the drawing, which therefore does not depend on the caller's
    // object living on.
    return gridSignIcon(size, [sign, color](QPainter& p) { drawInventorySign(p, sign, color); });
}

QPixmap inventoryPixmap(InventorySign sign, int size, const QColor& color, qreal devicePixelRatio)
{
    if (const std::optional<NauticalIcon> shared = inventorySharedSign(sign))
        return nauticalPixmap(*shared, size, color, devicePixelRatio);
    // Here the colour is held by reference, so the drawing must run before this call returns.
    return gridSignPixmap(size, devicePixelRatio, [sign, &color](QPainter& p) { drawInventorySign(p, sign, color); });
}

InventorySign inventoryCategorySign(const QString& category)
{
    if (category == QLatin1String("spare_parts"))
        return InventorySign::Gear;
    if (category == QLatin1String("consumables"))
        return InventorySign::Drop;
    if (category == QLatin1String("tools"))
        return InventorySign::Handyman;
    // Safety and any unknown category both get the shield.
    return InventorySign::Shield;
}

} // namespace pelorin
