#include "app/maintenance/fuel_pump_sign.h"

#include "app/ui/nautical_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

void drawFuelPump(QPainter& painter, const QColor& colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The pump's body with its window cut out, and its base.
    QPainterPath body;
    body.addRoundedRect(QRectF(4, 3, 10, 17), 1.5, 1.5);
    body.addRect(QRectF(6, 5, 6, 5));
    body.setFillRule(Qt::OddEvenFill);
    painter.drawPath(body);
    painter.drawRect(QRectF(3, 19.5, 12, 1.5));
    // The hose and nozzle.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(polylinePath({{14, 11}, {17, 11}, {17, 17}, {19.5, 17}, {19.5, 8}, {17, 5}}));
}

} // namespace

QPixmap fuelPumpPixmap(int size, const QColor& colour, qreal devicePixelRatio)
{
    return gridSignPixmap(size, devicePixelRatio, [&](QPainter& painter) { drawFuelPump(painter, colour); });
}

QIcon fuelPumpIcon(int size, const QColor& colour)
{
    return gridSignIcon(size, [&](QPainter& painter) { drawFuelPump(painter, colour); });
}

} // namespace pelorin
