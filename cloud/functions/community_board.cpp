/*
 * Serves a board of posts: it lists them without the authors the caller has blocked, and lets
 * callers publish, change, remove, block and report. Arguments are read before the store is
 * entered; each change then runs in one transaction, so the checks on a post and the write after
 * them rest on the same state. A refusal thrown inside rolls that transaction back. Removing a
 * post changes its status and keeps the row, which publish relies on to recognise a draft that is
 * sent again.
 */
#include "cloud/functions/community_board.h"

#include "app/store/statement.h"
#include "cloud/callable_error.h"
#include "cloud/functions/community_post_rules.h"
#include "cloud/functions/community_store.h"
#include "cloud/functions/marivo_chat_functions.h"
#include "cloud/server_support.h"

#include <string>
#include <unordered_map>

namespace pelorin::cloud {

namespace {

// What a listed post shows of its author. The phone is empty unless the profile allows it on
// posts.
struct CommunityAuthor {
    std::string name;
    std::string phone;
    std::string photoUrl;
};

// The author's own post; refuses another's post and one that is gone.
CommunityPostRecord requireOwnCommunityPost(Database& db, const VerifiedCaller& caller, const QString& postId)
{
    const CommunityPostRecord post = requirePublishedCommunityPost(db, postId);
    if (post.authorUid != caller.uid)
        throw CallableError(CallableStatus::PermissionDenied, "Only the author may change this post.");
    return post;
}

} // namespace

CommunityBoard::CommunityBoard(CloudStore& store, AccountDirectory& accounts) : m_store(store), m_accounts(accounts)
{
}

Json CommunityBoard::list(const VerifiedCaller& caller)
{
    // The lock is held for the whole walk, so no write through the store's connection can fall
    // between the posts and the profiles read for them.
    return m_store.withDatabase([&](Database& db) {
        // Blocks work one way: the caller stops seeing the authors they blocked, while those
        // authors still see the caller's posts. The id as second sort key keeps posts with the
        // same created_ms in a fixed order.
        Statement feed(
            db,
            QStringLiteral("SELECT p.id, p.category, p.specialty, p.title, p.body, p.author_uid FROM community_posts p"
                           " WHERE p.status = 'published' AND p.author_uid NOT IN"
                           "  (SELECT blocked_uid FROM community_blocks WHERE blocker_uid = ?1)"
                           " ORDER BY p.created_ms DESC, p.id"));
        feed.bind(1, caller.uid);
        const std::string callerUid = caller.uid.toStdString();
        // Read once per author: a board has far fewer authors than posts.
        std::unordered_map<std::string, CommunityAuthor> authors;
        Json posts = Json::array();
        while (feed.step()) {
            std::string authorUid = communityUtf8(feed.column(5));
            auto author = authors.find(authorUid);
            if (author == authors.end()) {
                const QString uid = QString::fromStdString(authorUid);
                const AssistanceProfile profile = storedAssistanceProfile(db, uid);
                const std::optional<AccountRecord> user = m_accounts.findAccount(uid);
                // An author whom the directory does not find gets an empty photo address, and the
                // post is still listed. emplace returns the new entry's iterator, so the code
                // below reads a cached and a new author alike.
                author = authors
                             .emplace(
                                 authorUid,
                                 CommunityAuthor{profile.displayName.toStdString(),
                                                 profile.showPhoneOnPosts ? profile.phone.toStdString() : std::string(),
                                                 user ? user->photoUrl.toStdString() : std::string()})
                             .first;
            }
            Json post = Json::object();
            post["id"] = communityUtf8(feed.column(0));
            post["category"] = communityUtf8(feed.column(1));
            post["specialty"] = communityUtf8(feed.column(2));
            post["title"] = communityUtf8(feed.column(3));
            post["body"] = communityUtf8(feed.column(4));
            post["authorName"] = author->second.name;
            post["authorPhone"] = author->second.phone;
            post["authorPhotoUrl"] = author->second.photoUrl;
            // The author's uid itself is not part of the answer; this flag is what tells callers
            // which posts are their own.
            post["isMine"] = authorUid == callerUid;
            posts.push_back(std::move(post));
        }
        return Json{{"posts", std::move(posts)}};
    });
}

Json CommunityBoard::publish(const VerifiedCaller& caller, const Json& data)
{
    const CommunityDraft draft = communityDraftFrom(data);
    const QString requestId = communityRequestId(data);
    return m_store.inTransaction([&](Database& db) {
        // This lookup comes before the interval check, so that a draft resent within the interval
        // gets its existing post, with created false, and not ResourceExhausted. Only the request
        // id is compared: the same id with a changed text returns the first post unchanged.
        const Rows earlier = db.query(
            QStringLiteral("SELECT id, status FROM community_posts WHERE author_uid = ? AND request_id = ?"),
            {caller.uid, requestId});
        if (!earlier.empty()) {
            // The same draft sent again: its post, unless that post may not come back.
            if (earlier.front()["status"].toText() != QLatin1String(kCommunityPublished))
                throw CallableError(CallableStatus::FailedPrecondition,
                                    "This post was removed and cannot be published again.");
            return Json{{"id", earlier.front()["id"].toText().toStdString()}, {"created", false}};
        }
        const qint64 now = server::nowMs();
        // MAX gives null for an author without posts, who may publish at once. The status is not
        // filtered, so a removed post still counts and removing one does not shorten the wait.
        const SqlValue last = db.scalar(
            QStringLiteral("SELECT MAX(created_ms) FROM community_posts WHERE author_uid = ?"), {caller.uid});
        if (!last.isNull() && now - last.toInt() < kPublishIntervalMs)
            throw CallableError(CallableStatus::ResourceExhausted, "Please wait a minute before publishing again.");
        const QString id = newCommunityId();
        // The request id is stored with the post, since the lookup above finds a repeated draft by
        // it.
        db.execute(
            QStringLiteral("INSERT INTO community_posts (id, author_uid, request_id, category, specialty, title, body,"
                           " status, created_ms, updated_ms) VALUES (?, ?, ?, ?, ?, ?, ?, 'published', ?, ?)"),
            {id, caller.uid, requestId, draft.category, draft.specialty, draft.title, draft.body, now, now});
        return Json{{"id", id.toStdString()}, {"created", true}};
    });
}

Json CommunityBoard::update(const VerifiedCaller& caller, const Json& data)
{
    const QString postId = communityIdArgument(data, "postId");
    const CommunityDraft draft = communityDraftFrom(data);
    m_store.inTransaction([&](Database& db) {
        // Throws before anything is written when the post is gone or belongs to someone else,
        // which is why the UPDATE below can select by id alone.
        requireOwnCommunityPost(db, caller, postId);
        // created_ms is left as it was, so an edited post keeps its place in the list and the edit
        // does not restart the publishing interval.
        db.execute(
            QStringLiteral("UPDATE community_posts SET category = ?, specialty = ?, title = ?, body = ?, updated_ms = ?"
                           " WHERE id = ?"),
            {draft.category, draft.specialty, draft.title, draft.body, server::nowMs(), postId});
    });
    return Json::object();
}

Json CommunityBoard::remove(const VerifiedCaller& caller, const Json& data)
{
    const QString postId = communityIdArgument(data, "postId");
    m_store.inTransaction([&](Database& db) {
        requireOwnCommunityPost(db, caller, postId);
        // The row keeps its request id and created_ms: list leaves the post out, publish refuses
        // the same draft, and the publishing interval still counts from it.
        db.execute(QStringLiteral("UPDATE community_posts SET status = ?, updated_ms = ? WHERE id = ?"),
                   {QString::fromLatin1(kCommunityRemoved), server::nowMs(), postId});
    });
    return Json::object();
}

Json CommunityBoard::block(const VerifiedCaller& caller, const Json& data)
{
    const QString postId = communityIdArgument(data, "postId");
    m_store.inTransaction([&](Database& db) {
        // The author to block is found through the post, because list gives callers no uid. The
        // block then hides all of that author's posts from the caller, later ones included.
        const CommunityPostRecord post = requirePublishedCommunityPost(db, postId);
        if (post.authorUid == caller.uid)
            throw CallableError(CallableStatus::FailedPrecondition, "You cannot block yourself.");
        // OR IGNORE skips a row that would break a uniqueness rule of the table, and the call
        // still succeeds.
        db.execute(
            QStringLiteral(
                "INSERT OR IGNORE INTO community_blocks (blocker_uid, blocked_uid, created_ms) VALUES (?, ?, ?)"),
            {caller.uid, post.authorUid, server::nowMs()});
    });
    return Json::object();
}

Json CommunityBoard::report(const VerifiedCaller& caller, const Json& data)
{
    const QString postId = communityIdArgument(data, "postId");
    const QString reason = communityReason(data);
    m_store.inTransaction([&](Database& db) {
        const CommunityPostRecord post = requirePublishedCommunityPost(db, postId);
        if (post.authorUid == caller.uid)
            throw CallableError(CallableStatus::FailedPrecondition, "You cannot report your own post.");
        // A report that clashes with a stored one is skipped, so the earlier reason stays and the
        // caller gets the same empty answer. The post's status is not touched: a reported post
        // remains listed.
        db.execute(QStringLiteral("INSERT OR IGNORE INTO community_reports (post_id, reporter_uid, reason, created_ms)"
                                  " VALUES (?, ?, ?, ?)"),
                   {postId, caller.uid, reason, server::nowMs()});
    });
    return Json::object();
}

} // namespace pelorin::cloud
