#include "app/community/community_notification_signs.h"

#include "app/community/community_signs.h"
#include "app/ui/nautical_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

void communityNotificationPerson(QPainter& p)
{
    p.drawEllipse(QPointF(9, 7.5), 3.5, 3.5);
    p.drawArc(QRectF(2, 14, 14, 12), 0, 180 * 16);
}

} // namespace

QPixmap communityNotificationPixmap(CommunityNotificationSign sign, int size, const QColor& colour, qreal devicePixelRatio)
{
    switch (sign) {
    case CommunityNotificationSign::Work:
        return communitySignPixmap(CommunitySign::Briefcase, size, colour, devicePixelRatio);
    case CommunityNotificationSign::Discussion:
        return communitySignPixmap(CommunitySign::SpeechBubbles, size, colour, devicePixelRatio);
    case CommunityNotificationSign::PersonSearch:
    case CommunityNotificationSign::PersonAdded:
        break;
    }
    const bool search = sign == CommunityNotificationSign::PersonSearch;
    return gridSignPixmap(size, devicePixelRatio, [&colour, search](QPainter& p) {
        p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        communityNotificationPerson(p);
        if (search) {
            // A magnifier at the shoulder.
            p.drawEllipse(QPointF(17, 14), 3, 3);
            p.drawLine(QPointF(19.2, 16.2), QPointF(21.5, 18.5));
        } else {
            p.drawLine(QPointF(18, 7), QPointF(18, 13));
            p.drawLine(QPointF(15, 10), QPointF(21, 10));
        }
    });
}

QIcon communityModerationIcon(int size, const QColor& colour)
{
    return gridSignIcon(size, [&colour](QPainter& p) {
        p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath shield;
        shield.moveTo(12, 2.5);
        shield.lineTo(19.5, 5.5);
        shield.cubicTo(19.5, 13, 17, 18.5, 12, 21.5);
        shield.cubicTo(7, 18.5, 4.5, 13, 4.5, 5.5);
        shield.closeSubpath();
        p.drawPath(shield);
        p.drawPath(polylinePath({{8.5, 11.5}, {11, 14}, {15.5, 9}}));
    });
}

} // namespace pelorin
