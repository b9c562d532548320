#include "app/finance/boat_finances_icons.h"

#include "app/ui/nautical_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

void financeSignDraw(QPainter& p, FinanceSign sign, const QColor& colour)
{
    QPen pen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (sign) {
    case FinanceSign::Analytics:
        p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
        p.drawLine(QPointF(8, 17), QPointF(8, 12));
        p.drawLine(QPointF(12, 17), QPointF(12, 7));
        p.drawLine(QPointF(16, 17), QPointF(16, 10));
        break;
    case FinanceSign::Receipt:
        p.drawPath(polygonPath({{5, 3}, {19, 3}, {19, 21}, {16.5, 19.5}, {14, 21}, {12, 19.5}, {10, 21}, {7.5, 19.5}, {5, 21}}));
        p.drawLine(QPointF(8.5, 8), QPointF(15.5, 8));
        p.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
        break;
    case FinanceSign::Calendar:
        p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
        p.drawLine(QPointF(3.5, 10), QPointF(20.5, 10));
        p.drawLine(QPointF(8, 3), QPointF(8, 7));
        p.drawLine(QPointF(16, 3), QPointF(16, 7));
        break;
    case FinanceSign::FuelPump:
        p.drawRect(QRectF(4, 4, 10, 17));
        p.drawLine(QPointF(4, 10), QPointF(14, 10));
        p.drawLine(QPointF(14, 8), QPointF(18, 11));
        p.drawLine(QPointF(18, 11), QPointF(18, 18));
        p.drawArc(QRectF(16, 16, 4, 4), 180 * 16, 180 * 16);
        break;
    case FinanceSign::Card:
        p.drawRoundedRect(QRectF(2.5, 5, 19, 14), 2, 2);
        p.drawLine(QPointF(2.5, 10), QPointF(21.5, 10));
        p.drawLine(QPointF(6, 15), QPointF(10, 15));
        break;
    case FinanceSign::Hourglass:
        p.drawLine(QPointF(6, 3), QPointF(18, 3));
        p.drawLine(QPointF(6, 21), QPointF(18, 21));
        p.drawLine(QPointF(7, 3), QPointF(17, 21));
        p.drawLine(QPointF(17, 3), QPointF(7, 21));
        break;
    case FinanceSign::CheckCircle:
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.drawPolyline(QPolygonF({QPointF(8, 12.5), QPointF(11, 15.5), QPointF(16.5, 9)}));
        break;
    case FinanceSign::Error:
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.drawLine(QPointF(12, 7.5), QPointF(12, 13));
        p.drawPoint(QPointF(12, 16.5));
        break;
    case FinanceSign::Sailing: {
        QPainterPath sail;
        sail.moveTo(12, 3);
        sail.lineTo(12, 15);
        sail.lineTo(5, 15);
        sail.closeSubpath();
        sail.moveTo(14, 6);
        sail.lineTo(19, 15);
        sail.lineTo(14, 15);
        sail.closeSubpath();
        p.drawPath(sail);
        p.drawLine(QPointF(3, 18), QPointF(21, 18));
        p.drawLine(QPointF(5, 18), QPointF(7, 21));
        p.drawLine(QPointF(7, 21), QPointF(17, 21));
        p.drawLine(QPointF(17, 21), QPointF(19, 18));
        break;
    }
    case FinanceSign::Building:
        p.drawRect(QRectF(4, 4, 10, 17));
        p.drawRect(QRectF(14, 10, 6, 11));
        for (qreal y : {8.0, 12.0, 16.0}) {
            p.drawPoint(QPointF(7.5, y));
            p.drawPoint(QPointF(10.5, y));
        }
        break;
    case FinanceSign::Chevron:
        p.drawPolyline(QPolygonF({QPointF(7, 9.5), QPointF(12, 14.5), QPointF(17, 9.5)}));
        break;
    }
}

} // namespace

QPixmap financeSignPixmap(FinanceSign sign, int size, const QColor& colour, qreal devicePixelRatio)
{
    return gridSignPixmap(size, devicePixelRatio, [sign, colour](QPainter& p) { financeSignDraw(p, sign, colour); });
}

QIcon financeSignIcon(FinanceSign sign, int size, const QColor& colour)
{
    return gridSignIcon(size, [sign, colour](QPainter& p) { financeSignDraw(p, sign, colour); });
}

} // namespace pelorin
