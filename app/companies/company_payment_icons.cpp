#include "app/companies/company_payment_icons.h"

#include "app/ui/nautical_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

void companyPaymentDraw(QPainter& p, CompanyPaymentSign sign, const QColor& colour)
{
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (sign) {
    case CompanyPaymentSign::Save:
        p.drawPath(polygonPath({{4, 4}, {17, 4}, {20, 7}, {20, 20}, {4, 20}}));
        p.drawRect(QRectF(8, 4, 7, 5));
        p.drawRect(QRectF(7.5, 13, 9, 7));
        break;
    case CompanyPaymentSign::Info:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 11), QPointF(12, 17));
        p.setBrush(colour);
        p.drawEllipse(QPointF(12, 7.5), 0.6, 0.6);
        break;
    case CompanyPaymentSign::Calendar:
        p.drawRoundedRect(QRectF(4, 5.5, 16, 15), 2, 2);
        p.drawLine(QPointF(4, 10), QPointF(20, 10));
        p.drawLine(QPointF(8.5, 3.5), QPointF(8.5, 7));
        p.drawLine(QPointF(15.5, 3.5), QPointF(15.5, 7));
        break;
    case CompanyPaymentSign::Paid:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawPath(polylinePath({{8, 12.5}, {11, 15.5}, {16.5, 9.5}}));
        break;
    case CompanyPaymentSign::Cancelled:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(5.6, 5.6), QPointF(18.4, 18.4));
        break;
    case CompanyPaymentSign::History:
        p.drawArc(QRectF(3.5, 3.5, 17, 17), 200 * 16, -310 * 16);
        p.drawPath(polylinePath({{2.5, 9}, {4.2, 12.5}, {7.5, 10.5}}));
        p.drawPath(polylinePath({{12, 7.5}, {12, 12}, {15, 14}}));
        break;
    case CompanyPaymentSign::More:
        p.setBrush(colour);
        for (const qreal y : {6.0, 12.0, 18.0})
            p.drawEllipse(QPointF(12, y), 1.2, 1.2);
        break;
    case CompanyPaymentSign::Edit:
        p.drawPath(polygonPath({{4, 20}, {5, 15.5}, {15.5, 5}, {19, 8.5}, {8.5, 19}}));
        p.drawLine(QPointF(13, 7.5), QPointF(16.5, 11));
        break;
    case CompanyPaymentSign::Add:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    }
}

} // namespace

QPixmap companyPaymentSignPixmap(CompanyPaymentSign sign, int size, const QColor& colour, qreal devicePixelRatio)
{
    return gridSignPixmap(size, devicePixelRatio, [sign, colour](QPainter& p) { companyPaymentDraw(p, sign, colour); });
}

QIcon companyPaymentSignIcon(CompanyPaymentSign sign, int size, const QColor& colour)
{
    return gridSignIcon(size, [sign, colour](QPainter& p) { companyPaymentDraw(p, sign, colour); });
}

} // namespace pelorin
