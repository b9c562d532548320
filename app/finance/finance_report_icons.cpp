/*
 * Draws an action's sign in the given colour through a paint callback handed to gridSignIcon. The
 * callback sets a round outline pen and no fill, then draws the chosen sign.
 */
#include "app/finance/finance_report_icons.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QPainter>

namespace pelorin {

QIcon financeActionIcon(FinanceActionSign sign, int size, const QColor& colour)
{
    return gridSignIcon(size, [sign, colour](QPainter& p) {
        p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        switch (sign) {
        case FinanceActionSign::Mail:
            drawEnvelopeSign(p);
            break;
        case FinanceActionSign::Send:
            // This sign is a solid shape, so it replaces the empty brush set above.
            p.setBrush(colour);
            p.drawPath(polygonPath({{3, 4}, {21, 12}, {3, 20}, {5.5, 12}}));
            break;
        case FinanceActionSign::Link:
            drawLinkSign(p, false);
            break;
        }
    });
}

} // namespace pelorin
