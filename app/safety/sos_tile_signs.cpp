/*
 * Turns a hub sign into a pixmap. Two signs come from the shared icon set; the others are drawn in
 * the given colour on a grid centred on (12, 12), either by shared drawing functions or by the
 * shapes here.
 */
#include "app/safety/sos_tile_signs.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

QPixmap sosTilePixmap(SosTileSign sign, int size, const QColor& colour, qreal devicePixelRatio)
{
    if (sign == SosTileSign::Phone)
        return nauticalPixmap(NauticalIcon::Phone, size, colour, devicePixelRatio);
    if (sign == SosTileSign::Rules)
        return nauticalPixmap(NauticalIcon::MenuBook, size, colour, devicePixelRatio);
    return gridSignPixmap(size, devicePixelRatio, [sign, colour](QPainter& painter) {
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        switch (sign) {
        case SosTileSign::LifeRing:
            painter.drawEllipse(QPointF(12, 12), 9, 9);
            painter.drawEllipse(QPointF(12, 12), 4, 4);
            // Four spokes join the two circles: each line runs from radius 4 to radius 9 along the
            // turned x axis. Saving and restoring keeps one turn from adding to the next.
            for (const int angle : {45, 135, 225, 315}) {
                painter.save();
                painter.translate(12, 12);
                painter.rotate(angle);
                painter.drawLine(QPointF(4, 0), QPointF(9, 0));
                painter.restore();
            }
            break;
        case SosTileSign::Muster:
            drawClipboardSign(painter);
            break;
        case SosTileSign::Siren: {
            QPainterPath dome;
            dome.moveTo(6, 19);
            dome.lineTo(6, 13);
            // The curve does not reach its control points: its top is at (13 + 3 * 5.5 + 3 * 5.5 +
            // 13) / 8, about 7.4, which leaves a gap under the ray ending at 3.5.
            dome.cubicTo(6, 5.5, 18, 5.5, 18, 13);
            dome.lineTo(18, 19);
            painter.drawPath(dome);
            painter.drawLine(QPointF(4, 21), QPointF(20, 21));
            painter.drawLine(QPointF(12, 1.5), QPointF(12, 3.5));
            painter.drawLine(QPointF(3, 5), QPointF(4.5, 6.5));
            painter.drawLine(QPointF(21, 5), QPointF(19.5, 6.5));
            break;
        }
        case SosTileSign::Warning:
            drawWarningSign(painter);
            break;
        case SosTileSign::Crosshair:
            drawCrosshairSign(painter);
            break;
        case SosTileSign::Radio:
            drawRadioSign(painter);
            break;
        // Both have returned above; they are listed so that the switch names each sign.
        case SosTileSign::Phone:
        case SosTileSign::Rules:
            break;
        }
    });
}

} // namespace pelorin
