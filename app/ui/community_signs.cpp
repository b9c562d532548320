#include "app/ui/community_signs.h"

#include "app/ui/nautical_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

QPainterPath communitySignBubble(const QRectF& box, QPointF tail)
{
    QPainterPath bubble;
    bubble.addRoundedRect(box, 2.5, 2.5);
    QPainterPath point = polygonPath({{box.left() + 3, box.bottom() - 0.5}, tail, {box.left() + 7, box.bottom() - 0.5}});
    return bubble.united(point);
}

void communitySignDraw(QPainter& p, CommunitySign sign, const QColor& colour)
{
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (sign) {
    case CommunitySign::Tools:
        // A screwdriver crossed with a spanner.
        p.drawPath(polylinePath({{5, 5}, {14, 14}}));
        p.drawPath(polylinePath({{14, 14}, {19, 19}}));
        p.drawRoundedRect(QRectF(15.5, 15.5, 4, 4), 1, 1);
        p.drawPath(polylinePath({{19, 5}, {8.5, 15.5}}));
        p.drawEllipse(QRectF(3.5, 14.5, 6, 6));
        return;
    case CommunitySign::Wrench:
        p.drawPath(polylinePath({{6, 18}, {13.5, 10.5}}));
        p.drawArc(QRectF(12, 3.5, 9, 9), 200 * 16, 250 * 16);
        p.drawEllipse(QRectF(4.5, 16.5, 3, 3));
        return;
    case CommunitySign::Sailing:
        p.drawPath(polygonPath({{12, 3}, {12, 16}, {4.5, 16}}));
        p.drawPath(polygonPath({{13.5, 5}, {19.5, 16}, {13.5, 16}}));
        p.drawPath(polylinePath({{3, 18.5}, {21, 18.5}, {18, 21}, {6, 21}, {3, 18.5}}));
        return;
    case CommunitySign::SpeechBubbles:
        p.drawPath(communitySignBubble(QRectF(2.5, 3.5, 13, 9), {4, 15.5}));
        p.drawPath(polylinePath({{17.5, 8}, {21.5, 8}, {21.5, 16.5}, {19, 16.5}, {19.5, 20}, {15.5, 16.5}, {9, 16.5}, {9, 14.5}}));
        return;
    case CommunitySign::Tune:
        for (const qreal y : {6.0, 12.0, 18.0})
            p.drawLine(QPointF(3, y), QPointF(21, y));
        p.setBrush(colour);
        p.drawEllipse(QPointF(15, 6), 2.2, 2.2);
        p.drawEllipse(QPointF(8, 12), 2.2, 2.2);
        p.drawEllipse(QPointF(17, 18), 2.2, 2.2);
        return;
    case CommunitySign::Badge:
        p.drawRoundedRect(QRectF(3, 6, 18, 14), 2, 2);
        p.drawRect(QRectF(10, 3.5, 4, 4));
        p.drawEllipse(QRectF(6, 10, 4.5, 4.5));
        p.drawPath(polylinePath({{5.5, 18}, {11, 18}}));
        p.drawPath(polylinePath({{13.5, 11.5}, {18, 11.5}}));
        p.drawPath(polylinePath({{13.5, 15}, {18, 15}}));
        return;
    case CommunitySign::MapPin: {
        QPainterPath pin(QPointF(12, 21.5));
        pin.cubicTo(QPointF(8, 16.5), QPointF(5, 13), QPointF(5, 9.5));
        pin.cubicTo(QPointF(5, 5.5), QPointF(8, 2.5), QPointF(12, 2.5));
        pin.cubicTo(QPointF(16, 2.5), QPointF(19, 5.5), QPointF(19, 9.5));
        pin.cubicTo(QPointF(19, 13), QPointF(16, 16.5), QPointF(12, 21.5));
        p.drawPath(pin);
        p.drawEllipse(QPointF(12, 9.5), 2.5, 2.5);
        return;
    }
    case CommunitySign::Briefcase:
        p.drawRoundedRect(QRectF(3, 7, 18, 13), 2, 2);
        p.drawPath(polylinePath({{9, 7}, {9, 4.5}, {15, 4.5}, {15, 7}}));
        p.drawPath(polylinePath({{3, 12.5}, {21, 12.5}}));
        p.drawPath(polylinePath({{11, 12.5}, {11, 14.5}, {13, 14.5}, {13, 12.5}}));
        return;
    case CommunitySign::People:
        p.drawEllipse(QPointF(9, 8), 3, 3);
        p.drawArc(QRectF(3, 14, 12, 10), 0, 180 * 16);
        p.drawEllipse(QPointF(16.5, 9), 2.3, 2.3);
        p.drawArc(QRectF(13, 15, 9, 8), 0, 180 * 16);
        return;
    case CommunitySign::Person:
        p.drawEllipse(QPointF(12, 8), 3.8, 3.8);
        p.drawArc(QRectF(4.5, 14.5, 15, 13), 0, 180 * 16);
        return;
    case CommunitySign::Calendar:
        p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
        p.drawPath(polylinePath({{3.5, 9.5}, {20.5, 9.5}}));
        p.drawPath(polylinePath({{8, 3}, {8, 6.5}}));
        p.drawPath(polylinePath({{16, 3}, {16, 6.5}}));
        return;
    case CommunitySign::Close:
        p.drawPath(polylinePath({{6, 6}, {18, 18}}));
        p.drawPath(polylinePath({{18, 6}, {6, 18}}));
        return;
    case CommunitySign::Search:
        p.drawEllipse(QRectF(4, 4, 11, 11));
        p.drawPath(polylinePath({{13.5, 13.5}, {20, 20}}));
        return;
    case CommunitySign::Reset:
        p.drawArc(QRectF(4.5, 4.5, 15, 15), 100 * 16, 290 * 16);
        p.drawPath(polylinePath({{5, 4.5}, {9.5, 5.5}, {8.5, 10}}));
        return;
    case CommunitySign::Collapse:
        p.drawPath(polylinePath({{6, 15}, {12, 9}, {18, 15}}));
        return;
    }
}

} // namespace

QPixmap communitySignPixmap(CommunitySign sign, int size, const QColor& colour, qreal devicePixelRatio)
{
    return gridSignPixmap(size, devicePixelRatio, [&](QPainter& p) { communitySignDraw(p, sign, colour); });
}

QIcon communitySignIcon(CommunitySign sign, int size, const QColor& colour)
{
    return gridSignIcon(size, [sign, colour](QPainter& p) { communitySignDraw(p, sign, colour); });
}

} // namespace pelorin
