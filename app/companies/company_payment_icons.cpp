/*
 * Turns a sign into a pixmap or an icon by passing one shared drawing routine to the grid helpers
 * as a callback. Both public functions use that routine, so a new sign needs only one more case to
 * work in either form.
 */
#include "app/companies/company_payment_icons.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QPainter>

namespace pelorin {

namespace {

void companyPaymentDraw(QPainter& p, CompanyPaymentSign sign, const QColor& colour)
{
    // Pen and brush are set before the switch because most sign functions receive only the painter
    // and take their colour from it.
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (sign) {
    case CompanyPaymentSign::Save:
        drawSaveSign(p);
        break;
    case CompanyPaymentSign::Info:
        drawInfoSign(p);
        break;
    case CompanyPaymentSign::Calendar:
        drawCalendarSign(p);
        break;
    case CompanyPaymentSign::Paid:
        drawCheckCircleOutlineSign(p);
        break;
    case CompanyPaymentSign::Cancelled:
        drawCrossedCircleSign(p);
        break;
    case CompanyPaymentSign::History:
        drawHistorySign(p);
        break;
    case CompanyPaymentSign::More:
        // The dots also receive the colour directly, as the brush is off at this point.
        drawMoreDotsSign(p, colour);
        break;
    case CompanyPaymentSign::Edit:
        drawEditSign(p);
        break;
    case CompanyPaymentSign::Add:
        drawAddSign(p);
        break;
    }
}

} // namespace

QPixmap companyPaymentSignPixmap(CompanyPaymentSign sign, int size, const QColor& colour, qreal devicePixelRatio)
{
    // Sign and colour are captured by value, so the callback doesn't hold on to the caller's
    // colour reference.
    return gridSignPixmap(size, devicePixelRatio, [sign, colour](QPainter& p) { companyPaymentDraw(p, sign, colour); });
}

QIcon companyPaymentSignIcon(CompanyPaymentSign sign, int size, const QColor& colour)
{
    return gridSignIcon(size, [sign, colour](QPainter& p) { companyPaymentDraw(p, sign, colour); });
}

} // namespace pelorin
