#include "app/companies/company_expense_icons.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

void companyExpenseDraw(QPainter& p, CompanyExpenseSign sign, const QColor& colour)
{
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (sign) {
    case CompanyExpenseSign::Bank:
        drawBankSign(p);
        break;
    case CompanyExpenseSign::Clipboard:
        p.drawRoundedRect(QRectF(5, 4, 14, 17), 2, 2);
        p.drawRoundedRect(QRectF(9, 2.5, 6, 3), 1, 1);
        for (const qreal y : {10.0, 13.5, 17.0})
            p.drawLine(QPointF(8.5, y), QPointF(15.5, y));
        break;
    case CompanyExpenseSign::People:
        drawGroupSign(p);
        break;
    case CompanyExpenseSign::Office:
    case CompanyExpenseSign::Business:
        drawOfficeSign(p);
        break;
    case CompanyExpenseSign::Folder:
        p.drawPath(polygonPath({{3, 6}, {9, 6}, {11, 8.5}, {21, 8.5}, {21, 19}, {3, 19}}));
        break;
    case CompanyExpenseSign::Label:
        p.drawPath(polygonPath({{3, 5}, {13, 5}, {21, 12}, {13, 19}, {3, 19}}));
        p.drawEllipse(QPointF(7.5, 12), 1.5, 1.5);
        break;
    case CompanyExpenseSign::Receipt:
        p.drawPath(polygonPath({{5, 3}, {19, 3}, {19, 21}, {16.5, 19}, {14, 21}, {11.5, 19}, {9, 21}, {7, 19}, {5, 21}}));
        for (const qreal y : {8.0, 11.5, 15.0})
            p.drawLine(QPointF(8.5, y), QPointF(15.5, y));
        break;
    case CompanyExpenseSign::Car:
        p.drawPath(polygonPath({{3, 12}, {6, 6}, {18, 6}, {21, 12}, {21, 17}, {3, 17}}));
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        p.drawEllipse(QPointF(7.5, 17.5), 2, 2);
        p.drawEllipse(QPointF(16.5, 17.5), 2, 2);
        break;
    case CompanyExpenseSign::Warning:
        p.drawPath(polygonPath({{12, 3}, {22, 20}, {2, 20}}));
        p.drawLine(QPointF(12, 9), QPointF(12, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(12, 17), 1.2, 1.2);
        break;
    case CompanyExpenseSign::Sailing:
        p.drawPath(polygonPath({{3, 16}, {21, 16}, {18, 20}, {6, 20}}));
        p.drawLine(QPointF(12, 3), QPointF(12, 16));
        p.drawPath(polygonPath({{12, 4}, {19, 14}, {12, 14}}));
        p.drawPath(polygonPath({{11, 6}, {6, 14}, {11, 14}}));
        break;
    case CompanyExpenseSign::Link:
    case CompanyExpenseSign::Unlink:
        p.drawArc(QRectF(2, 8, 10, 8), 90 * 16, 180 * 16);
        p.drawLine(QPointF(7, 8), QPointF(9.5, 8));
        p.drawLine(QPointF(7, 16), QPointF(9.5, 16));
        p.drawArc(QRectF(12, 8, 10, 8), -90 * 16, 180 * 16);
        p.drawLine(QPointF(14.5, 8), QPointF(17, 8));
        p.drawLine(QPointF(14.5, 16), QPointF(17, 16));
        if (sign == CompanyExpenseSign::Link)
            p.drawLine(QPointF(8, 12), QPointF(16, 12));
        else
            p.drawLine(QPointF(4, 3), QPointF(20, 21));
        break;
    case CompanyExpenseSign::Delete:
        p.drawLine(QPointF(4, 6), QPointF(20, 6));
        p.drawPath(polylinePath({{9, 6}, {9, 3.5}, {15, 3.5}, {15, 6}}));
        p.drawPath(polygonPath({{6, 6}, {18, 6}, {17, 21}, {7, 21}}));
        p.drawLine(QPointF(10, 10), QPointF(10, 17));
        p.drawLine(QPointF(14, 10), QPointF(14, 17));
        break;
    case CompanyExpenseSign::Assign:
        p.drawRect(QRectF(3, 9, 9, 12));
        p.drawPath(polylinePath({{12, 14}, {21, 14}}));
        p.drawPath(polylinePath({{17, 10}, {21, 14}, {17, 18}}));
        p.drawLine(QPointF(6, 13), QPointF(9, 13));
        p.drawLine(QPointF(6, 17), QPointF(9, 17));
        break;
    case CompanyExpenseSign::Add:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case CompanyExpenseSign::Chevron:
        p.drawPath(polylinePath({{6, 9}, {12, 15}, {18, 9}}));
        break;
    }
}

} // namespace

QPixmap companyExpenseSignPixmap(CompanyExpenseSign sign, int size, const QColor& colour, qreal devicePixelRatio)
{
    return gridSignPixmap(size, devicePixelRatio, [sign, colour](QPainter& p) { companyExpenseDraw(p, sign, colour); });
}

QIcon companyExpenseSignIcon(CompanyExpenseSign sign, int size, const QColor& colour)
{
    return gridSignIcon(size, [sign, colour](QPainter& p) { companyExpenseDraw(p, sign, colour); });
}

CompanyExpenseSign companyExpenseSignFor(const QString& code)
{
    if (code == QLatin1String("taxes"))
        return CompanyExpenseSign::Bank;
    if (code == QLatin1String("registry"))
        return CompanyExpenseSign::Clipboard;
    if (code == QLatin1String("personnel"))
        return CompanyExpenseSign::People;
    if (code == QLatin1String("operations"))
        return CompanyExpenseSign::Office;
    if (code == QLatin1String("other"))
        return CompanyExpenseSign::Folder;
    return CompanyExpenseSign::Label;
}

} // namespace pelorin
