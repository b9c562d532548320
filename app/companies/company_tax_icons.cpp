#include "app/companies/company_tax_icons.h"

#include "app/ui/nautical_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

GridSignDrawing taxSignDrawing(TaxSign sign, const QColor& colour)
{
    return [sign, colour](QPainter& painter) {
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        switch (sign) {
        case TaxSign::TrendUp:
            painter.drawPath(polylinePath({{3, 17}, {9, 11}, {13, 15}, {21, 7}}));
            painter.drawPath(polylinePath({{15, 7}, {21, 7}, {21, 13}}));
            break;
        case TaxSign::TrendDown:
            painter.drawPath(polylinePath({{3, 7}, {9, 13}, {13, 9}, {21, 17}}));
            painter.drawPath(polylinePath({{15, 17}, {21, 17}, {21, 11}}));
            break;
        case TaxSign::Calculator:
            painter.drawRoundedRect(QRectF(5, 3, 14, 18), 2, 2);
            painter.drawRect(QRectF(8, 6, 8, 3));
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            for (const qreal y : {13.0, 17.0}) {
                for (const qreal x : {9.0, 12.0, 15.0})
                    painter.drawEllipse(QPointF(x, y), 1.1, 1.1);
            }
            break;
        case TaxSign::Save:
            painter.drawPath(polygonPath({{4, 4}, {17, 4}, {20, 7}, {20, 20}, {4, 20}}));
            painter.drawRect(QRectF(8, 4, 7, 5));
            painter.drawEllipse(QPointF(12, 14.5), 2.5, 2.5);
            break;
        case TaxSign::OpenInNew:
            painter.drawPath(polylinePath({{11, 5}, {5, 5}, {5, 19}, {19, 19}, {19, 13}}));
            painter.drawPath(polylinePath({{14, 4}, {20, 4}, {20, 10}}));
            painter.drawLine(QPointF(20, 4), QPointF(11, 13));
            break;
        case TaxSign::Refresh: {
            QPainterPath arc;
            arc.arcMoveTo(QRectF(5, 5, 14, 14), 60);
            arc.arcTo(QRectF(5, 5, 14, 14), 60, 290);
            painter.drawPath(arc);
            painter.drawPath(polylinePath({{15, 3.5}, {15.5, 7}, {12, 7.5}}));
            break;
        }
        case TaxSign::ChevronLeft:
            painter.drawPath(polylinePath({{15, 5}, {8, 12}, {15, 19}}));
            break;
        case TaxSign::ChevronRight:
            painter.drawPath(polylinePath({{9, 5}, {16, 12}, {9, 19}}));
            break;
        case TaxSign::ExpandMore:
            painter.drawPath(polylinePath({{6, 9}, {12, 15}, {18, 9}}));
            break;
        case TaxSign::ExpandLess:
            painter.drawPath(polylinePath({{6, 15}, {12, 9}, {18, 15}}));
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
