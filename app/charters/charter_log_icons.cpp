#include "app/charters/charter_log_icons.h"

#include "app/ui/nautical_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

void charterLogDraw(QPainter& p, CharterLogSign sign, const QColor& colour)
{
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (sign) {
    case CharterLogSign::Flag: {
        p.drawLine(QPointF(5, 3), QPointF(5, 21));
        QPainterPath cloth;
        cloth.moveTo(5, 4);
        cloth.lineTo(19, 4);
        cloth.lineTo(16, 8.5);
        cloth.lineTo(19, 13);
        cloth.lineTo(5, 13);
        p.drawPath(cloth);
        break;
    }
    case CharterLogSign::Place: {
        QPainterPath pin;
        pin.moveTo(12, 21.5);
        pin.cubicTo(7, 15.5, 5, 12.5, 5, 9.5);
        pin.cubicTo(5, 5.4, 8.1, 2.5, 12, 2.5);
        pin.cubicTo(15.9, 2.5, 19, 5.4, 19, 9.5);
        pin.cubicTo(19, 12.5, 17, 15.5, 12, 21.5);
        p.drawPath(pin);
        p.drawEllipse(QPointF(12, 9.5), 2.6, 2.6);
        break;
    }
    case CharterLogSign::Location:
        p.drawEllipse(QPointF(12, 12), 7, 7);
        p.setBrush(colour);
        p.drawEllipse(QPointF(12, 12), 2.5, 2.5);
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(12, 1.5), QPointF(12, 5));
        p.drawLine(QPointF(12, 19), QPointF(12, 22.5));
        p.drawLine(QPointF(1.5, 12), QPointF(5, 12));
        p.drawLine(QPointF(19, 12), QPointF(22.5, 12));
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
