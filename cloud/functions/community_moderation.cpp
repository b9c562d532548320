/*
 * Lets moderators see which posts have open reports and close them, hiding the post if they
 * choose. A report is open while its resolution is NULL; the listing counts only those, and
 * resolving fills the column in, which takes the post off the list. Both calls check the moderator
 * claim before anything else.
 */
#include "cloud/functions/community_moderation.h"

#include "cloud/callable_error.h"
#include "cloud/functions/community_post_rules.h"
#include "cloud/functions/community_store.h"
#include "cloud/server_support.h"

namespace pelorin::cloud {

namespace {

// Called before arguments are read or the store is used, so a caller without the claim cannot
// learn from the error whether a post exists.
void requireCommunityModerator(const VerifiedCaller& caller)
{
    // The administrator claim grants nothing here: moderation is its own right.
    if (!caller.hasTrueClaim(CommunityModeration::kModeratorClaim))
        throw CallableError(CallableStatus::PermissionDenied, "Only community moderators may do this.");
}

} // namespace

CommunityModeration::CommunityModeration(CloudStore& store) : m_store(store)
{
}

Json CommunityModeration::listReports(const VerifiedCaller& caller)
{
    requireCommunityModerator(caller);
    const Rows rows = m_store.withDatabase([](Database& db) {
        // One row per post: with three open reports and one resolved, report_count is 3. last_ms
        // serves the ordering only and is not sent. The post's status is returned, not filtered
        // on, so posts that are no longer published can appear too.
        return db.query(QStringLiteral("SELECT r.post_id, p.title, p.body, COUNT(*) AS report_count, p.status,"
                                       " MAX(r.created_ms) AS last_ms FROM community_reports r"
                                       " JOIN community_posts p ON p.id = r.post_id WHERE r.resolution IS NULL"
                                       " GROUP BY r.post_id ORDER BY last_ms DESC, r.post_id"));
    });
    Json reports = Json::array();
    for (const Row& row : rows) {
        reports.push_back(Json{{"postId", row["post_id"].toText().toStdString()},
                               {"title", row["title"].toText().toStdString()},
                               {"body", row["body"].toText().toStdString()},
                               {"reportCount", row["report_count"].toInt()},
                               {"postStatus", row["status"].toText().toStdString()}});
    }
    return Json{{"reports", std::move(reports)}};
}

Json CommunityModeration::resolveReport(const VerifiedCaller& caller, const Json& data)
{
    requireCommunityModerator(caller);
    const QString postId = communityIdArgument(data, "postId");
    const auto action = data.find("action");
    // A value that is not a text compares unequal to both words, so a number or null is refused
    // here as well.
    if (action == data.end() || (*action != "hide" && *action != "dismiss"))
        throw CallableError(CallableStatus::InvalidArgument, "action must be \"hide\" or \"dismiss\".");
    const bool hide = *action == "hide";
    // One transaction under the store's lock: two moderators resolving the same post meet in turn.
    m_store.inTransaction([&](Database& db) {
        if (!findCommunityPost(db, postId))
            throw CallableError(CallableStatus::NotFound, "Post not found.");
        const qint64 now = server::nowMs();
        // Only open reports are touched, so an earlier resolution and its time stay as they were.
        // The number of rows closed decides whether the post may change.
        const int closed = db.execute(QStringLiteral("UPDATE community_reports SET resolution = ?, resolved_ms = ?"
                                                     " WHERE post_id = ? AND resolution IS NULL"),
                                      {QString::fromLatin1(hide ? "hidden" : "dismissed"), now, postId});
        // If one moderator dismisses two reports and another then asks to hide, the second call
        // closes 0 and the post stays up. The status condition in the update keeps a post that is
        // no longer published from being turned into a hidden one.
        if (closed > 0 && hide)
            db.execute(
                QStringLiteral("UPDATE community_posts SET status = ?, updated_ms = ? WHERE id = ? AND status = ?"),
                {QString::fromLatin1(kCommunityHidden), now, postId, QString::fromLatin1(kCommunityPublished)});
    });
    return Json::object();
}

} // namespace pelorin::cloud
