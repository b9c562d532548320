/*
 * Draws the action and state signs in coordinates of a 24-unit square, mostly as lines, arcs and
 * open polylines stroked with the pen the caller has set. Dots inside a sign are filled in the
 * pen's colour, and only the three-dot menu sign takes a colour of its own, restoring the painter
 * afterwards.
 */
#include "app/ui/shared_signs.h"

#include "app/ui/sign_grid.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

// Filling the path directly leaves the painter's brush alone and adds no stroke to the radius.
void fillPenDot(QPainter& painter, QPointF centre, qreal radius)
{
    QPainterPath dot;
    dot.addEllipse(centre, radius, radius);
    painter.fillPath(dot, painter.pen().color());
}

} // namespace

void drawAddSign(QPainter& painter)
{
    painter.drawLine(QPointF(12, 5), QPointF(12, 19));
    painter.drawLine(QPointF(5, 12), QPointF(19, 12));
}

void drawDeleteSign(QPainter& painter)
{
    painter.drawPath(polylinePath({{6, 7}, {7, 20.5}, {17, 20.5}, {18, 7}}));
    painter.drawLine(QPointF(4, 7), QPointF(20, 7));
    // The lid's handle stands on the lid line at y = 7, where the bin's sides also end.
    painter.drawPath(polylinePath({{9, 7}, {9.5, 3.5}, {14.5, 3.5}, {15, 7}}));
    painter.drawLine(QPointF(10.5, 10.5), QPointF(10.5, 17));
    painter.drawLine(QPointF(13.5, 10.5), QPointF(13.5, 17));
}

void drawEditSign(QPainter& painter)
{
    painter.drawPath(polygonPath({{4, 20}, {5, 15.5}, {15.5, 5}, {19, 8.5}, {8.5, 19}}));
    // Both ends lie on the pencil's long edges, and the line runs parallel to its blunt end.
    painter.drawLine(QPointF(13, 7.5), QPointF(16.5, 11));
}

void drawSearchSign(QPainter& painter)
{
    painter.drawEllipse(QRectF(4, 4, 11, 11));
    // The lens has its centre at 9.5 and radius 5.5, so its rim crosses the diagonal near 13.4 and
    // the handle begins just outside it.
    painter.drawLine(QPointF(13.5, 13.5), QPointF(20, 20));
}

void drawCloseSign(QPainter& painter)
{
    painter.drawLine(QPointF(6, 6), QPointF(18, 18));
    painter.drawLine(QPointF(18, 6), QPointF(6, 18));
}

// Each case is the same chevron, 12 across and 6 deep, turned about the centre (12, 12).
void drawChevronSign(QPainter& painter, Qt::ArrowType direction)
{
    switch (direction) {
    case Qt::UpArrow:
        painter.drawPath(polylinePath({{6, 15}, {12, 9}, {18, 15}}));
        break;
    case Qt::DownArrow:
        painter.drawPath(polylinePath({{6, 9}, {12, 15}, {18, 9}}));
        break;
    case Qt::LeftArrow:
        painter.drawPath(polylinePath({{15, 6}, {9, 12}, {15, 18}}));
        break;
    case Qt::RightArrow:
    case Qt::NoArrow:
        painter.drawPath(polylinePath({{9, 6}, {15, 12}, {9, 18}}));
        break;
    }
}

void drawSaveSign(QPainter& painter)
{
    painter.drawPath(polygonPath({{4, 4}, {17, 4}, {20, 7}, {20, 20}, {4, 20}}));
    painter.drawRect(QRectF(8, 4, 7, 5));
    painter.drawRect(QRectF(7.5, 13, 9, 7));
}

// Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arc covers 300
// degrees from 60, leaving a gap between one and three o'clock.
void drawRefreshSign(QPainter& painter)
{
    // Most of a circle with the arrow head at its open end.
    painter.drawArc(QRectF(5, 5, 14, 14), 60 * 16, 300 * 16);
    painter.drawPath(polylinePath({{15, 3.5}, {16.5, 6.9}, {13, 8.2}}));
}

void drawHistorySign(QPainter& painter)
{
    // A negative span runs clockwise: from 200 degrees to -110, which leaves a gap of 50 degrees
    // at the lower left, below the arrow head.
    painter.drawArc(QRectF(4, 3.5, 17, 17), 200 * 16, -310 * 16);
    painter.drawPath(polylinePath({{2.5, 9}, {4.3, 12.5}, {7.5, 10}}));
    painter.drawPath(polylinePath({{12.5, 8}, {12.5, 12.5}, {15.5, 14.5}}));
}

void drawSwapArrowsSign(QPainter& painter)
{
    painter.drawLine(QPointF(4, 8), QPointF(19, 8));
    painter.drawPath(polylinePath({{15, 4}, {19, 8}, {15, 12}}));
    painter.drawLine(QPointF(20, 16), QPointF(5, 16));
    painter.drawPath(polylinePath({{9, 12}, {5, 16}, {9, 20}}));
}

void drawOpenInNewSign(QPainter& painter)
{
    // The frame stays open at the upper right, where the arrow passes out.
    painter.drawPath(polylinePath({{11, 4.5}, {4.5, 4.5}, {4.5, 19.5}, {19.5, 19.5}, {19.5, 13}}));
    painter.drawLine(QPointF(10.5, 13.5), QPointF(19.5, 4.5));
    painter.drawPath(polylinePath({{13.5, 4.5}, {19.5, 4.5}, {19.5, 10.5}}));
}

void drawLinkSign(QPainter& painter, bool broken)
{
    painter.drawArc(QRectF(2, 8, 10, 8), 90 * 16, 180 * 16);
    painter.drawLine(QPointF(7, 8), QPointF(9.5, 8));
    painter.drawLine(QPointF(7, 16), QPointF(9.5, 16));
    // Starting at -90 degrees gives the right half of its ellipse, as 90 gives the left half
    // above; the straight pieces stop at 9.5 and 14.5 to keep the two links apart.
    painter.drawArc(QRectF(12, 8, 10, 8), -90 * 16, 180 * 16);
    painter.drawLine(QPointF(14.5, 8), QPointF(17, 8));
    painter.drawLine(QPointF(14.5, 16), QPointF(17, 16));
    // The stroke takes the place of the joining bar, so a broken link never shows both.
    if (broken)
        painter.drawLine(QPointF(4, 3), QPointF(20, 21));
    else
        painter.drawLine(QPointF(8, 12), QPointF(16, 12));
}

void drawMoreDotsSign(QPainter& painter, const QColor& colour)
{
    painter.save();
    // Without a pen the dots keep their diameter of 4 whatever line width the caller uses.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (const qreal y : {5.0, 12.0, 19.0})
        painter.drawEllipse(QPointF(12, y), 2, 2);
    painter.restore();
}

void drawInfoSign(QPainter& painter)
{
    painter.drawEllipse(QPointF(12, 12), 9, 9);
    painter.drawLine(QPointF(12, 11), QPointF(12, 16.5));
    fillPenDot(painter, QPointF(12, 7.8), 1.2);
}

void drawWarningSign(QPainter& painter)
{
    painter.drawPath(polygonPath({{12, 3.5}, {21.5, 20}, {2.5, 20}}));
    painter.drawLine(QPointF(12, 9.5), QPointF(12, 14));
    fillPenDot(painter, QPointF(12, 17), 1.2);
}

void drawCheckCircleOutlineSign(QPainter& painter)
{
    painter.drawEllipse(QPointF(12, 12), 9, 9);
    painter.drawPath(polylinePath({{8, 12.5}, {11, 15.5}, {16.5, 9.5}}));
}

void drawCrossedCircleSign(QPainter& painter)
{
    painter.drawEllipse(QPointF(12, 12), 9, 9);
    // The ends lie 6.4 from the centre on both axes, about 9.05 along the diagonal, and so meet
    // the circle of radius 9.
    painter.drawLine(QPointF(5.6, 5.6), QPointF(18.4, 18.4));
}

} // namespace pelorin
