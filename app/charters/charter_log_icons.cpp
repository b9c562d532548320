/*
 * Draws the log's signs as line art; the icon and the pixmap function give the same drawing
 * routine to the shared grid helpers.
 */
#include "app/charters/charter_log_icons.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

void charterLogDraw(QPainter& p, CharterLogSign sign, const QColor& colour)
{
    // The shared pin and crosshair functions get only the painter, so the colour has to be set on
    // it beforehand.
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (sign) {
    case CharterLogSign::Flag: {
        p.drawLine(QPointF(5, 3), QPointF(5, 21));
        QPainterPath cloth;
        // The fly edge is notched: from x 19 in to 16 at y 8.5, halfway between 4 and 13, and out
        // again. The path stays open at x 5, where the pole closes it.
        cloth.moveTo(5, 4);
        cloth.lineTo(19, 4);
        cloth.lineTo(16, 8.5);
        cloth.lineTo(19, 13);
        cloth.lineTo(5, 13);
        p.drawPath(cloth);
        break;
    }
    case CharterLogSign::Place:
        drawMapPinSign(p);
        break;
    case CharterLogSign::Location:
        drawCrosshairSign(p);
        break;
    }
}

} // namespace

QIcon charterLogIcon(CharterLogSign sign, int size, const QColor& colour)
{
    return gridSignIcon(size, [sign, colour](QPainter& p) { charterLogDraw(p, sign, colour); });
}

QPixmap charterLogPixmap(CharterLogSign sign, int size, const QColor& colour, qreal devicePixelRatio)
{
    return gridSignPixmap(size, devicePixelRatio, [sign, colour](QPainter& p) { charterLogDraw(p, sign, colour); });
}

} // namespace pelorin
