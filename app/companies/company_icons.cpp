/*
 * Draws the company signs as pixmaps in a given colour and size, and maps each icon kind to its
 * sign. Most shapes come from the shared signs; the building and the number sign are drawn here,
 * and the tick is taken from the nautical icons.
 */
#include "app/companies/company_icons.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QPainter>

namespace pelorin {

namespace {

void companyIconDraw(QPainter& p, CompanySign sign, const QColor& colour)
{
    // Set once for all signs: outlines with round ends and no filling.
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (sign) {
    case CompanySign::Boat:
        drawSailboatSign(p);
        break;
    case CompanySign::Group:
        drawGroupSign(p);
        break;
    case CompanySign::Briefcase:
        drawBriefcaseSign(p);
        break;
    case CompanySign::Building:
        p.drawRect(QRectF(5, 3, 14, 18));
        // Three rows of two short strokes form the windows.
        for (const qreal y : {7.0, 11.0, 15.0}) {
            p.drawLine(QPointF(8.5, y), QPointF(10, y));
            p.drawLine(QPointF(14, y), QPointF(15.5, y));
        }
        // The door ends at 17 + 4 = 21, on the lower edge of the outline at 3 + 18.
        p.drawRect(QRectF(10.5, 17, 3, 4));
        break;
    case CompanySign::Bank:
        drawBankSign(p);
        break;
    case CompanySign::Office:
        drawOfficeSign(p);
        break;
    case CompanySign::Search:
        drawSearchSign(p);
        break;
    case CompanySign::Number:
        p.drawLine(QPointF(9, 4), QPointF(7, 20));
        p.drawLine(QPointF(17, 4), QPointF(15, 20));
        p.drawLine(QPointF(4, 9), QPointF(20, 9));
        p.drawLine(QPointF(4, 15), QPointF(20, 15));
        break;
    case CompanySign::Tick:
        // The nautical set's (companySignPixmap hands it over).
        break;
    case CompanySign::Info:
        drawInfoSign(p);
        break;
    }
}

} // namespace

QPixmap companySignPixmap(CompanySign sign, int size, const QColor& colour, qreal devicePixelRatio)
{
    // Must come before the grid drawing, which would leave the tick's pixmap without a shape.
    if (sign == CompanySign::Tick)
        return nauticalPixmap(NauticalIcon::CheckCircle, size, colour, devicePixelRatio);
    return gridSignPixmap(size, devicePixelRatio, [sign, colour](QPainter& p) { companyIconDraw(p, sign, colour); });
}

CompanySign companySignFor(CompanyIconKind kind)
{
    switch (kind) {
    case CompanyIconKind::Boat:
        return CompanySign::Boat;
    case CompanyIconKind::Group:
        return CompanySign::Group;
    case CompanyIconKind::Briefcase:
        return CompanySign::Briefcase;
    case CompanyIconKind::Building:
        // Leaves the switch for the return below, so a value outside the listed kinds also gets
        // the building.
        break;
    }
    return CompanySign::Building;
}

} // namespace pelorin
