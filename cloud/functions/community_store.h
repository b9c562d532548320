#pragma once

#include "app/store/database.h"

#include <QString>
#include <optional>
#include <string>

namespace pelorin::cloud {

// The community board's rows in the server's file. Posts are never deleted: removal and
// moderation set their status, so a post's publish request keeps naming it.
inline constexpr const char* kCommunityPublished = "published";
inline constexpr const char* kCommunityRemoved = "removed";
inline constexpr const char* kCommunityHidden = "hidden";

struct CommunityPostRecord {
    QString id;
    QString authorUid;
    QString title;
    QString status;

    bool isPublished() const { return status == QLatin1String(kCommunityPublished); }
};

// The post whatever its status; nullopt for an id never given out.
std::optional<CommunityPostRecord> findCommunityPost(Database& db, const QString& postId);
// Throws NOT_FOUND "Post not found." unless the post exists and is published.
CommunityPostRecord requirePublishedCommunityPost(Database& db, const QString& postId);

// Remembers an account the board has served: the posts published from then on notify it.
void noteCommunityMember(Database& db, const QString& uid);
bool isCommunityBlocked(Database& db, const QString& blockerUid, const QString& blockedUid);
// One event for one recipient; the interest uid names the member behind an "interest" event.
void addCommunityEvent(Database& db, const QString& recipientUid, const char* type, const QString& postId,
                       const QString& postTitle, const QString& interestUid, qint64 nowMs);
// A text column's UTF-8 bytes as the answer carries them, without a detour through QString.
std::string communityUtf8(const SqlValue& value);

// A new random id for a post or an event.
QString newCommunityId();

} // namespace pelorin::cloud
