#include "app/nautical_reference/reference_icons.h"

#include "app/ui/nautical_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

void drawReferenceSign(QPainter& painter, ReferenceSign sign, const QColor& colour)
{
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    switch (sign) {
    case ReferenceSign::LightBulb: {
        QPainterPath bulb;
        bulb.moveTo(9, 17);
        bulb.cubicTo(9, 14, 5, 12.5, 5, 9);
        bulb.cubicTo(5, 5, 8, 2.5, 12, 2.5);
        bulb.cubicTo(16, 2.5, 19, 5, 19, 9);
        bulb.cubicTo(19, 12.5, 15, 14, 15, 17);
        bulb.closeSubpath();
        painter.drawPath(bulb);
        painter.drawLine(QPointF(9.5, 20), QPointF(14.5, 20));
        painter.drawLine(QPointF(10.5, 22.5), QPointF(13.5, 22.5));
        return;
    }
    case ReferenceSign::Speaker:
        painter.drawPolygon(QPolygonF({{3, 9}, {7, 9}, {12, 4.5}, {12, 19.5}, {7, 15}, {3, 15}}));
        painter.drawArc(QRectF(10, 7.5, 6, 9), -60 * 16, 120 * 16);
        painter.drawArc(QRectF(9, 4, 12, 16), -60 * 16, 120 * 16);
        return;
    case ReferenceSign::Boat:
        painter.drawPolygon(QPolygonF({{2.5, 15}, {21.5, 15}, {18, 20}, {6, 20}}));
        painter.drawLine(QPointF(12, 15), QPointF(12, 3));
        painter.drawPolygon(QPolygonF({{12, 4}, {18.5, 12}, {12, 12}}));
        return;
    case ReferenceSign::Wind: {
        QPainterPath gusts;
        gusts.moveTo(3, 8);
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
        painter.drawPath(polylinePath({{3, 8}, {19, 8}}));
        painter.drawPath(polylinePath({{15, 4}, {19, 8}, {15, 12}}));
        painter.drawPath(polylinePath({{21, 16}, {5, 16}}));
        painter.drawPath(polylinePath({{9, 12}, {5, 16}, {9, 20}}));
        return;
    case ReferenceSign::Question: {
        painter.drawEllipse(QRectF(2.5, 2.5, 19, 19));
        QPainterPath hook;
        hook.moveTo(9, 9.5);
        hook.cubicTo(9, 6, 15, 6, 15, 9.5);
        hook.cubicTo(15, 12, 12, 12, 12, 14.5);
        painter.drawPath(hook);
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(12, 17.5), 0.6, 0.6);
        return;
    }
    case ReferenceSign::RisingTrend:
        painter.drawPath(polylinePath({{3, 18}, {9, 12}, {13, 16}, {21, 7}}));
        painter.drawPath(polylinePath({{15, 7}, {21, 7}, {21, 13}}));
        return;
    case ReferenceSign::Gear:
        painter.drawEllipse(QPointF(12, 12), 3, 3);
        painter.drawEllipse(QPointF(12, 12), 7, 7);
        for (int i = 0; i < 8; ++i) {
            painter.save();
            painter.translate(12, 12);
            painter.rotate(45.0 * i);
            painter.drawLine(QPointF(0, -7), QPointF(0, -10));
            painter.restore();
        }
        return;
    case ReferenceSign::Shield: {
        QPainterPath shield;
        shield.moveTo(12, 2.5);
        shield.lineTo(20, 5.5);
        shield.cubicTo(20, 13, 17, 18.5, 12, 21.5);
        shield.cubicTo(7, 18.5, 4, 13, 4, 5.5);
        shield.closeSubpath();
        painter.drawPath(shield);
        painter.drawPath(polylinePath({{8.5, 12}, {11, 14.5}, {15.5, 9.5}}));
        return;
    }
    case ReferenceSign::Search:
        painter.drawEllipse(QPointF(10, 10), 6, 6);
        painter.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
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
        painter.drawPath(polygonPath({{6, 2.5}, {14, 2.5}, {19, 7.5}, {19, 21.5}, {6, 21.5}}));
        painter.drawPath(polylinePath({{14, 2.5}, {14, 7.5}, {19, 7.5}}));
        painter.drawLine(QPointF(9, 12), QPointF(16, 12));
        painter.drawLine(QPointF(9, 16), QPointF(16, 16));
        return;
    case ReferenceSign::Plus:
        painter.drawLine(QPointF(12, 5), QPointF(12, 19));
        painter.drawLine(QPointF(5, 12), QPointF(19, 12));
        return;
    case ReferenceSign::Delete:
        painter.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
        painter.drawPath(polylinePath({{9, 6.5}, {9.5, 3.5}, {14.5, 3.5}, {15, 6.5}}));
        painter.drawPath(polygonPath({{6, 6.5}, {18, 6.5}, {17, 21}, {7, 21}}));
        painter.drawLine(QPointF(10.5, 10), QPointF(10.5, 17.5));
        painter.drawLine(QPointF(13.5, 10), QPointF(13.5, 17.5));
        return;
    case ReferenceSign::Radio:
        painter.drawRoundedRect(QRectF(7, 7, 10, 15), 2, 2);
        painter.drawLine(QPointF(9, 7), QPointF(9, 2));
        painter.drawLine(QPointF(9.5, 11), QPointF(14.5, 11));
        painter.drawLine(QPointF(9.5, 14), QPointF(14.5, 14));
        return;
    case ReferenceSign::Rules:
        painter.drawPath(polygonPath({{4, 4}, {11, 5.5}, {11, 20.5}, {4, 19}}));
        painter.drawPath(polygonPath({{20, 4}, {13, 5.5}, {13, 20.5}, {20, 19}}));
        return;
    }
}

} // namespace

QPixmap referenceSignPixmap(ReferenceSign sign, int size, const QColor& colour, qreal devicePixelRatio)
{
    return gridSignPixmap(size, devicePixelRatio, [sign, colour](QPainter& painter) { drawReferenceSign(painter, sign, colour); });
}

} // namespace pelorin
