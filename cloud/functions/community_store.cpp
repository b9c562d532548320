/*
 * Reads and writes the community board's rows through the Database its caller passes in, starting
 * no transaction of its own, so several steps can share one that the caller has opened. Operations
 * that need a visible post go through the published check, which builds on the plain lookup. Ids
 * for new events are drawn here too, so an insert needs nothing from the caller but its content.
 */
#include "cloud/functions/community_store.h"

#include "cloud/callable_error.h"
#include "cloud/server_support.h"

namespace pelorin::cloud {

std::optional<CommunityPostRecord> findCommunityPost(Database& db, const QString& postId)
{
    const Rows rows = db.query(QStringLiteral("SELECT id, author_uid, title, status FROM community_posts WHERE id = ?"),
                               {postId});
    if (rows.empty())
        return std::nullopt;
    const Row& row = rows.front();
    return CommunityPostRecord{row["id"].toText(), row["author_uid"].toText(), row["title"].toText(),
                               row["status"].toText()};
}

CommunityPostRecord requirePublishedCommunityPost(Database& db, const QString& postId)
{
    const std::optional<CommunityPostRecord> post = findCommunityPost(db, postId);
    // A missing post and one that is no longer published give the same error, so the answer does
    // not reveal that a removed or hidden post exists.
    if (!post || !post->isPublished())
        throw CallableError(CallableStatus::NotFound, "Post not found.");
    return *post;
}

void noteCommunityMember(Database& db, const QString& uid)
{
    // Most calls come from known members: a read spares them a write.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM community_members WHERE uid = ?"), {uid}).isNull())
        return;
    // The row may have been added since the read above; OR IGNORE then keeps the stored row and
    // its first time instead of failing on the duplicate.
    db.execute(QStringLiteral("INSERT OR IGNORE INTO community_members (uid, first_served_ms) VALUES (?, ?)"),
               {uid, server::nowMs()});
}

bool isCommunityBlocked(Database& db, const QString& blockerUid, const QString& blockedUid)
{
    // Looks in one direction only: a block by A on B is not found when asked as B on A, so a
    // mutual check needs two calls.
    return !db.scalar(QStringLiteral("SELECT 1 FROM community_blocks WHERE blocker_uid = ? AND blocked_uid = ?"),
                      {blockerUid, blockedUid})
                .isNull();
}

void addCommunityEvent(Database& db, const QString& recipientUid, const char* type, const QString& postId,
                       const QString& postTitle, const QString& interestUid, qint64 nowMs)
{
    // The title is stored in the event itself, as the caller passed it. An empty interest uid is
    // stored as NULL, not as an empty text.
    db.execute(
        QStringLiteral(
            "INSERT INTO community_events (id, recipient_uid, type, post_id, post_title, interest_uid, created_ms)"
            " VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {newCommunityId(), recipientUid, QString::fromLatin1(type), postId, postTitle,
         interestUid.isEmpty() ? SqlValue() : SqlValue(interestUid), nowMs});
}

std::string communityUtf8(const SqlValue& value)
{
    // The length is passed explicitly, so the copy does not stop at a zero byte. Values that hold
    // no UTF-8 bytes take the conversion below.
    if (const std::optional<QByteArrayView> bytes = value.utf8IfHeld())
        return std::string(bytes->data(), size_t(bytes->size()));
    return value.toText().toStdString();
}

QString newCommunityId()
{
    return QString::fromStdString(server::randomBase64Url(15));
}

} // namespace pelorin::cloud
