#pragma once

#include "app/account/cloud_user.h"
#include "app/core/json_value.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace pelorin {

// The board's app bar title for its mode.
QString communityBoardTitle(bool jobsMode, std::optional<bool> seekingWork, const QString& language);

// The community events the board counts and lists (new jobs, members seeking work, new posts,
// interest in the user's posts), in the server's order.
std::vector<JsonValue> communityBoardEvents(const std::vector<JsonValue>& events);
// Events whose read is not exactly true.
int unreadCommunityEvents(const std::vector<JsonValue>& events);

// A post's labelled body fields in the order of their first line (a repeated label takes its
// later value), then the description under "Περιγραφή", always last.
using WorkProfileFields = std::vector<std::pair<QString, QString>>;
WorkProfileFields workProfileFields(const JsonValue& post);

// The signed-in user's photo address: the account's own, else the first of its Google entries.
QString ownPhotoAddress(const std::optional<CloudUser>& user);

// What a published card shows. Every text is another user's and is shown as plain text.
struct PublishedCardContent {
    QString category;
    QString title;
    // Jobs mode and a member seeking work: specialty and area in place of the body.
    bool shortProfile = false;
    QString specialty;
    QString area;
    QString body;
    QString author;
    // An "https://" address to load, else empty (the person icon).
    QString avatarAddress;

    bool operator==(const PublishedCardContent&) const = default;
};

// shortProfile: the board is in jobs mode and the post is a member's seeking work.
PublishedCardContent publishedCardContent(const JsonValue& post, bool shortProfile, const QString& ownPhoto,
                                          const QString& language);

struct DraftCardContent {
    QString category;
    QString title;
    QString body;

    bool operator==(const DraftCardContent&) const = default;
};

DraftCardContent draftCardContent(const JsonValue& draft, const QString& language);

} // namespace pelorin
