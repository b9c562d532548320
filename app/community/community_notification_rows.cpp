/*
 * Maps one notification event to the sign, texts and tap target of its row.
 * communityNotificationRow reads the ids and type first, settles an interest event in a branch of
 * its own, and lets the remaining types share the subtitle and target at the end. It only computes
 * a value: marking the event read and opening the target are left to the caller.
 */
#include "app/community/community_notification_rows.h"

#include "app/core/texts.h"

namespace pelorin {

namespace {

QString communityNotificationText(const JsonValue& event, const char* key)
{
    const JsonValue* value = event.find(QLatin1String(key));
    return value && value->isString() ? value->toString() : QString();
}

} // namespace

CommunityNotificationRow communityNotificationRow(const JsonValue& event, const QString& language)
{
    CommunityNotificationRow row;
    row.eventId = communityNotificationText(event, "id");
    row.type = communityNotificationText(event, "type");
    row.postId = communityNotificationText(event, "postId");
    const QString postTitle = communityNotificationText(event, "postTitle");
    // Without a post id there is nothing to open, so every type then gets the target Nothing.
    const bool opens = !row.postId.isEmpty();
    if (row.type == QLatin1String("interest")) {
        const JsonValue* read = event.find(QStringLiteral("read"));
        row.sign = CommunityNotificationSign::PersonAdded;
        row.title = pickText(language, "Νέο ενδιαφέρον", "New interest");
        // Only a boolean true counts as read; a missing value or one of another type, such as the
        // text "true", shows "New".
        row.subtitle = read && read->isBool() && read->toBool() ? pickText(language, "Διαβάστηκε", "Read")
                                                                : pickText(language, "Νέο", "New");
        row.target = opens ? CommunityNotificationTarget::InterestedMembers : CommunityNotificationTarget::Nothing;
        return row;
    }
    if (row.type == QLatin1String("newJob")) {
        row.sign = CommunityNotificationSign::Work;
        row.title = pickText(language, "Νέα θέση εργασίας", "New job listing");
    } else if (row.type == QLatin1String("newCandidate")) {
        row.sign = CommunityNotificationSign::PersonSearch;
        row.title = pickText(language, "Νέο μέλος αναζητά εργασία", "New member seeking work");
    } else {
        // newListing lands here, and so does any type not tested above, so an unfamiliar event
        // still gets a usable row.
        row.sign = CommunityNotificationSign::Discussion;
        row.title = pickText(language, "Νέα δημοσίευση", "New community post");
    }
    row.subtitle = postTitle;
    row.target = opens ? CommunityNotificationTarget::Publication : CommunityNotificationTarget::Nothing;
    return row;
}

} // namespace pelorin
