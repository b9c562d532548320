#include "app/ui/shared_signs.h"

#include "app/ui/nautical_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

void drawMoreDotsSign(QPainter& painter, const QColor& colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (const qreal y : {5.0, 12.0, 19.0})
        painter.drawEllipse(QPointF(12, y), 2, 2);
}

void drawBankSign(QPainter& painter)
{
    painter.drawPath(polygonPath({{3, 9}, {12, 3}, {21, 9}}));
    for (const qreal x : {6.0, 10.0, 14.0, 18.0})
        painter.drawLine(QPointF(x, 11), QPointF(x, 17));
    painter.drawLine(QPointF(3, 20), QPointF(21, 20));
}

void drawGroupSign(QPainter& painter)
{
    painter.drawEllipse(QPointF(8, 8), 3, 3);
    painter.drawEllipse(QPointF(16, 8), 3, 3);
    painter.drawArc(QRectF(2, 13, 12, 12), 0, 180 * 16);
    painter.drawArc(QRectF(10, 13, 12, 12), 0, 180 * 16);
}

void drawOfficeSign(QPainter& painter)
{
    painter.drawRect(QRectF(3, 7, 8, 14));
    painter.drawRect(QRectF(11, 3, 10, 18));
    for (const qreal y : {7.0, 11.0, 15.0})
        painter.drawLine(QPointF(14, y), QPointF(18, y));
    painter.drawLine(QPointF(5.5, 11), QPointF(8.5, 11));
    painter.drawLine(QPointF(5.5, 15), QPointF(8.5, 15));
}

} // namespace pelorin
