/*
 * Draws the fuel pump sign in a given colour, either as a pixmap for one pixel ratio or as an
 * icon.
 */
#include "app/maintenance/fuel_pump_sign.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QPainter>

namespace pelorin {

QPixmap fuelPumpPixmap(int size, const QColor& colour, qreal devicePixelRatio)
{
    return gridSignPixmap(size, devicePixelRatio, [&](QPainter& painter) {
        painter.setPen(colour);
        drawFuelPumpSign(painter);
    });
}

QIcon fuelPumpIcon(int size, const QColor& colour)
{
    // colour is copied into the callback, so it does not depend on the caller's reference.
    return gridSignIcon(size, [colour](QPainter& painter) {
        painter.setPen(colour);
        drawFuelPumpSign(painter);
    });
}

} // namespace pelorin
