#pragma once

#include "app/core/json_value.h"

#include <QString>

namespace pelorin {

enum class CommunityNotificationSign { Work, PersonSearch, Discussion, PersonAdded };

// What a tapped row leads to once its event is marked read.
enum class CommunityNotificationTarget {
    Nothing, // no post named
    Publication, // the board focused on the post
    InterestedMembers, // the members interested in the user's own post
};

// One row of the community notifications sheet. The post title is another user's text, kept
// exactly as sent.
struct CommunityNotificationRow {
    QString eventId;
    QString type;
    QString postId;
    CommunityNotificationSign sign = CommunityNotificationSign::Discussion;
    QString title;
    QString subtitle;
    CommunityNotificationTarget target = CommunityNotificationTarget::Nothing;

    bool operator==(const CommunityNotificationRow&) const = default;
};

// An event of the board's four types (interest, newJob, newCandidate, newListing) as its row:
// an interest says whether it was read, the others show the post's title.
CommunityNotificationRow communityNotificationRow(const JsonValue& event, const QString& language);

} // namespace pelorin
