/*
 * Decides which community events belong in the notification centre, which of them are unread, and
 * how one is worded as a tile. The raw type text is read in one place, listingType(), and both the
 * filter and the tile build on it.
 */
#include "app/dashboard/notification_listings.h"

#include "app/account/current_user.h"
#include "app/community/marine_community_service.h"
#include "app/core/texts.h"

namespace pelorin {

namespace {

QString listingType(const JsonValue& event)
{
    const JsonValue type = event.value(QStringLiteral("type"));
    // A missing or non-string type becomes an empty string, which matches none of the listed
    // types.
    return type.isString() ? type.toString() : QString();
}

} // namespace

bool isListedNotification(const JsonValue& event)
{
    const QString type = listingType(event);
    return type == QLatin1String("interest") || type == QLatin1String("newJob") || type == QLatin1String("newListing")
        || type == QLatin1String("newCandidate");
}

bool isUnreadNotification(const JsonValue& event)
{
    const JsonValue read = event.value(QStringLiteral("read"));
    // Only a boolean true counts as read; a missing flag or the text "true" leaves the event
    // unread.
    return !(read.isBool() && read.toBool());
}

QCoro::Task<std::vector<JsonValue>> loadListedNotifications()
{
    // Without a uid the service is not asked at all.
    if (CurrentUser::instance().uid().isEmpty())
        co_return std::vector<JsonValue>{};
    QCoro::Task<std::vector<JsonValue>> fetching = MarineCommunityService::instance().notifications();
    std::vector<JsonValue> events = co_await std::move(fetching);
    std::vector<JsonValue> listed;
    for (JsonValue& event : events) {
        if (isListedNotification(event))
            listed.push_back(std::move(event));
    }
    co_return listed;
}

ListingTile listingTile(const JsonValue& event, const QString& language)
{
    ListingTile tile;
    tile.unread = isUnreadNotification(event);
    const QString type = listingType(event);
    if (type == QLatin1String("newJob")) {
        tile.title = pickText(language, "Νέα θέση εργασίας", "New job listing");
        tile.sign = ListingSign::Work;
    } else if (type == QLatin1String("newCandidate")) {
        tile.title = pickText(language, "Νέο μέλος αναζητά εργασία", "New member seeking work");
        tile.sign = ListingSign::PersonSearch;
    } else if (type == QLatin1String("interest")) {
        tile.title = pickText(language, "Νέο ενδιαφέρον για αγγελία", "New listing interest");
        // Relies on tile.unread having been set above; unread interest gets the sign with the
        // plus.
        tile.sign = tile.unread ? ListingSign::PersonAdd : ListingSign::Person;
    } else {
        // Takes newListing and also any type not named above, so the tile has a title in every
        // case.
        tile.title = pickText(language, "Νέα δημοσίευση", "New community post");
        tile.sign = ListingSign::Forum;
    }
    const JsonValue postTitle = event.value(QStringLiteral("postTitle"));
    // Trimming serves the test alone: a title of blanks gets the fallback text, while " Deckhand "
    // is shown with its spaces.
    tile.subtitle = postTitle.isString() && !postTitle.toString().trimmed().isEmpty()
        ? postTitle.toString()
        : pickText(language, "Άνοιγμα ενδιαφερομένων", "View interested members");
    return tile;
}

} // namespace pelorin
