/*
 * Draws the muster signs by key. One comes ready from the nautical icons, the others are painted
 * inside a gridSignPixmap callback in the grid's own units, and a key that matches none of the
 * tested names gets the medical case.
 */
#include "app/safety/muster_icons.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

QPixmap musterKindPixmap(const QString& kind, int size, const QColor& colour, qreal devicePixelRatio)
{
    if (kind == QLatin1String("abandon"))
        return nauticalPixmap(NauticalIcon::Sailing, size, colour, devicePixelRatio);
    return gridSignPixmap(size, devicePixelRatio, [kind, colour](QPainter& painter) {
        if (kind == QLatin1String("fire")) {
            // One closed outline from the tip at (12, 2): down the right side, round the base, up
            // the left to (9, 6), then through the dip at (12, 11) back to the tip.
            QPainterPath flame;
            flame.moveTo(12, 2);
            flame.cubicTo(14, 7, 19, 9, 19, 15);
            flame.cubicTo(19, 19, 16, 22, 12, 22);
            flame.cubicTo(8, 22, 5, 19, 5, 15);
            flame.cubicTo(5, 11, 8, 10, 9, 6);
            flame.cubicTo(10, 9, 11, 10, 12, 11);
            flame.cubicTo(13, 8, 12, 5, 12, 2);
            painter.fillPath(flame, colour);
        } else if (kind == QLatin1String("mob")) {
            painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
            for (const qreal y : {8.0, 13.0, 18.0}) {
                QPainterPath wave;
                // For y = 8 the control points sit at 5.5, 10.5 and 5.5, so the line bends up,
                // down and up again between x = 3 and x = 21.
                wave.moveTo(3, y);
                wave.cubicTo(5, y - 2.5, 7, y - 2.5, 9, y);
                wave.cubicTo(11, y + 2.5, 13, y + 2.5, 15, y);
                wave.cubicTo(17, y - 2.5, 19, y - 2.5, 21, y);
                painter.drawPath(wave);
            }
        } else {
            painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            drawMedicalCaseSign(painter);
        }
    });
}

} // namespace pelorin
