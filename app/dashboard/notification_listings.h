#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The community notifications the centre lists and the bell counts: new job listings, members
// seeking work, new posts and interest in the user's posts.
bool isListedNotification(const JsonValue& event);
bool isUnreadNotification(const JsonValue& event);

// The signed-in user's listed notifications in the server's order, read and unread alike;
// empty when nobody is signed in.
QCoro::Task<std::vector<JsonValue>> loadListedNotifications();

enum class ListingSign { Work, PersonSearch, Forum, Person, PersonAdd };

// One tile of the listings: what it says in a language. Post titles come from other users and
// are kept exactly as sent.
struct ListingTile {
    QString title;
    QString subtitle;
    ListingSign sign = ListingSign::Forum;
    bool unread = false;
};

ListingTile listingTile(const JsonValue& event, const QString& language);

} // namespace pelorin
