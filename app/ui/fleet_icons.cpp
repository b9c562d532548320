/*
 * Draws one-colour signs by code and picks a boat's sign from its type. drawFleetSign sets the pen
 * and an empty brush, then draws the chosen sign in grid coordinates; fleetPixmap and fleetIcon
 * pass it as a callback to the shared grid helpers. The boats, the star and a few others are built
 * here, the rest by shared drawing functions.
 */
#include "app/ui/fleet_icons.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace pelorin {

namespace {

QPainterPath fleetHull()
{
    return polygonPath({{2.5, 15.5}, {21.5, 15.5}, {18, 20.5}, {6, 20.5}});
}

QPainterPath fleetSails()
{
    QPainterPath sails = polygonPath({{11, 2.5}, {11, 13.5}, {4, 13.5}});
    sails.addPath(polygonPath({{13, 5}, {13, 13.5}, {19, 13.5}}));
    return sails;
}

// The hull, the cabin and the funnel.
QPainterPath fleetMotorBoat()
{
    // The parts meet at y 13.5 and 8.5 without overlapping: the default odd-even fill of a path
    // would leave an overlap hollow when the boat is drawn filled.
    QPainterPath boat = polygonPath({{2.5, 13.5}, {21.5, 13.5}, {18.5, 19.5}, {5.5, 19.5}});
    boat.addPath(polylinePath({{7, 13.5}, {8, 8.5}, {16, 8.5}, {17, 13.5}}));
    boat.addPath(polylinePath({{10.5, 8.5}, {10.5, 4.5}, {13.5, 4.5}, {13.5, 8.5}}));
    return boat;
}

QPainterPath fleetStar()
{
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        // Even points are the tips, odd ones the notches. As y grows downwards, -90 degrees is the
        // top: point 0 lies at (12, 3), and point 1 at -54 degrees, 4 from the centre.
        const qreal radius = i % 2 == 0 ? 9.5 : 4.0;
        const qreal angle = qDegreesToRadians(-90.0 + 36.0 * i);
        const QPointF point(12 + radius * qCos(angle), 12.5 + radius * qSin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    return star;
}

void drawFleetSign(QPainter& p, FleetIcon icon, const QColor& color)
{
    QPen line(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case FleetIcon::SailingOutlined:
        p.drawPath(fleetHull());
        p.drawPath(fleetSails());
        break;
    case FleetIcon::SailingFilled:
        p.setPen(Qt::NoPen);
        p.fillPath(fleetHull(), color);
        p.fillPath(fleetSails(), color);
        break;
    case FleetIcon::Speed:
        // Qt counts arcs in sixteenths of a degree: this is the upper half of the circle, and the
        // needle starts at its centre.
        p.drawArc(QRectF(3, 5, 18, 18), 0, 180 * 16);
        p.drawLine(QPointF(12, 14), QPointF(17, 8.5));
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 14), 1.5, 1.5);
        break;
    case FleetIcon::FishingHook: {
        QPainterPath hook;
        hook.moveTo(14, 3);
        hook.lineTo(14, 15);
        // Angle 0 of this circle is (14, 15), where the shank ends; the negative sweep runs
        // clockwise through the bottom to (6, 15), from where the tip goes up.
        hook.arcTo(QRectF(6, 11, 8, 8), 0, -180);
        hook.lineTo(6, 12);
        hook.lineTo(8.5, 14);
        p.drawPath(hook);
        p.drawEllipse(QPointF(14, 3.5), 1.5, 1.5);
        break;
    }
    case FleetIcon::BoatOutlined:
        p.drawPath(fleetMotorBoat());
        break;
    case FleetIcon::BoatFilledOutlined:
        p.setBrush(color);
        p.drawPath(fleetMotorBoat());
        break;
    case FleetIcon::StarFilled:
        p.setBrush(color);
        p.drawPath(fleetStar());
        break;
    case FleetIcon::StarOutlined:
        p.drawPath(fleetStar());
        break;
    case FleetIcon::Group:
        // The shared signs get no colour argument; the painter brings it with the pen set above.
        drawGroupSign(p);
        break;
    case FleetIcon::Tune:
        drawTuneSign(p);
        break;
    case FleetIcon::Delete:
        drawDeleteSign(p);
        break;
    case FleetIcon::Add:
        drawAddSign(p);
        break;
    case FleetIcon::Person:
        drawPersonSign(p);
        break;
    case FleetIcon::Business:
        drawBusinessSign(p);
        break;
    case FleetIcon::ChevronRight:
        drawChevronSign(p, Qt::RightArrow);
        break;
    case FleetIcon::Palette:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        // Set after the ring, which stays hollow; only the four dots are filled.
        p.setBrush(color);
        p.drawEllipse(QPointF(8, 10), 1.3, 1.3);
        p.drawEllipse(QPointF(12, 7.5), 1.3, 1.3);
        p.drawEllipse(QPointF(16, 10), 1.3, 1.3);
        p.drawEllipse(QPointF(14, 15.5), 1.8, 1.8);
        break;
    case FleetIcon::Globe:
        drawGlobeSign(p);
        break;
    case FleetIcon::Info:
        drawInfoSign(p);
        break;
    case FleetIcon::BarChart:
        p.drawPath(polylinePath({{3.5, 3.5}, {3.5, 20.5}, {20.5, 20.5}}));
        // The bars stand on y 17 and are 5, 10 and 7 high.
        p.drawLine(QPointF(8, 17), QPointF(8, 12));
        p.drawLine(QPointF(12.5, 17), QPointF(12.5, 7));
        p.drawLine(QPointF(17, 17), QPointF(17, 10));
        break;
    case FleetIcon::SwapArrows:
        drawSwapArrowsSign(p);
        break;
    }
}

} // namespace

QPixmap fleetPixmap(FleetIcon icon, int size, const QColor& color, qreal devicePixelRatio)
{
    return gridSignPixmap(size, devicePixelRatio, [icon, &color](QPainter& p) { drawFleetSign(p, icon, color); });
}

QIcon fleetIcon(FleetIcon icon, int size, const QColor& color)
{
    // The colour is copied here, so the callback stays usable after this call returns; the one in
    // fleetPixmap holds a reference, good only while that call runs.
    return gridSignIcon(size, [icon, color](QPainter& p) { drawFleetSign(p, icon, color); });
}

} // namespace pelorin

namespace pelorin {

FleetIcon _getBoatIcon(const std::optional<QString>& vesselType)
{
    // No type becomes an empty text, which matches none of the names; neither does "rib", as case
    // counts.
    const QString type = vesselType.value_or(QString());
    if (type == QLatin1String("Sailing Yacht"))
        return FleetIcon::SailingOutlined;
    if (type == QLatin1String("Catamaran"))
        return FleetIcon::SailingFilled;
    if (type == QLatin1String("RIB"))
        return FleetIcon::Speed;
    if (type == QLatin1String("Fishing Boat"))
        return FleetIcon::FishingHook;
    if (type == QLatin1String("Traditional Wooden Boat"))
        return FleetIcon::BoatOutlined;
    return FleetIcon::BoatFilledOutlined;
}

} // namespace pelorin
