#pragma once

#include "app/community/community_notification_rows.h"

#include <QColor>
#include <QPixmap>

namespace pelorin {

// The leading sign of a community notification row, in one colour on the 24 by 24 grid.
QPixmap communityNotificationPixmap(CommunityNotificationSign sign, int size, const QColor& colour,
                                    qreal devicePixelRatio);

} // namespace pelorin
