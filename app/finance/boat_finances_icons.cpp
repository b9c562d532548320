/*
 * Draws the line signs of the finance page and hands them out as pixmaps or icons. Both public
 * functions wrap the same drawing switch in a lambda and pass it to a shared grid helper, which
 * calls it with a painter, so a pixmap and an icon of one sign have the same shape. Some signs are
 * drawn here in grid coordinates and the others come from drawing functions shared with other
 * pages.
 */
#include "app/finance/boat_finances_icons.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QPainter>

namespace pelorin {

namespace {

// The pen and the empty brush are set before the switch, so the shared drawing functions start
// from the same pen as the signs drawn here. A value without a case would draw nothing.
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
        drawReceiptSign(p);
        break;
    case FinanceSign::Calendar:
        drawCalendarSign(p);
        break;
    case FinanceSign::FuelPump:
        drawFuelPumpSign(p);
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
        drawCheckCircleOutlineSign(p);
        break;
    case FinanceSign::Error:
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.drawLine(QPointF(12, 7.5), QPointF(12, 13));
        // With a round cap a single point becomes a dot as wide as the pen, 2 units.
        p.drawPoint(QPointF(12, 16.5));
        break;
    case FinanceSign::Sailing:
        drawSailboatSign(p);
        break;
    case FinanceSign::Building:
        drawBusinessSign(p);
        break;
    case FinanceSign::Chevron:
        drawChevronSign(p, Qt::DownArrow);
        break;
    }
}

} // namespace

QPixmap financeSignPixmap(FinanceSign sign, int size, const QColor& colour, qreal devicePixelRatio)
{
    // Sign and colour are captured by value, so the drawing does not lean on the caller's colour
    // reference.
    return gridSignPixmap(size, devicePixelRatio, [sign, colour](QPainter& p) { financeSignDraw(p, sign, colour); });
}

QIcon financeSignIcon(FinanceSign sign, int size, const QColor& colour)
{
    return gridSignIcon(size, [sign, colour](QPainter& p) { financeSignDraw(p, sign, colour); });
}

} // namespace pelorin
