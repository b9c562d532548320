/*
 * Adds two server answers into one number: community notifications that are both listed and
 * unread, and crew invitations. The reads run one after the other, and an exception from the first
 * ends the coroutine before the invitations are requested.
 */
#include "app/dashboard/notification_badge_count.h"

#include "app/community/marine_community_service.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/crew/crew_access_service.h"
#include "app/dashboard/notification_listings.h"

namespace pelorin {

QCoro::Task<int> notificationBadgeCount()
{
    QCoro::Task<std::vector<JsonValue>> fetching = MarineCommunityService::instance().notifications();
    const std::vector<JsonValue> events = co_await std::move(fetching);
    // Starts as an empty object, so after a failed call the lookup below finds no list and adds
    // nothing.
    JsonValue invitations = JsonValue::object();
    try {
        QCoro::Task<JsonValue> listing = CrewAccessService::instance().call(QStringLiteral("listInvites"));
        invitations = co_await std::move(listing);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Bell: invitations unavailable: ") + errorText(error));
    }
    int count = 0;
    if (const JsonValue* invites = invitations.find(QStringLiteral("invites")); invites && !invites->isNull()) {
        // Stands outside the try block, so this exception reaches the caller instead of being
        // logged like a failed call.
        if (!invites->isArray())
            throw FormatError(QStringLiteral("The crew service answered in an unexpected form."),
                              QStringLiteral("Η υπηρεσία πληρώματος απάντησε σε μη αναμενόμενη μορφή."));
        count = int(invites->size());
    }
    for (const JsonValue& event : events) {
        if (isListedNotification(event) && isUnreadNotification(event))
            ++count;
    }
    co_return count;
}

} // namespace pelorin
