/*
 * Draws a reference sign as a pixmap in a given size and colour. The public function hands a
 * drawing callback to gridSignPixmap, and the callback sets one pen and then picks the strokes for
 * the sign. Some signs are drawn here from coordinates; the others come from shared drawing
 * functions that receive only the painter and so rely on the pen and brush set beforehand.
 */
#include "app/nautical_reference/reference_icons.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

void drawReferenceSign(QPainter& painter, ReferenceSign sign, const QColor& colour)
{
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // There is no default case: a sign added to the enum without a case here leaves the pixmap
    // without strokes.
    switch (sign) {
    case ReferenceSign::LightBulb: {
        QPainterPath bulb;
        bulb.moveTo(9, 17);
        bulb.cubicTo(9, 14, 5, 12.5, 5, 9);
        bulb.cubicTo(5, 5, 8, 2.5, 12, 2.5);
        bulb.cubicTo(16, 2.5, 19, 5, 19, 9);
        bulb.cubicTo(19, 12.5, 15, 14, 15, 17);
        // Closing joins (15, 17) back to (9, 17), which makes the flat base above the two socket
        // lines.
        bulb.closeSubpath();
        painter.drawPath(bulb);
        painter.drawLine(QPointF(9.5, 20), QPointF(14.5, 20));
        painter.drawLine(QPointF(10.5, 22.5), QPointF(13.5, 22.5));
        return;
    }
    case ReferenceSign::Speaker:
        painter.drawPolygon(QPolygonF({{3, 9}, {7, 9}, {12, 4.5}, {12, 19.5}, {7, 15}, {3, 15}}));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
        // Starting at -60 and spanning 120 gives a curve from -60 to +60 degrees, bulging right;
        // this one reaches x = 16 and the next x = 21.
        painter.drawArc(QRectF(10, 7.5, 6, 9), -60 * 16, 120 * 16);
        painter.drawArc(QRectF(9, 4, 12, 16), -60 * 16, 120 * 16);
        return;
    case ReferenceSign::Boat:
        drawSailboatSign(painter);
        return;
    case ReferenceSign::Wind: {
        QPainterPath gusts;
        gusts.moveTo(3, 8);
        // Each moveTo starts a new subpath, so the three gusts share one path without lines
        // joining them.
        gusts.lineTo(14, 8);
        gusts.cubicTo(17, 8, 18, 4, 15, 4);
        gusts.moveTo(3, 12);
        gusts.lineTo(18, 12);
        gusts.cubicTo(22, 12, 22, 7, 19, 7);
        gusts.moveTo(3, 16);
        gusts.lineTo(13, 16);
        gusts.cubicTo(16, 16, 17, 20, 14, 20);
        painter.drawPath(gusts);
        return;
    }
    case ReferenceSign::OpposedArrows:
        drawSwapArrowsSign(painter);
        return;
    case ReferenceSign::Question: {
        painter.drawEllipse(QRectF(2.5, 2.5, 19, 19));
        QPainterPath hook;
        hook.moveTo(9, 9.5);
        hook.cubicTo(9, 6, 15, 6, 15, 9.5);
        hook.cubicTo(15, 12, 12, 12, 12, 14.5);
        painter.drawPath(hook);
        // The brush is set only now so that the dot is filled while the ring and hook stay
        // outlines. With the 2 wide pen the dot's radius is about 0.6 + 1 = 1.6.
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(12, 17.5), 0.6, 0.6);
        return;
    }
    case ReferenceSign::RisingTrend:
        drawRisingTrendSign(painter);
        return;
    case ReferenceSign::Gear:
        drawGearSign(painter);
        return;
    case ReferenceSign::Shield:
        drawVerifiedShieldSign(painter);
        return;
    case ReferenceSign::Search:
        drawSearchSign(painter);
        return;
    case ReferenceSign::Offline: {
        QPainterPath cloud;
        cloud.moveTo(7, 18);
        cloud.cubicTo(3, 18, 3, 12, 7, 12);
        cloud.cubicTo(7.5, 7, 15, 6, 16.5, 10.5);
        cloud.cubicTo(21, 10.5, 21.5, 18, 17, 18);
        cloud.closeSubpath();
        painter.drawPath(cloud);
        painter.drawLine(QPointF(4, 4), QPointF(20, 21));
        return;
    }
    case ReferenceSign::Document:
        drawDocumentSign(painter);
        return;
    case ReferenceSign::Plus:
        drawAddSign(painter);
        return;
    case ReferenceSign::Delete:
        drawDeleteSign(painter);
        return;
    case ReferenceSign::Radio:
        drawRadioSign(painter);
        return;
    case ReferenceSign::Rules:
        // The two pages mirror each other about x = 12: 4 pairs with 20 and 11 with 13, which
        // leaves the gap of the spine.
        painter.drawPath(polygonPath({{4, 4}, {11, 5.5}, {11, 20.5}, {4, 19}}));
        painter.drawPath(polygonPath({{20, 4}, {13, 5.5}, {13, 20.5}, {20, 19}}));
        return;
    }
}

} // namespace

QPixmap referenceSignPixmap(ReferenceSign sign, int size, const QColor& colour, qreal devicePixelRatio)
{
    return gridSignPixmap(size, devicePixelRatio,
                          [sign, colour](QPainter& painter) { drawReferenceSign(painter, sign, colour); });
}

} // namespace pelorin
