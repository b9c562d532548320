/*
 * Draws the small line signs of the tax report. Both public functions build the same drawing
 * callback from a sign and a colour and pass it to the shared grid helpers, which return either a
 * pixmap for a given device pixel ratio or an icon.
 */
#include "app/companies/company_tax_icons.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QPainter>

namespace pelorin {

namespace {

GridSignDrawing taxSignDrawing(TaxSign sign, const QColor& colour)
{
    // Sign and colour are captured by value, so the callback stays valid after this function has
    // returned.
    return [sign, colour](QPainter& painter) {
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        // There is no default case: a sign added to the enum without a case here would draw
        // nothing.
        switch (sign) {
        case TaxSign::TrendUp:
            drawRisingTrendSign(painter);
            break;
        case TaxSign::TrendDown:
            // y grows downward, so going from 7 to 17 falls. The second path is the arrowhead,
            // with its corner on the line's end at (21, 17).
            painter.drawPath(polylinePath({{3, 7}, {9, 13}, {13, 9}, {21, 17}}));
            painter.drawPath(polylinePath({{15, 17}, {21, 17}, {21, 11}}));
            break;
        case TaxSign::Calculator:
            drawCalculatorSign(painter);
            break;
        case TaxSign::Save:
            drawSaveSign(painter);
            break;
        case TaxSign::OpenInNew:
            drawOpenInNewSign(painter);
            break;
        case TaxSign::Refresh:
            drawRefreshSign(painter);
            break;
        case TaxSign::ChevronLeft:
            drawChevronSign(painter, Qt::LeftArrow);
            break;
        case TaxSign::ChevronRight:
            drawChevronSign(painter, Qt::RightArrow);
            break;
        case TaxSign::ExpandMore:
            drawChevronSign(painter, Qt::DownArrow);
            break;
        case TaxSign::ExpandLess:
            drawChevronSign(painter, Qt::UpArrow);
            break;
        }
    };
}

} // namespace

QPixmap taxSignPixmap(TaxSign sign, int size, const QColor& colour, qreal devicePixelRatio)
{
    return gridSignPixmap(size, devicePixelRatio, taxSignDrawing(sign, colour));
}

QIcon taxSignIcon(TaxSign sign, int size, const QColor& colour)
{
    return gridSignIcon(size, taxSignDrawing(sign, colour));
}

} // namespace pelorin
