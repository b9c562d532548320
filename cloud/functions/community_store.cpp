#include "cloud/functions/community_store.h"

#include "app/store/transaction.h"
#include "cloud/callable_error.h"
#include "cloud/standins/vendor_http.h"

namespace pelorin::cloud {

void createCommunityTables(Database& db)
{
    db.executeScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS community_posts ("
        " id TEXT PRIMARY KEY, author_uid TEXT NOT NULL, request_id TEXT NOT NULL, category TEXT NOT NULL,"
        " specialty TEXT NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL, status TEXT NOT NULL,"
        " created_ms INTEGER NOT NULL, updated_ms INTEGER NOT NULL, UNIQUE (author_uid, request_id));"
        "CREATE INDEX IF NOT EXISTS community_posts_feed ON community_posts (status, created_ms);"
        "CREATE INDEX IF NOT EXISTS community_posts_author ON community_posts (author_uid, created_ms);"
        "CREATE TABLE IF NOT EXISTS community_members (uid TEXT PRIMARY KEY, first_served_ms INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS community_blocks ("
        " blocker_uid TEXT NOT NULL, blocked_uid TEXT NOT NULL, created_ms INTEGER NOT NULL,"
        " PRIMARY KEY (blocker_uid, blocked_uid));"
        "CREATE TABLE IF NOT EXISTS community_reports ("
        " post_id TEXT NOT NULL, reporter_uid TEXT NOT NULL, reason TEXT NOT NULL, created_ms INTEGER NOT NULL,"
        " resolution TEXT, resolved_ms INTEGER, PRIMARY KEY (post_id, reporter_uid));"
        "CREATE INDEX IF NOT EXISTS community_reports_open ON community_reports (resolution, post_id);"
        "CREATE TABLE IF NOT EXISTS community_interests ("
        " post_id TEXT NOT NULL, member_uid TEXT NOT NULL, name TEXT NOT NULL, phone TEXT, email TEXT, cv TEXT,"
        " pdf_name TEXT, pdf_bytes BLOB, created_ms INTEGER NOT NULL, updated_ms INTEGER NOT NULL,"
        " PRIMARY KEY (post_id, member_uid));"
        // Events addressed to one member (an interest in their post); a new post's events are
        // read from the posts themselves, so storage grows with posts, not posts × members.
        "CREATE TABLE IF NOT EXISTS community_events ("
        " id TEXT PRIMARY KEY, recipient_uid TEXT NOT NULL, type TEXT NOT NULL, post_id TEXT, post_title TEXT,"
        " interest_uid TEXT, read INTEGER NOT NULL DEFAULT 0, created_ms INTEGER NOT NULL);"
        "CREATE INDEX IF NOT EXISTS community_events_recipient ON community_events (recipient_uid, created_ms);"
        // The new-post events a member has marked read.
        "CREATE TABLE IF NOT EXISTS community_post_reads ("
        " uid TEXT NOT NULL, post_id TEXT NOT NULL, PRIMARY KEY (uid, post_id)) WITHOUT ROWID;"));
    // A file written when every new post was copied to every member: keep what was read, drop
    // the copies, which the posts now give.
    Transaction upgrade(db);
    upgrade.database().execute(QStringLiteral(
        "INSERT OR IGNORE INTO community_post_reads (uid, post_id) SELECT recipient_uid, post_id FROM community_events"
        " WHERE type IN ('newJob', 'newListing', 'newCandidate') AND read <> 0 AND post_id IS NOT NULL"));
    upgrade.database().execute(QStringLiteral("DELETE FROM community_events WHERE type IN ('newJob', 'newListing', 'newCandidate')"));
    upgrade.commit();
}

std::optional<CommunityPostRecord> findCommunityPost(Database& db, const QString& postId)
{
    const Rows rows = db.query(QStringLiteral("SELECT id, author_uid, title, status FROM community_posts WHERE id = ?"), {postId});
    if (rows.empty())
        return std::nullopt;
    const Row& row = rows.front();
    return CommunityPostRecord{row["id"].toText(), row["author_uid"].toText(), row["title"].toText(), row["status"].toText()};
}

CommunityPostRecord requirePublishedCommunityPost(Database& db, const QString& postId)
{
    const std::optional<CommunityPostRecord> post = findCommunityPost(db, postId);
    if (!post || !post->isPublished())
        throw CallableError(CallableStatus::NotFound, "Post not found.");
    return *post;
}

void noteCommunityMember(Database& db, const QString& uid)
{
    // Most calls come from known members: a read spares them a write.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM community_members WHERE uid = ?"), {uid}).isNull())
        return;
    db.execute(QStringLiteral("INSERT OR IGNORE INTO community_members (uid, first_served_ms) VALUES (?, ?)"),
        {uid, vendor::nowMs()});
}

bool isCommunityBlocked(Database& db, const QString& blockerUid, const QString& blockedUid)
{
    return !db.scalar(QStringLiteral("SELECT 1 FROM community_blocks WHERE blocker_uid = ? AND blocked_uid = ?"),
                  {blockerUid, blockedUid})
                .isNull();
}

void addCommunityEvent(Database& db, const QString& recipientUid, const char* type, const QString& postId,
    const QString& postTitle, const QString& interestUid, qint64 nowMs)
{
    db.execute(QStringLiteral("INSERT INTO community_events (id, recipient_uid, type, post_id, post_title, interest_uid, created_ms)"
                              " VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {newCommunityId(), recipientUid, QString::fromLatin1(type), postId, postTitle,
            interestUid.isEmpty() ? SqlValue() : SqlValue(interestUid), nowMs});
}

std::string communityUtf8(const SqlValue& value)
{
    if (const std::optional<QByteArrayView> bytes = value.utf8IfHeld())
        return std::string(bytes->data(), size_t(bytes->size()));
    return value.toText().toStdString();
}

QString newCommunityId()
{
    return QString::fromStdString(vendor::randomBase64Url(15));
}

} // namespace pelorin::cloud
