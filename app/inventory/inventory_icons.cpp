#include "app/inventory/inventory_icons.h"

#include "app/ui/nautical_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <optional>

namespace pelorin {

namespace {

void drawInventorySign(QPainter& p, InventorySign sign, const QColor& color)
{
    p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (sign) {
    case InventorySign::Drop: {
        QPainterPath drop;
        drop.moveTo(12, 3);
        drop.cubicTo(12, 3, 5, 11, 5, 14.5);
        drop.cubicTo(5, 18.5, 8.2, 21, 12, 21);
        drop.cubicTo(15.8, 21, 19, 18.5, 19, 14.5);
        drop.cubicTo(19, 11, 12, 3, 12, 3);
        p.drawPath(drop);
        break;
    }
    case InventorySign::Handyman:
        p.drawLine(QPointF(5, 19), QPointF(13, 11));
        p.drawArc(QRectF(12, 3, 9, 9), 200 * 16, 250 * 16);
        p.drawLine(QPointF(11, 19), QPointF(19, 11));
        p.drawRect(QRectF(3.5, 3.5, 6, 4));
        break;
    case InventorySign::Shield:
        p.drawPath(polygonPath({{12, 3}, {19.5, 6}, {19.5, 11.5}, {12, 21}, {4.5, 11.5}, {4.5, 6}}));
        break;
    case InventorySign::Warning:
        p.drawPath(polygonPath({{12, 3.5}, {21.5, 20}, {2.5, 20}}));
        p.drawLine(QPointF(12, 9.5), QPointF(12, 14));
        p.drawPoint(QPointF(12, 17));
        break;
    case InventorySign::Add:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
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
        p.drawPath(polylinePath({{4, 8}, {19, 8}}));
        p.drawPath(polylinePath({{15, 4}, {19, 8}, {15, 12}}));
        p.drawPath(polylinePath({{20, 16}, {5, 16}}));
        p.drawPath(polylinePath({{9, 12}, {5, 16}, {9, 20}}));
        break;
    case InventorySign::History:
        p.drawArc(QRectF(4, 3.5, 17, 17), 200 * 16, -310 * 16);
        p.drawPath(polylinePath({{2.5, 9}, {4.3, 12.5}, {7.5, 10}}));
        p.drawPath(polylinePath({{12.5, 8}, {12.5, 12.5}, {15.5, 14.5}}));
        break;
    case InventorySign::BrokenImage:
        p.drawPath(polylinePath({{4, 12}, {4, 4}, {20, 4}, {20, 11}}));
        p.drawPath(polylinePath({{20, 14}, {20, 20}, {4, 20}, {4, 15}}));
        p.drawPath(polylinePath({{4, 15}, {8, 11}, {12, 15}, {16, 11}, {20, 14}}));
        break;
    case InventorySign::AddPhoto:
        p.drawPath(polylinePath({{15, 7}, {13.5, 5}, {8.5, 5}, {7, 7}, {3.5, 7}, {3.5, 19.5}, {18.5, 19.5}, {18.5, 12}}));
        p.drawEllipse(QPointF(11, 13), 3.2, 3.2);
        p.drawLine(QPointF(19.5, 3), QPointF(19.5, 9));
        p.drawLine(QPointF(16.5, 6), QPointF(22.5, 6));
        break;
    case InventorySign::Calendar:
        p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
        p.drawLine(QPointF(3.5, 10), QPointF(20.5, 10));
        p.drawLine(QPointF(8, 3), QPointF(8, 7));
        p.drawLine(QPointF(16, 3), QPointF(16, 7));
        break;
    case InventorySign::ExpandMore:
        p.drawPath(polylinePath({{6, 9.5}, {12, 15.5}, {18, 9.5}}));
        break;
    case InventorySign::ExpandLess:
        p.drawPath(polylinePath({{6, 14.5}, {12, 8.5}, {18, 14.5}}));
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
    return gridSignIcon(size, [sign, color](QPainter& p) { drawInventorySign(p, sign, color); });
}

QPixmap inventoryPixmap(InventorySign sign, int size, const QColor& color, qreal devicePixelRatio)
{
    if (const std::optional<NauticalIcon> shared = inventorySharedSign(sign))
        return nauticalPixmap(*shared, size, color, devicePixelRatio);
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
    return InventorySign::Shield;
}

} // namespace pelorin
