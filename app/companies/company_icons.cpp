#include "app/companies/company_icons.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

void companyIconDraw(QPainter& p, CompanySign sign, const QColor& colour)
{
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (sign) {
    case CompanySign::Boat:
        p.drawPath(polygonPath({{3, 15}, {21, 15}, {18, 20}, {6, 20}}));
        p.drawLine(QPointF(11, 3), QPointF(11, 15));
        p.drawPath(polygonPath({{12, 4}, {18, 13}, {12, 13}}));
        break;
    case CompanySign::Group:
        drawGroupSign(p);
        break;
    case CompanySign::Briefcase:
        p.drawRoundedRect(QRectF(3, 8, 18, 12), 2, 2);
        p.drawPath(polylinePath({{9, 8}, {9, 5}, {15, 5}, {15, 8}}));
        p.drawLine(QPointF(3, 13), QPointF(21, 13));
        break;
    case CompanySign::Building:
        p.drawRect(QRectF(5, 3, 14, 18));
        for (const qreal y : {7.0, 11.0, 15.0}) {
            p.drawLine(QPointF(8.5, y), QPointF(10, y));
            p.drawLine(QPointF(14, y), QPointF(15.5, y));
        }
        p.drawRect(QRectF(10.5, 17, 3, 4));
        break;
    case CompanySign::Bank:
        drawBankSign(p);
        break;
    case CompanySign::Office:
        drawOfficeSign(p);
        break;
    case CompanySign::Search:
        p.drawEllipse(QPointF(10, 10), 6, 6);
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
        break;
    case CompanySign::Number:
        p.drawLine(QPointF(9, 4), QPointF(7, 20));
        p.drawLine(QPointF(17, 4), QPointF(15, 20));
        p.drawLine(QPointF(4, 9), QPointF(20, 9));
        p.drawLine(QPointF(4, 15), QPointF(20, 15));
        break;
    case CompanySign::Tick:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(12, 12), 10, 10);
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(polylinePath({{7, 12.5}, {10.5, 16}, {17, 8.5}}));
        break;
    case CompanySign::Info:
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.drawLine(QPointF(12, 11), QPointF(12, 17));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(12, 7.5), 1.3, 1.3);
        break;
    }
}

} // namespace

QPixmap companySignPixmap(CompanySign sign, int size, const QColor& colour, qreal devicePixelRatio)
{
    return gridSignPixmap(size, devicePixelRatio, [sign, colour](QPainter& p) { companyIconDraw(p, sign, colour); });
}

CompanySign companySignFor(CompanyIconKind kind)
{
    switch (kind) {
    case CompanyIconKind::Boat: return CompanySign::Boat;
    case CompanyIconKind::Group: return CompanySign::Group;
    case CompanyIconKind::Briefcase: return CompanySign::Briefcase;
    case CompanyIconKind::Building: break;
    }
    return CompanySign::Building;
}

} // namespace pelorin
