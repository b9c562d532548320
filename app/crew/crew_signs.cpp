#include "app/crew/crew_signs.h"

#include "app/ui/nautical_icons.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

QPainterPath crewShieldPath()
{
    QPainterPath shield;
    shield.moveTo(12, 2.5);
    shield.lineTo(20, 5.5);
    shield.lineTo(20, 11);
    shield.cubicTo(20, 16, 16.5, 20, 12, 21.5);
    shield.cubicTo(7.5, 20, 4, 16, 4, 11);
    shield.lineTo(4, 5.5);
    shield.closeSubpath();
    return shield;
}

} // namespace

QPixmap crewShieldPixmap(int size, const QColor& colour, qreal devicePixelRatio)
{
    return gridSignPixmap(size, devicePixelRatio, [colour](QPainter& painter) {
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(crewShieldPath());
    });
}

QPixmap crewVerifiedPixmap(int size, const QColor& colour, qreal devicePixelRatio)
{
    return gridSignPixmap(size, devicePixelRatio, [colour](QPainter& painter) {
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(crewShieldPath());
        painter.drawPath(polylinePath({{8.5, 11.5}, {11, 14}, {15.5, 9}}));
    });
}

QPixmap crewTaskPixmap(int size, const QColor& colour, qreal devicePixelRatio)
{
    return gridSignPixmap(size, devicePixelRatio, [colour](QPainter& painter) {
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(5, 4, 14, 17), 2, 2);
        painter.drawRect(QRectF(9, 2.5, 6, 3));
        painter.drawLine(QPointF(8.5, 11), QPointF(15.5, 11));
        painter.drawLine(QPointF(8.5, 15), QPointF(13.5, 15));
    });
}

} // namespace pelorin
