/*
 * Draws the decorative shapes with vector paths. The waves and the toolbar outline are given in
 * fractions of the target rectangle, so they stretch with it, while the sailboat keeps its
 * proportions through one common scale. The wave painters share one pattern: build an open top
 * edge, then close it along the rectangle and fill it with a translucent colour. Functions that
 * change the painter's pen, brush or transform save and restore its state.
 */
#include "app/dashboard/dashboard_drawings.h"

#include <QPainter>
#include <algorithm>

namespace pelorin::dashboard_drawings {

namespace {

// Maps fractions to painter coordinates, with (0, 0) at the top left and y growing downwards. In a
// rectangle that starts at 10 and is 200 wide, x = 0.5 gives 110.
QPointF drawingsAt(const QRectF& rect, qreal x, qreal y)
{
    return {rect.left() + x * rect.width(), rect.top() + y * rect.height()};
}

// Closes a wave whose top edge is path: down the right side, along the bottom, up the left.
void drawingsFillWave(QPainter& painter, QPainterPath path, const QRectF& rect, QRgb colour)
{
    // The path is a copy, so the caller's edge stays open and can still be stroked as a single
    // line.
    path.lineTo(rect.bottomRight());
    path.lineTo(rect.bottomLeft());
    path.closeSubpath();
    // The colours carry their opacity in the top byte. Building the colour straight from the
    // number would drop it and paint the waves opaque.
    painter.fillPath(path, QColor::fromRgba(colour));
}

// A top edge of two cubic curves meeting at (mx, my).
struct DrawingsCubicEdge {
    // The values stand in the order the curve runs, left to right, and are filled by position. The
    // ends need no x, as they lie on the left and right sides.
    qreal y0, c1x, c1y, c2x, c2y, mx, my, c3x, c3y, c4x, c4y, y1;
};

QPainterPath drawingsEdge(const QRectF& r, const DrawingsCubicEdge& e)
{
    QPainterPath path(drawingsAt(r, 0, e.y0));
    path.cubicTo(drawingsAt(r, e.c1x, e.c1y), drawingsAt(r, e.c2x, e.c2y), drawingsAt(r, e.mx, e.my));
    path.cubicTo(drawingsAt(r, e.c3x, e.c3y), drawingsAt(r, e.c4x, e.c4y), drawingsAt(r, 1, e.y1));
    return path;
}

} // namespace

// The bottom edge runs from right to left, so x falls from 1 to 0. Its points and control points
// lie between 0.78 and 0.99 of the height, which keeps the curve within the rectangle.
QPainterPath wavyToolbarPath(const QRectF& r)
{
    QPainterPath path(r.topLeft());
    path.lineTo(r.topRight());
    path.lineTo(drawingsAt(r, 1, 0.86));
    path.cubicTo(drawingsAt(r, 0.82, 0.99), drawingsAt(r, 0.70, 0.78), drawingsAt(r, 0.51, 0.87));
    path.cubicTo(drawingsAt(r, 0.31, 0.99), drawingsAt(r, 0.17, 0.78), drawingsAt(r, 0, 0.85));
    path.closeSubpath();
    return path;
}

void paintNavigationBarWaves(QPainter& painter, const QRectF& r)
{
    const QPainterPath first = drawingsEdge(r,
                                            {0.79, 0.18, 0.64, 0.34, 0.94, 0.53, 0.81, 0.72, 0.67, 0.86, 0.92, 0.77});
    drawingsFillWave(painter, first, r, 0x3555D6DC);
    drawingsFillWave(painter, drawingsEdge(r, {0.89, 0.20, 0.77, 0.33, 0.98, 0.54, 0.89, 0.72, 0.77, 0.88, 0.97, 0.85}),
                     r, 0x2752C3D2);
    painter.save();
    // Painting an open path with a brush set would fill it as well, and the line is meant to
    // follow the first wave's top edge alone. It comes after both fills so that the second wave
    // does not tint it.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(0xB5D8F5F0), 1.2));
    painter.drawPath(first);
    painter.restore();
}

void paintCardWaves(QPainter& painter, const QRectF& r)
{
    struct Wave {
        QRgb colour;
        qreal base, amplitude;
    };
    // Each wave is filled down to the bottom, so the layers overlap and the colour grows denser
    // towards it. For the first, base 0.70 and amplitude 0.08 put the control points at 0.62 and
    // 0.78 and the right end at 0.70 - 0.35 * 0.08 = 0.672.
    for (const Wave& wave :
         {Wave{0x3365D5E3, 0.70, 0.08}, Wave{0x3048C1D1, 0.82, 0.06}, Wave{0x2451DAE0, 0.91, 0.04}}) {
        const qreal b = wave.base, a = wave.amplitude;
        QPainterPath path(drawingsAt(r, 0, b));
        path.cubicTo(drawingsAt(r, 0.24, b - a), drawingsAt(r, 0.38, b + a), drawingsAt(r, 0.62, b));
        path.cubicTo(drawingsAt(r, 0.80, b + a), drawingsAt(r, 0.92, b - a), drawingsAt(r, 1, b - 0.35 * a));
        drawingsFillWave(painter, path, r, wave.colour);
    }
}

void paintFinanceHeroWaves(QPainter& painter, const QRectF& r)
{
    struct Wave {
        QRgb colour;
        qreal start, control1, control2, end;
    };
    for (const Wave& wave : {Wave{0x4456DDE2, 0.64, 0.48, 0.75, 0.58}, Wave{0x3355C8D7, 0.76, 0.62, 0.88, 0.70},
                             Wave{0x225CB5CF, 0.88, 0.72, 0.98, 0.82}}) {
        // The two curves meet in the middle, halfway between start and first control height: for
        // the first wave (0.64 + 0.48) / 2 = 0.56.
        QPainterPath path(drawingsAt(r, 0, wave.start));
        path.quadTo(drawingsAt(r, 0.24, wave.control1), drawingsAt(r, 0.5, (wave.start + wave.control1) / 2));
        path.quadTo(drawingsAt(r, 0.76, wave.control2), drawingsAt(r, 1, wave.end));
        drawingsFillWave(painter, path, r, wave.colour);
    }
}

void paintFinanceSailboat(QPainter& painter, const QRectF& r)
{
    // Drawn in a design space of 380 by 210, bound by whichever side is tighter.
    const qreal k = std::min(r.width() / 380.0, r.height() / 210.0);
    painter.save();
    // Moves the origin to the boat, 104 design units from the right edge and 53% down, before
    // scaling. In an area of 760 by 210 the height limits the scale to 1, so the boat keeps its
    // size and stands at x = 656 instead of being stretched.
    painter.translate(r.left() + r.width() - 104 * k, r.top() + 0.53 * r.height());
    painter.scale(k, k);
    painter.setPen(Qt::NoPen);
    const auto triangle = [&painter](QPointF a, QPointF b, QPointF c, QRgb colour) {
        QPainterPath path(a);
        path.lineTo(b);
        path.lineTo(c);
        path.closeSubpath();
        painter.fillPath(path, QColor::fromRgba(colour));
    };
    triangle({0, -65}, {0, 12}, {-47, 12}, 0x669CEAF0);
    triangle({9, -52}, {47, 15}, {9, 15}, 0x5578DAE4);
    painter.fillRect(QRectF(QPointF(1, -68), QPointF(3, 28)), QColor::fromRgba(0x88C6F5F5));
    // A curve passes halfway between its control point and the middle of its ends, so the top edge
    // sags to 32 and the bottom to 48: the hull is 16 units deep at the centre.
    QPainterPath hull(QPointF(-56, 25));
    hull.quadTo(QPointF(0, 39), QPointF(58, 25));
    hull.lineTo(43, 42);
    hull.quadTo(QPointF(0, 54), QPointF(-43, 42));
    hull.closeSubpath();
    painter.fillPath(hull, QColor::fromRgba(0x669CEAF0));
    // The painter is scaled at this point, so the line width of 3 grows and shrinks with the
    // picture.
    QPen gullPen(QColor::fromRgba(0x88BCECF2), 3);
    gullPen.setCapStyle(Qt::RoundCap);
    painter.setPen(gullPen);
    painter.setBrush(Qt::NoBrush);
    // Each pair is the point where two wing strokes meet. The first bird runs from (-125, -55)
    // through (-112, -58) to (-98, -56).
    for (const QPointF gull : {QPointF(-112, -58), QPointF(-85, -38)}) {
        const qreal x = gull.x(), y = gull.y();
        QPainterPath stroke(QPointF(x - 13, y + 3));
        stroke.quadTo(QPointF(x - 5, y - 7), QPointF(x, y));
        stroke.quadTo(QPointF(x + 7, y - 7), QPointF(x + 14, y + 2));
        painter.drawPath(stroke);
    }
    painter.restore();
}

} // namespace pelorin::dashboard_drawings
