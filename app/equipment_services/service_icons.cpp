/*
 * Turns a service sign into a pixmap or an icon in the wanted colour. servicePixmap sends six
 * signs to the shared nautical set and has the others painted by drawServiceSign. The two switches
 * have to complement each other: a new sign that neither one handles comes out as an empty
 * picture.
 */
#include "app/equipment_services/service_icons.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QPainter>

namespace pelorin {

namespace {

// Coordinates are in grid units, not pixels. The pen is 2 units wide, so strokes reach 1 unit
// beyond the points given.
void drawServiceSign(QPainter& p, ServiceSign sign, const QColor& color)
{
    p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (sign) {
    case ServiceSign::InputComponent:
        // Two prongs end at y 8, where the body starts, and the cord leaves the body at its lower
        // edge, y 16.5.
        p.drawPath(polylinePath({{8, 3}, {8, 8}}));
        p.drawPath(polylinePath({{16, 3}, {16, 8}}));
        p.drawPath(polygonPath({{5, 8}, {19, 8}, {19, 12}, {15, 16.5}, {9, 16.5}, {5, 12}}));
        p.drawLine(QPointF(12, 16.5), QPointF(12, 21.5));
        break;
    case ServiceSign::ElectricalService:
        p.drawRoundedRect(QRectF(3.5, 6, 17, 12), 2.5, 2.5);
        p.drawPath(polylinePath({{13, 7.5}, {9.5, 12.5}, {14.5, 11.5}, {11, 16.5}}));
        break;
    case ServiceSign::Bolt:
        // This sign is filled as well as outlined; the others drawn in this switch keep the empty
        // brush.
        p.setBrush(color);
        p.drawPath(polygonPath({{13.5, 2.5}, {5.5, 13.5}, {11.5, 13.5}, {10.5, 21.5}, {18.5, 10.5}, {12.5, 10.5}}));
        break;
    case ServiceSign::BatteryCharging:
        p.drawRoundedRect(QRectF(6.5, 4.5, 11, 17), 1.5, 1.5);
        // The cap's stroke covers y 2.5 to 3.5 below its centre and the case outline begins at
        // 3.5, so the two just touch.
        p.drawLine(QPointF(10, 2.5), QPointF(14, 2.5));
        p.drawPath(polylinePath({{13, 8}, {10, 13.5}, {14, 13.5}, {11, 19}}));
        break;
    case ServiceSign::Refresh:
        drawRefreshSign(p);
        break;
    case ServiceSign::History:
        drawHistorySign(p);
        break;
    case ServiceSign::Add:
        drawAddSign(p);
        break;
    case ServiceSign::ExpandMore:
        drawChevronSign(p, Qt::DownArrow);
        break;
    case ServiceSign::ExpandLess:
        drawChevronSign(p, Qt::UpArrow);
        break;
    default:
        // The rest come from the shared sign sets.
        break;
    }
}

} // namespace

QPixmap servicePixmap(ServiceSign sign, int size, const QColor& color, qreal devicePixelRatio)
{
    switch (sign) {
    case ServiceSign::Wrench:
        return nauticalPixmap(NauticalIcon::Build, size, color, devicePixelRatio);
    case ServiceSign::Sailing:
        return nauticalPixmap(NauticalIcon::Sailing, size, color, devicePixelRatio);
    case ServiceSign::Timer:
        return nauticalPixmap(NauticalIcon::Timer, size, color, devicePixelRatio);
    case ServiceSign::PartsBox:
        return nauticalPixmap(NauticalIcon::Inventory, size, color, devicePixelRatio);
    case ServiceSign::Settings:
        return nauticalPixmap(NauticalIcon::Gear, size, color, devicePixelRatio);
    case ServiceSign::Edit:
        return nauticalPixmap(NauticalIcon::Edit, size, color, devicePixelRatio);
    default:
        // sign and color are borrowed by reference, so the painting has to happen before this
        // function returns.
        return gridSignPixmap(size, devicePixelRatio, [&](QPainter& p) { drawServiceSign(p, sign, color); });
    }
}

QIcon serviceIcon(ServiceSign sign, int size, const QColor& color)
{
    QIcon icon;
    // One pixmap for normal and one for double density lets QIcon choose a sharp one on either
    // kind of display.
    for (const qreal ratio : {1.0, 2.0})
        icon.addPixmap(servicePixmap(sign, size, color, ratio));
    return icon;
}

} // namespace pelorin
