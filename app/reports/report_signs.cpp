/*
 * Draws the report screens' signs in a given colour, as a pixmap for labels or an icon for
 * buttons. Both public functions first ask reportNauticalSign whether the nautical set already has
 * the sign, and only otherwise hand drawReportSign to the shared grid helpers.
 */
#include "app/reports/report_signs.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QPainter>
#include <QPainterPath>
#include <optional>

namespace pelorin {

namespace {

void drawReportSign(QPainter& p, ReportSign sign, const QColor& colour)
{
    const QPen line(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (sign) {
    case ReportSign::Chart:
        // The three bars share the baseline y = 20: 13 + 7, 8 + 12 and 4 + 16.
        p.fillRect(QRectF(4, 13, 4, 7), colour);
        p.fillRect(QRectF(10, 8, 4, 12), colour);
        p.fillRect(QRectF(16, 4, 4, 16), colour);
        break;
    case ReportSign::Exclamation:
    case ReportSign::CheckCircle:
        // The nautical set's (reportNauticalSign).
        break;
    case ReportSign::Warning:
        p.fillPath(polygonPath({{12, 2.5}, {22.5, 20.5}, {1.5, 20.5}}), colour);
        // Clear mode erases the exclamation mark out of the filled triangle, so the background
        // shows through it; the pen's black is never seen.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setPen(QPen(Qt::black, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 9), QPointF(12, 14));
        // The round cap turns this point into a dot as wide as the pen, 2.2.
        p.drawPoint(QPointF(12, 17.5));
        break;
    case ReportSign::Clock:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        drawClockSign(p);
        break;
    case ReportSign::CrossedCart:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawPath(polylinePath({{3, 5}, {6, 5}, {8.5, 15}, {18, 15}, {20, 8}, {7, 8}}));
        // The wheels are filled without an outline; the line pen comes back afterwards for the
        // stroke that crosses the cart out.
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
        drawCrossedCircleSign(p);
        break;
    case ReportSign::Envelope:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        drawEnvelopeSign(p);
        break;
    case ReportSign::Euro: {
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        QPainterPath arc;
        arc.arcMoveTo(QRectF(5, 4, 16, 16), 50);
        // Angles run counter-clockwise from three o'clock: from 50 through 260 degrees the arc
        // ends at 310, which leaves a 100 degree gap on the right.
        arc.arcTo(QRectF(5, 4, 16, 16), 50, 260);
        p.drawPath(arc);
        p.drawLine(QPointF(3.5, 10), QPointF(13, 10));
        p.drawLine(QPointF(3.5, 14), QPointF(13, 14));
        break;
    }
    }
}

// The filled circles with a cut-out mark are the nautical set's.
std::optional<NauticalIcon> reportNauticalSign(ReportSign sign)
{
    if (sign == ReportSign::Exclamation)
        return NauticalIcon::ErrorCircle;
    if (sign == ReportSign::CheckCircle)
        return NauticalIcon::CheckCircle;
    return std::nullopt;
}

} // namespace

QPixmap reportSignPixmap(ReportSign sign, int size, const QColor& colour, qreal devicePixelRatio)
{
    // The shared signs must be taken first, as drawReportSign leaves the painter untouched for
    // them.
    if (const std::optional<NauticalIcon> shared = reportNauticalSign(sign))
        return nauticalPixmap(*shared, size, colour, devicePixelRatio);
    return gridSignPixmap(size, devicePixelRatio, [&](QPainter& p) { drawReportSign(p, sign, colour); });
}

QIcon reportSignIcon(ReportSign sign, int size, const QColor& colour)
{
    if (const std::optional<NauticalIcon> shared = reportNauticalSign(sign))
        return nauticalIcon(*shared, size, colour);
    // Captured by value, so the painting function holds no reference to this call's parameters.
    return gridSignIcon(size, [=](QPainter& p) { drawReportSign(p, sign, colour); });
}

} // namespace pelorin
