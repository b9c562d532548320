#include "app/reports/report_signs.h"

#include "app/ui/nautical_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

void drawReportSign(QPainter& p, ReportSign sign, const QColor& colour)
{
    const QPen line(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (sign) {
    case ReportSign::Chart:
        p.fillRect(QRectF(4, 13, 4, 7), colour);
        p.fillRect(QRectF(10, 8, 4, 12), colour);
        p.fillRect(QRectF(16, 4, 4, 16), colour);
        break;
    case ReportSign::Exclamation:
    case ReportSign::CheckCircle:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(12, 12), 10, 10);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setBrush(Qt::NoBrush);
        if (sign == ReportSign::Exclamation) {
            p.setPen(QPen(Qt::black, 2.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(12, 7), QPointF(12, 13));
            p.drawPoint(QPointF(12, 17));
        } else {
            p.setPen(QPen(Qt::black, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(polylinePath({{7, 12.5}, {10.5, 16}, {17, 9}}));
        }
        break;
    case ReportSign::Warning:
        p.fillPath(polygonPath({{12, 2.5}, {22.5, 20.5}, {1.5, 20.5}}), colour);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setPen(QPen(Qt::black, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 9), QPointF(12, 14));
        p.drawPoint(QPointF(12, 17.5));
        break;
    case ReportSign::Clock:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawPath(polylinePath({{12, 7}, {12, 12}, {15.5, 14}}));
        break;
    case ReportSign::CrossedCart:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawPath(polylinePath({{3, 5}, {6, 5}, {8.5, 15}, {18, 15}, {20, 8}, {7, 8}}));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(9.5, 19), 1.6, 1.6);
        p.drawEllipse(QPointF(17, 19), 1.6, 1.6);
        p.setPen(line);
        p.drawLine(QPointF(3, 3), QPointF(21, 21));
        break;
    case ReportSign::CrossedCircle:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(5.6, 5.6), QPointF(18.4, 18.4));
        break;
    case ReportSign::Envelope:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(3, 5.5, 18, 13), 1.5, 1.5);
        p.drawPath(polylinePath({{3.5, 6.5}, {12, 13}, {20.5, 6.5}}));
        break;
    case ReportSign::Euro: {
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        QPainterPath arc;
        arc.arcMoveTo(QRectF(5, 4, 16, 16), 50);
        arc.arcTo(QRectF(5, 4, 16, 16), 50, 260);
        p.drawPath(arc);
        p.drawLine(QPointF(3.5, 10), QPointF(13, 10));
        p.drawLine(QPointF(3.5, 14), QPointF(13, 14));
        break;
    }
    }
}

} // namespace

QPixmap reportSignPixmap(ReportSign sign, int size, const QColor& colour, qreal devicePixelRatio)
{
    return gridSignPixmap(size, devicePixelRatio, [&](QPainter& p) { drawReportSign(p, sign, colour); });
}

QIcon reportSignIcon(ReportSign sign, int size, const QColor& colour)
{
    return gridSignIcon(size, [=](QPainter& p) { drawReportSign(p, sign, colour); });
}

} // namespace pelorin
