/*
 * Draws the line signs of the company screens and picks the one for a category code. The pixmap
 * and icon functions both hand companyExpenseDraw() to a grid helper as a callback, so a sign has
 * one drawing for both. A new sign needs an enum value and a case in that function.
 */
#include "app/companies/company_expense_icons.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QPainter>

namespace pelorin {

namespace {

// Sets the pen and the empty brush before the switch, so the shapes built here are outlines of one
// colour and width. There is no default: a sign without a case would draw nothing.
void companyExpenseDraw(QPainter& p, CompanyExpenseSign sign, const QColor& colour)
{
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (sign) {
    case CompanyExpenseSign::Bank:
        drawBankSign(p);
        break;
    case CompanyExpenseSign::Clipboard:
        drawClipboardSign(p);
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
        // A tag with its point at x 21 and a hole of radius 1.5 near the flat end.
        p.drawPath(polygonPath({{3, 5}, {13, 5}, {21, 12}, {13, 19}, {3, 19}}));
        p.drawEllipse(QPointF(7.5, 12), 1.5, 1.5);
        break;
    case CompanyExpenseSign::Receipt:
        drawReceiptSign(p);
        break;
    case CompanyExpenseSign::Car:
        drawCarSign(p);
        break;
    case CompanyExpenseSign::Warning:
        drawWarningSign(p);
        break;
    case CompanyExpenseSign::Sailing:
        drawSailboatSign(p);
        break;
    case CompanyExpenseSign::Link:
    case CompanyExpenseSign::Unlink:
        drawLinkSign(p, sign == CompanyExpenseSign::Unlink);
        break;
    case CompanyExpenseSign::Delete:
        drawDeleteSign(p);
        break;
    // A sheet with two short lines on it and an arrow leaving its right edge at x 12.
    case CompanyExpenseSign::Assign:
        p.drawRect(QRectF(3, 9, 9, 12));
        p.drawPath(polylinePath({{12, 14}, {21, 14}}));
        p.drawPath(polylinePath({{17, 10}, {21, 14}, {17, 18}}));
        p.drawLine(QPointF(6, 13), QPointF(9, 13));
        p.drawLine(QPointF(6, 17), QPointF(9, 17));
        break;
    case CompanyExpenseSign::Add:
        drawAddSign(p);
        break;
    case CompanyExpenseSign::Chevron:
        drawChevronSign(p, Qt::DownArrow);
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
    // The colour is captured by copy, so the drawing does not depend on the caller's object still
    // being there.
    return gridSignIcon(size, [sign, colour](QPainter& p) { companyExpenseDraw(p, sign, colour); });
}

// The match is exact and case-sensitive; a code not listed here gets the label sign.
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
