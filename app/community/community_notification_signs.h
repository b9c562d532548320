#pragma once

#include "app/community/community_notification_rows.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace pelorin {

// The leading sign of a community notification row, in one colour on the 24 by 24 grid.
QPixmap communityNotificationPixmap(CommunityNotificationSign sign, int size, const QColor& colour, qreal devicePixelRatio);
// The board's moderation entry: a shield with a tick.
QIcon communityModerationIcon(int size, const QColor& colour);

} // namespace pelorin
