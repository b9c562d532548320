/*
 * Draws pictograms of objects in coordinates of a 24-unit square, so the painter must arrive
 * already scaled, with its pen and brush set. Outlines are stroked with that pen directly, while
 * the small helpers build a path and fill it in the pen's colour without touching the painter's
 * brush. Only the fuel pump changes the painter's state, and it brackets the change with save and
 * restore.
 */
#include "app/ui/shared_signs.h"

#include "app/ui/sign_grid.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace pelorin {

namespace {

// fillPath strokes no outline and takes its colour as an argument, so a shape filled here keeps
// its exact size whatever the pen's width.
void fillInPen(QPainter& painter, const QPainterPath& path)
{
    painter.fillPath(path, painter.pen().color());
}

void fillDot(QPainter& painter, QPointF centre, qreal radius)
{
    QPainterPath dot;
    dot.addEllipse(centre, radius, radius);
    fillInPen(painter, dot);
}

// Both sizes are measured from the centre: arm 3.5 and half 1.1 give bars 7 long and 2.2 thick.
void fillCross(QPainter& painter, QPointF centre, qreal arm, qreal half)
{
    QPainterPath cross;
    cross.addRect(QRectF(centre.x() - half, centre.y() - arm, 2 * half, 2 * arm));
    cross.addRect(QRectF(centre.x() - arm, centre.y() - half, 2 * arm, 2 * half));
    // A path fills by the odd-even rule by default, which would leave the square where the bars
    // cross empty; simplified() merges them into one outline first.
    fillInPen(painter, cross.simplified());
}

// Runs clockwise from the top centre; the left side mirrors the right about x = 12, so a change to
// one needs the same change to the other.
QPainterPath shieldPath()
{
    QPainterPath shield;
    shield.moveTo(12, 2.5);
    shield.lineTo(20, 5.5);
    shield.lineTo(20, 11);
    shield.cubicTo(20, 16, 16.5, 20, 12, 21.5);
    shield.cubicTo(7.5, 20, 4, 16, 4, 11);
    shield.lineTo(4, 5.5);
    shield.closeSubpath();
    return shield;
}

QPainterPath speechBubble(const QRectF& box, QPointF tail)
{
    QPainterPath bubble;
    bubble.addRoundedRect(box, 2.5, 2.5);
    // The tail's base sits 0.5 inside the box, so the two shapes overlap and united() leaves one
    // outline with no line between bubble and tail.
    QPainterPath point = polygonPath(
        {{box.left() + 3, box.bottom() - 0.5}, tail, {box.left() + 7, box.bottom() - 0.5}});
    return bubble.united(point);
}

} // namespace

void drawCalendarSign(QPainter& painter)
{
    painter.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
    painter.drawLine(QPointF(3.5, 9.5), QPointF(20.5, 9.5));
    // The two rings run from 3 to 6.5 and so straddle the top edge at 5.
    painter.drawLine(QPointF(8, 3), QPointF(8, 6.5));
    painter.drawLine(QPointF(16, 3), QPointF(16, 6.5));
    QPainterPath day;
    day.addRect(QRectF(7, 12.5, 4, 4));
    fillInPen(painter, day);
}

void drawClockSign(QPainter& painter)
{
    painter.drawEllipse(QPointF(12, 12), 9, 9);
    // One polyline through the centre joins both hands, which read four o'clock.
    painter.drawPath(polylinePath({{12, 7}, {12, 12}, {15.5, 14}}));
}

// The teeth are circles of radius 1.6 centred 8.2 from the middle, one every 45 degrees. They
// reach from 6.6 to 9.8, which clears the 6.2 ring and stays inside the grid.
void drawGearSign(QPainter& painter)
{
    QPainterPath teeth;
    for (int i = 0; i < 8; ++i) {
        const qreal angle = qDegreesToRadians(45.0 * i);
        teeth.addEllipse(QPointF(12 + 8.2 * qCos(angle), 12 + 8.2 * qSin(angle)), 1.6, 1.6);
    }
    painter.drawEllipse(QPointF(12, 12), 6.2, 6.2);
    painter.drawEllipse(QPointF(12, 12), 2.4, 2.4);
    painter.drawPath(teeth);
}

void drawInventoryBoxSign(QPainter& painter)
{
    painter.drawRect(QRectF(3.5, 4, 17, 5));
    // Left open at the top, because the lid's lower edge at y = 9 already closes the box.
    painter.drawPath(polylinePath({{5, 9}, {5, 20}, {19, 20}, {19, 9}}));
    painter.drawLine(QPointF(10, 13), QPointF(14, 13));
}

void drawReceiptSign(QPainter& painter)
{
    // The lower edge zigzags between 21 and 19.5 to look torn off.
    painter.drawPath(
        polygonPath({{5, 3}, {19, 3}, {19, 21}, {16.5, 19.5}, {14, 21}, {12, 19.5}, {10, 21}, {7.5, 19.5}, {5, 21}}));
    painter.drawLine(QPointF(8.5, 8), QPointF(15.5, 8));
    painter.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
}

void drawEnvelopeSign(QPainter& painter)
{
    painter.drawRoundedRect(QRectF(3, 5.5, 18, 13), 1.5, 1.5);
    // The flap starts half a unit inside the frame, away from its rounded corners.
    painter.drawPath(polylinePath({{3.5, 6.5}, {12, 13}, {20.5, 6.5}}));
}

void drawDocumentSign(QPainter& painter)
{
    painter.drawPath(polygonPath({{6, 2.5}, {14, 2.5}, {19, 7.5}, {19, 21.5}, {6, 21.5}}));
    // Starts and ends on the two ends of the page's cut corner, so the fold meets the outline
    // exactly.
    painter.drawPath(polylinePath({{14, 2.5}, {14, 7.5}, {19, 7.5}}));
    painter.drawLine(QPointF(9, 12), QPointF(16, 12));
    painter.drawLine(QPointF(9, 16), QPointF(16, 16));
}

void drawClipboardSign(QPainter& painter)
{
    painter.drawRoundedRect(QRectF(5, 4, 14, 17), 2, 2);
    // The clip spans 2.5 to 5.5, across the board's top edge at 4.
    painter.drawRoundedRect(QRectF(9, 2.5, 6, 3), 1, 1);
    for (const qreal y : {10.0, 13.5, 17.0})
        painter.drawLine(QPointF(8.5, y), QPointF(15.5, y));
}

void drawCalculatorSign(QPainter& painter)
{
    painter.drawRoundedRect(QRectF(5, 3, 14, 18), 2, 2);
    painter.drawRect(QRectF(8, 6, 8, 3));
    for (const qreal y : {13.0, 17.0}) {
        // Keys 2.2 wide at a spacing of 3 leave 0.8 between neighbours in a row.
        for (const qreal x : {9.0, 12.0, 15.0})
            fillDot(painter, QPointF(x, y), 1.1);
    }
}

void drawBriefcaseSign(QPainter& painter)
{
    painter.drawRoundedRect(QRectF(3, 8, 18, 12), 2, 2);
    // The handle's ends rest on the case's top edge at y = 8.
    painter.drawPath(polylinePath({{9, 8}, {9, 5}, {15, 5}, {15, 8}}));
    painter.drawLine(QPointF(3, 13), QPointF(21, 13));
}

void drawShieldSign(QPainter& painter)
{
    painter.drawPath(shieldPath());
}

void drawVerifiedShieldSign(QPainter& painter)
{
    painter.drawPath(shieldPath());
    painter.drawPath(polylinePath({{8.5, 11.5}, {11, 14}, {15.5, 9}}));
}

// Four curves go from the tip round the head and back. The control points beside each inner joint
// lie in line with it, vertical at the sides and horizontal at the top, which keeps the head
// smooth; only the tip stays sharp.
void drawMapPinSign(QPainter& painter)
{
    QPainterPath pin(QPointF(12, 21.5));
    pin.cubicTo(QPointF(8, 16.5), QPointF(5, 13), QPointF(5, 9.5));
    pin.cubicTo(QPointF(5, 5.5), QPointF(8, 2.5), QPointF(12, 2.5));
    pin.cubicTo(QPointF(16, 2.5), QPointF(19, 5.5), QPointF(19, 9.5));
    pin.cubicTo(QPointF(19, 13), QPointF(16, 16.5), QPointF(12, 21.5));
    painter.drawPath(pin);
    painter.drawEllipse(QPointF(12, 9.5), 2.5, 2.5);
}

void drawCrosshairSign(QPainter& painter)
{
    painter.drawEllipse(QPointF(12, 12), 7, 7);
    fillDot(painter, QPointF(12, 12), 3.2);
    // Each tick's inner end lies 7 from the centre, just on the ring.
    painter.drawLine(QPointF(12, 1.5), QPointF(12, 5));
    painter.drawLine(QPointF(12, 19), QPointF(12, 22.5));
    painter.drawLine(QPointF(1.5, 12), QPointF(5, 12));
    painter.drawLine(QPointF(19, 12), QPointF(22.5, 12));
}

void drawGlobeSign(QPainter& painter)
{
    painter.drawEllipse(QRectF(3, 3, 18, 18));
    painter.drawEllipse(QRectF(8, 3, 8, 18));
    painter.drawLine(QPointF(3, 12), QPointF(21, 12));
    // A circle of radius 9 is about 7.8 wide to each side at 4.5 off its centre, so these lines,
    // 7.5 to each side, end just inside it.
    painter.drawLine(QPointF(4.5, 7.5), QPointF(19.5, 7.5));
    painter.drawLine(QPointF(4.5, 16.5), QPointF(19.5, 16.5));
}

void drawTuneSign(QPainter& painter)
{
    for (const qreal y : {6.0, 12.0, 18.0})
        painter.drawLine(QPointF(3, y), QPointF(21, y));
    fillDot(painter, QPointF(15, 6), 2.2);
    fillDot(painter, QPointF(8, 12), 2.2);
    fillDot(painter, QPointF(17, 18), 2.2);
}

void drawRisingTrendSign(QPainter& painter)
{
    painter.drawPath(polylinePath({{3, 17}, {9, 11}, {13, 15}, {21, 7}}));
    // The arrow head's corner is the trend line's last point, (21, 7); the two must move together.
    painter.drawPath(polylinePath({{15, 7}, {21, 7}, {21, 13}}));
}

void drawDropSign(QPainter& painter)
{
    // The first and last control points coincide with the tip, so the sides leave it at a slant
    // and it stays pointed, while the other joints have aligned control points and are round.
    QPainterPath drop;
    drop.moveTo(12, 3);
    drop.cubicTo(12, 3, 5, 11, 5, 14.5);
    drop.cubicTo(5, 18.5, 8.2, 21, 12, 21);
    drop.cubicTo(15.8, 21, 19, 18.5, 19, 14.5);
    drop.cubicTo(19, 11, 12, 3, 12, 3);
    painter.drawPath(drop);
}

void drawSpeechBubblesSign(QPainter& painter)
{
    painter.drawPath(speechBubble(QRectF(2.5, 3.5, 13, 9), {4, 15.5}));
    // The rear bubble is an open line that begins and ends short of the front one, whose box stops
    // at x = 15.5 and y = 12.5, so nothing has to be erased where it would be hidden.
    painter.drawPath(
        polylinePath({{17.5, 8}, {21.5, 8}, {21.5, 16.5}, {19, 16.5}, {19.5, 20}, {15.5, 16.5}, {9, 16.5}, {9, 14.5}}));
}

void drawRadioSign(QPainter& painter)
{
    painter.drawRoundedRect(QRectF(6, 8, 12, 14), 2, 2);
    painter.drawLine(QPointF(9, 8), QPointF(9, 2));
    painter.drawLine(QPointF(9.5, 12), QPointF(14.5, 12));
    painter.drawEllipse(QPointF(12, 17), 2, 2);
}

void drawMedicalCaseSign(QPainter& painter)
{
    painter.drawRoundedRect(QRectF(2.5, 7, 19, 13.5), 2, 2);
    painter.drawPath(polylinePath({{9, 7}, {9, 4}, {15, 4}, {15, 7}}));
    // The centre's y is the case's own middle: 7 + 13.5 / 2 = 13.75.
    fillCross(painter, {12, 13.75}, 3.5, 1.1);
}

void drawFuelPumpSign(QPainter& painter)
{
    // Read before the pen is replaced, since Qt::NoPen would lose the colour that the body and the
    // hose both need.
    const QColor colour = painter.pen().color();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The pump's body with its window cut out, and its base.
    QPainterPath body;
    body.addRoundedRect(QRectF(4, 3, 10, 17), 1.5, 1.5);
    body.addRect(QRectF(6, 5, 6, 5));
    // The window lies inside both rectangles, so the odd-even rule counts it twice and leaves it
    // unfilled.
    body.setFillRule(Qt::OddEvenFill);
    painter.drawPath(body);
    painter.drawRect(QRectF(3, 19.5, 12, 1.5));
    // The hose and nozzle.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Starts on the body's right edge, x = 14, and ends in the nozzle.
    painter.drawPath(polylinePath({{14, 11}, {17, 11}, {17, 17}, {19.5, 17}, {19.5, 8}, {17, 5}}));
    painter.restore();
}

void drawSailboatSign(QPainter& painter)
{
    painter.drawPath(polygonPath({{2.5, 15.5}, {21.5, 15.5}, {18, 20.5}, {6, 20.5}}));
    // The sails stand 2 apart and 2 above the hull, so their outlines do not run together.
    painter.drawPath(polygonPath({{11, 2.5}, {11, 13.5}, {4, 13.5}}));
    painter.drawPath(polygonPath({{13, 5}, {13, 13.5}, {19, 13.5}}));
}

void drawCarSign(QPainter& painter)
{
    painter.drawPath(polygonPath({{3, 17}, {3, 12}, {6, 6}, {18, 6}, {21, 12}, {21, 17}}));
    painter.drawLine(QPointF(3, 12), QPointF(21, 12));
    // The wheels' centres lie half a unit below the body's lower edge at 17.
    painter.drawEllipse(QPointF(7.5, 17.5), 2, 2);
    painter.drawEllipse(QPointF(16.5, 17.5), 2, 2);
}

void drawPersonSign(QPainter& painter)
{
    painter.drawEllipse(QPointF(12, 8), 4, 4);
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock, so this is the
    // upper half of the ellipse. Its box reaches y = 28, but the shoulders end at 21, inside the
    // grid.
    painter.drawArc(QRectF(4, 14, 16, 14), 0, 180 * 16);
}

void drawGroupSign(QPainter& painter)
{
    painter.drawEllipse(QPointF(8, 8), 3, 3);
    painter.drawEllipse(QPointF(16, 8), 3, 3);
    // The two pairs of shoulders overlap between x = 10 and 14.
    painter.drawArc(QRectF(2, 13, 12, 12), 0, 180 * 16);
    painter.drawArc(QRectF(10, 13, 12, 12), 0, 180 * 16);
}

void drawBankSign(QPainter& painter)
{
    painter.drawPath(polygonPath({{3, 9}, {12, 3}, {21, 9}}));
    for (const qreal x : {6.0, 10.0, 14.0, 18.0})
        painter.drawLine(QPointF(x, 11), QPointF(x, 17));
    painter.drawLine(QPointF(3, 20), QPointF(21, 20));
}

void drawOfficeSign(QPainter& painter)
{
    painter.drawRect(QRectF(3, 7, 8, 14));
    // Shares the edge at x = 11 with the lower block.
    painter.drawRect(QRectF(11, 3, 10, 18));
    for (const qreal y : {7.0, 11.0, 15.0})
        painter.drawLine(QPointF(14, y), QPointF(18, y));
    painter.drawLine(QPointF(5.5, 11), QPointF(8.5, 11));
    painter.drawLine(QPointF(5.5, 15), QPointF(8.5, 15));
}

void drawBusinessSign(QPainter& painter)
{
    painter.drawRect(QRectF(4, 4, 10, 16.5));
    painter.drawRect(QRectF(14, 9, 6, 11.5));
    for (const qreal y : {8.0, 12.0, 16.0}) {
        // A point has no size of its own: the pen's width and cap decide how large and how round
        // the windows look.
        painter.drawPoint(QPointF(7, y));
        painter.drawPoint(QPointF(11, y));
    }
}

} // namespace pelorin
