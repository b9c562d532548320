#include "app/finance/personal_finance_icons.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

GridSignDrawing personalSignDrawing(PersonalSign sign, const QColor& colour)
{
    return [sign, colour](QPainter& painter) {
        QPen pen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        switch (sign) {
        case PersonalSign::ArrowDown:
            painter.drawLine(QPointF(12, 4), QPointF(12, 20));
            painter.drawPath(polylinePath({{5, 13}, {12, 20}, {19, 13}}));
            break;
        case PersonalSign::ArrowUp:
            painter.drawLine(QPointF(12, 4), QPointF(12, 20));
            painter.drawPath(polylinePath({{5, 11}, {12, 4}, {19, 11}}));
            break;
        case PersonalSign::Pdf:
            painter.drawPath(polygonPath({{6, 3}, {14, 3}, {19, 8}, {19, 21}, {6, 21}}));
            painter.drawPath(polylinePath({{14, 3}, {14, 8}, {19, 8}}));
            painter.drawLine(QPointF(9, 13), QPointF(16, 13));
            painter.drawLine(QPointF(9, 17), QPointF(16, 17));
            break;
        case PersonalSign::Email:
            painter.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
            painter.drawPath(polylinePath({{3.5, 6.5}, {12, 13}, {20.5, 6.5}}));
            break;
        case PersonalSign::Calendar:
            painter.drawRoundedRect(QRectF(4, 5, 16, 15), 2, 2);
            painter.drawLine(QPointF(4, 10), QPointF(20, 10));
            painter.drawLine(QPointF(8, 3), QPointF(8, 7));
            painter.drawLine(QPointF(16, 3), QPointF(16, 7));
            break;
        case PersonalSign::More:
            drawMoreDotsSign(painter, colour);
            break;
        }
    };
}

} // namespace

QPixmap personalSignPixmap(PersonalSign sign, int size, const QColor& colour, qreal devicePixelRatio)
{
    return gridSignPixmap(size, devicePixelRatio, personalSignDrawing(sign, colour));
}

QIcon personalSignIcon(PersonalSign sign, int size, const QColor& colour)
{
    return gridSignIcon(size, personalSignDrawing(sign, colour));
}

} // namespace pelorin
