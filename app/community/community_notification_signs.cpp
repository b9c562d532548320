/*
 * Supplies the leading picture of a notification row. The work and discussion signs come from the
 * shared community signs, while the two person signs are painted here: one common figure with
 * either a magnifier or a plus beside it.
 */
#include "app/community/community_notification_signs.h"

#include "app/ui/community_signs.h"
#include "app/ui/nautical_icons.h"

#include <QPainter>

namespace pelorin {

namespace {

void communityNotificationPerson(QPainter& p)
{
    p.drawEllipse(QPointF(9, 7.5), 3.5, 3.5);
    // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half of the
    // ellipse: the shoulders run from (16, 20) over the top at y 14 down to (2, 20).
    p.drawArc(QRectF(2, 14, 14, 12), 0, 180 * 16);
}

} // namespace

QPixmap communityNotificationPixmap(CommunityNotificationSign sign, int size, const QColor& colour,
                                    qreal devicePixelRatio)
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
    // Work and Discussion have returned by now, so one flag is enough to tell the two person signs
    // apart.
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

} // namespace pelorin
