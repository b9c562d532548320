/*
 * Draws the tile signs of the medical kit as line art and returns them as pixmaps. The public
 * function passes a drawing callback to gridSignPixmap; the callback sets one pen and picks the
 * strokes by sign. Coordinates are in units of a 24 by 24 grid with y growing downwards, so the
 * strokes name no pixel sizes.
 */
#include "app/medical_kit/medical_tile_signs.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

// The arm is half the cross's length and the width is the full thickness of a bar. With centre 12,
// 12, arm 4.5 and width 2.5, the upright bar spans x 10.75 to 13.25 and y 7.5 to 16.5.
// simplified() merges the two bars into one outline; without it the pen would also draw the edges
// where they overlap.
QPainterPath medicalTileCross(qreal centreX, qreal centreY, qreal arm, qreal width)
{
    QPainterPath cross;
    cross.addRect(QRectF(centreX - width / 2, centreY - arm, width, arm * 2));
    cross.addRect(QRectF(centreX - arm, centreY - width / 2, arm * 2, width));
    return cross.simplified();
}

QPainterPath medicalTileHeart()
{
    // The path starts and ends at the lower tip. Two curves climb the left side to the notch at
    // 12, 7.5, and two come down the right side as their mirror about x = 12, so a changed point
    // needs its partner changed too: 4 pairs with 20, 6 with 18.
    QPainterPath heart(QPointF(12, 20));
    heart.cubicTo(QPointF(4, 14), QPointF(2, 10), QPointF(4, 6.5));
    heart.cubicTo(QPointF(6, 3.5), QPointF(10, 4), QPointF(12, 7.5));
    heart.cubicTo(QPointF(14, 4), QPointF(18, 3.5), QPointF(20, 6.5));
    heart.cubicTo(QPointF(22, 10), QPointF(20, 14), QPointF(12, 20));
    return heart;
}

void medicalTileDraw(QPainter& p, MedicalTileSign sign, const QColor& colour)
{
    QPen pen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // There is no default branch: an enumerator added without a case would draw nothing and leave
    // an empty tile.
    switch (sign) {
    case MedicalTileSign::Heart:
        p.drawPath(medicalTileHeart());
        return;
    case MedicalTileSign::Hospital:
        p.drawRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
        p.drawPath(medicalTileCross(12, 12, 4.5, 2.5));
        return;
    case MedicalTileSign::Healing:
        // The origin moves to the grid's centre so the shape can be written around 0, 0 and turned
        // about its middle. restore() undoes both steps for whatever the painter draws next.
        p.save();
        p.translate(12, 12);
        p.rotate(-45);
        p.drawRoundedRect(QRectF(-9, -3.5, 18, 7), 3.5, 3.5);
        p.drawPoint(QPointF(-1, -1));
        p.drawPoint(QPointF(1, 1));
        p.restore();
        return;
    case MedicalTileSign::Psychology:
        p.drawPath(polylinePath({{8, 21}, {8, 17}, {5, 16}, {5, 12}, {4, 11}}));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. This
        // one starts at 200 degrees and runs 240 clockwise, ending at -40.
        p.drawArc(QRectF(4, 3, 15, 14), 200 * 16, -240 * 16);
        p.drawPath(polylinePath({{17, 16}, {16, 21}}));
        return;
    case MedicalTileSign::Emergency:
        p.drawPath(medicalTileCross(12, 12, 8, 5));
        return;
    case MedicalTileSign::Air:
        p.drawPath(polylinePath({{3, 8}, {14, 8}}));
        // Starts at the bottom of the oval, 15, 8, beside the line's end, and curls anticlockwise
        // over the right and the top to the left side. The lowest stroke starts at the top and
        // turns clockwise, so it curls downwards.
        p.drawArc(QRectF(12, 4, 6, 4), 270 * 16, 270 * 16);
        p.drawPath(polylinePath({{3, 12}, {18, 12}}));
        p.drawArc(QRectF(16, 8, 6, 4), 270 * 16, 270 * 16);
        p.drawPath(polylinePath({{3, 16}, {12, 16}}));
        p.drawArc(QRectF(10, 16, 6, 4), 90 * 16, -270 * 16);
        return;
    case MedicalTileSign::Shield:
        drawShieldSign(p);
        return;
    case MedicalTileSign::WaterDrop:
        drawDropSign(p);
        return;
    case MedicalTileSign::LiquidMedication:
        p.drawRect(QRectF(8, 3, 8, 3));
        p.drawRoundedRect(QRectF(6, 6, 12, 15), 2, 2);
        p.drawPath(medicalTileCross(12, 13.5, 3, 1.6));
        return;
    case MedicalTileSign::MedicalServices:
        drawMedicalCaseSign(p);
        return;
    case MedicalTileSign::HeartMonitor:
        p.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
        p.drawPath(polylinePath({{5, 12}, {9, 12}, {11, 8}, {13, 16}, {15, 12}, {19, 12}}));
        return;
    case MedicalTileSign::Vaccines:
        p.save();
        p.translate(12, 12);
        p.rotate(45);
        p.drawRect(QRectF(-2.5, -6, 5, 11));
        p.drawPath(polylinePath({{0, 5}, {0, 10}}));
        p.drawPath(polylinePath({{-4, -6}, {4, -6}}));
        p.drawPath(polylinePath({{0, -6}, {0, -10}}));
        p.restore();
        return;
    case MedicalTileSign::MedicalInformation:
        p.drawRoundedRect(QRectF(3, 6, 18, 14), 2, 2);
        p.drawPath(medicalTileCross(8.5, 13, 2.5, 1.5));
        p.drawPath(polylinePath({{13, 11}, {18, 11}}));
        p.drawPath(polylinePath({{13, 15}, {17, 15}}));
        return;
    case MedicalTileSign::Accessibility:
        p.drawEllipse(QPointF(12, 4.5), 1.8, 1.8);
        p.drawPath(polylinePath({{5, 8.5}, {19, 8.5}}));
        p.drawPath(polylinePath({{12, 8.5}, {12, 14}, {9, 21}}));
        p.drawPath(polylinePath({{12, 14}, {15, 21}}));
        return;
    case MedicalTileSign::Cleaning:
        p.drawPath(polylinePath({{15, 3}, {15, 10}}));
        p.drawPath(polygonPath({{8, 10}, {20, 10}, {20, 13}, {8, 13}}));
        p.drawPath(polylinePath({{9, 13}, {7, 21}, {21, 21}, {19, 13}}));
        p.drawPath(polylinePath({{4, 4}, {4, 6}}));
        p.drawPath(polylinePath({{3, 5}, {5, 5}}));
        return;
    }
}

} // namespace

QPixmap medicalTileSignPixmap(MedicalTileSign sign, int size, const QColor& colour, qreal devicePixelRatio)
{
    // The colour is captured by reference, so the callback must run before this function returns.
    return gridSignPixmap(size, devicePixelRatio, [sign, &colour](QPainter& p) { medicalTileDraw(p, sign, colour); });
}

} // namespace pelorin
