#pragma once

#include <qcoro/qcorotask.h>

namespace pelorin {

// What waits for the signed-in user in the notification centre: the unread listed community
// notifications plus the pending crew invitations. A failed invitation read counts none; a
// failed community read, or invitations that are not a list, fail the count. Asks the server
// as whoever is signed in; the caller checks that the account stayed the same.
QCoro::Task<int> notificationBadgeCount();

} // namespace pelorin
