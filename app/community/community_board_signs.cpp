/*
 * Draws two line icons in code, each as a callback that gridSignPixmap runs with a painter.
 * Coordinates are grid units, not pixels, so the same shapes serve each requested size and pixel
 * ratio.
 */
#include "app/community/community_board_signs.h"

#include "app/ui/nautical_icons.h"

#include <QPainter>

namespace pelorin {

QPixmap communityMegaphonePixmap(int size, const QColor& colour, qreal devicePixelRatio)
{
    return gridSignPixmap(size, devicePixelRatio, [colour](QPainter& painter) {
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        // The horn widens from 4 units high at x 8 to 14 units at x 17; the handle below starts
        // from its lower corner at (8, 14).
        painter.drawPath(polygonPath({{4, 10}, {8, 10}, {17, 5}, {17, 19}, {8, 14}, {4, 14}}));
        painter.drawPath(polylinePath({{8, 14}, {9.5, 19.5}, {12, 19.5}, {11, 15.5}}));
        painter.drawLine(QPointF(20, 10), QPointF(20, 14));
    });
}

QPixmap communityNotePixmap(int size, const QColor& colour, qreal devicePixelRatio)
{
    return gridSignPixmap(size, devicePixelRatio, [colour](QPainter& painter) {
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(polygonPath({{4, 4}, {20, 4}, {20, 14}, {14, 20}, {4, 20}}));
        // The fold reuses both ends of the outline's cut corner, (20, 14) and (14, 20), so the two
        // paths must change together.
        painter.drawPath(polylinePath({{20, 14}, {14, 14}, {14, 20}}));
        painter.drawLine(QPointF(8, 9), QPointF(16, 9));
        painter.drawLine(QPointF(8, 13), QPointF(11, 13));
    });
}

} // namespace pelorin
