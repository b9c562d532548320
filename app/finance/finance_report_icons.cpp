#include "app/finance/finance_report_icons.h"

#include "app/ui/nautical_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

QIcon financeActionIcon(FinanceActionSign sign, int size, const QColor& colour)
{
    return gridSignIcon(size, [sign, colour](QPainter& p) {
        p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        switch (sign) {
        case FinanceActionSign::Mail:
            p.drawRoundedRect(QRectF(3, 5.5, 18, 13), 2, 2);
            p.drawPath(polylinePath({{3.5, 6.5}, {12, 13}, {20.5, 6.5}}));
            break;
        case FinanceActionSign::Send:
            p.setBrush(colour);
            p.drawPath(polygonPath({{3, 4}, {21, 12}, {3, 20}, {5.5, 12}}));
            break;
        case FinanceActionSign::Link: {
            QPainterPath left;
            left.addRoundedRect(QRectF(2.5, 8, 11, 8), 4, 4);
            QPainterPath right;
            right.addRoundedRect(QRectF(10.5, 8, 11, 8), 4, 4);
            p.drawPath(left);
            p.drawPath(right);
            break;
        }
        }
    });
}

} // namespace pelorin
