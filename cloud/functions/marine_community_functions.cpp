/*
 * Answers the community board's calls by turning an operation's name into a handler and running it
 * for the verified caller. A call passes through dispatch, which finds the handler, notes the
 * caller as a board member and then runs it; the order matters because notifications compares
 * posts with the moment the board first served the caller. Board, interest and moderation work
 * goes to three helpers built on the same store, while notifications are read and marked here.
 * Interest events are stored rows with their own read flag; new posts' events are derived from the
 * posts, with their reads kept in a separate table.
 */
#include "cloud/functions/marine_community_functions.h"

#include "app/store/statement.h"
#include "cloud/callable_error.h"
#include "cloud/functions/community_post_rules.h"
#include "cloud/functions/community_store.h"

namespace pelorin::cloud {

namespace {

// A NULL column becomes a JSON null rather than an empty text, so the member stays in the event
// and a client can tell an event without a post from one whose post has an empty title.
Json communityTextOrNull(const SqlValue& value)
{
    return value.isNull() ? Json(nullptr) : Json(communityUtf8(value));
}

} // namespace

MarineCommunityFunctions::MarineCommunityFunctions(CloudStore& store, AccountDirectory& accounts)
    : m_store(store), m_board(store, accounts), m_interests(store), m_moderation(store)
{
}

// The handler keeps a pointer to this object, so the object must outlive the calls made through
// the registry.
void MarineCommunityFunctions::registerIn(FunctionRegistry& functions)
{
    functions.add("marineCommunity", [this](const CallContext& call) { return dispatch(call); });
}

Json MarineCommunityFunctions::dispatch(const CallContext& call)
{
    const VerifiedCaller& caller = call.requireCaller();
    const Json& data = call.data;
    // Data that is no object, a missing op and an op that is not a text all give the empty name,
    // which has no entry in the table and so ends as an unknown operation.
    const auto op = data.is_object() ? data.find("op") : data.end();
    const std::string name = op != data.end() && op->is_string() ? op->get<std::string>() : std::string();
    using Handler = Json (*)(MarineCommunityFunctions&, const VerifiedCaller&, const Json&);
    // The table is static and shared by all instances, so its lambdas capture nothing and receive
    // the object as an argument; a capturing lambda would not convert to the Handler pointer.
    static const std::map<std::string, Handler> operations{
        {"list", [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json&) { return f.m_board.list(c); }},
        {"publish",
         [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json& d) { return f.m_board.publish(c, d); }},
        {"update",
         [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json& d) { return f.m_board.update(c, d); }},
        {"remove",
         [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json& d) { return f.m_board.remove(c, d); }},
        {"block",
         [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json& d) { return f.m_board.block(c, d); }},
        {"report",
         [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json& d) { return f.m_board.report(c, d); }},
        {"notifications",
         [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json&) { return f.notifications(c); }},
        {"markNotificationRead",
         [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json& d) {
        return f.markNotificationRead(c, d);
         }},
        {"listInterests",
         [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json& d) { return f.m_interests.list(c, d); }},
        {"interestWithContact",
         [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json& d) {
        return f.m_interests.declare(c, d, CommunityInterests::Extract::None);
         }},
        {"interestWithCv",
         [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json& d) {
        return f.m_interests.declare(c, d, CommunityInterests::Extract::Cv);
         }},
        {"interestWithPdf",
         [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json& d) {
        return f.m_interests.declare(c, d, CommunityInterests::Extract::Pdf);
         }},
        {"downloadInterestPdf",
         [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json& d) {
        return f.m_interests.downloadPdf(c, d);
         }},
        {"listReports",
         [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json&) {
        return f.m_moderation.listReports(c);
         }},
        {"resolveReport",
         [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json& d) {
        return f.m_moderation.resolveReport(c, d);
         }},
        };
    const auto handler = operations.find(name);
    if (handler == operations.end())
        throw CallableError(CallableStatus::InvalidArgument, "Unknown operation.");
    // This must come before the handler: a first-time caller asking for notifications needs the
    // members row, since a missing first_served_ms makes the date comparison NULL and drops the
    // posts' events. An unknown operation has been refused by now and notes nobody.
    m_store.withDatabase([&](Database& db) { noteCommunityMember(db, caller.uid); });
    return handler->second(*this, caller, data);
}

// Unread stored events sort first because e.read <> 0 is 0 for them, so read ones are dropped
// first at the limit; the outer ORDER BY then mixes both kinds by time. With 130 eligible stored
// events, 20 of them unread, and 150 eligible posts, the answer holds the 20 unread, the 80 newest
// read and the 100 newest posts: 200 events. COALESCE turns a missing author or interest account
// into '', because NULL NOT IN a non-empty block list is NULL and would drop the event.
Json MarineCommunityFunctions::notifications(const VerifiedCaller& caller)
{
    return m_store.withDatabase([&](Database& db) {
        // The caller's own stored events and, read from the posts, one event per post published
        // by another member since the board first served the caller. Each kind has its own
        // bound, so a busy board never pushes an interest out: stored events keep the unread
        // ones first, the posts their newest.
        Statement read(
            db,
            QStringLiteral(
                "SELECT id, type, post_id, post_title, read, interest_uid, category, body FROM ("
                " SELECT * FROM (SELECT e.id, e.type, e.post_id, e.post_title, e.read, e.interest_uid, NULL AS category, NULL AS body,"
                "  e.created_ms FROM community_events e LEFT JOIN community_posts p ON p.id = e.post_id"
                "  WHERE e.recipient_uid = ?1 AND (e.post_id IS NULL OR p.status = 'published')"
                // The caller's blocks are read once, not probed per event.
                "  AND COALESCE(p.author_uid, '') NOT IN (SELECT blocked_uid FROM community_blocks WHERE blocker_uid = ?1)"
                "  AND COALESCE(e.interest_uid, '') NOT IN (SELECT blocked_uid FROM community_blocks WHERE blocker_uid = ?1)"
                "  ORDER BY e.read <> 0, e.created_ms DESC, e.id LIMIT ?3)"
                " UNION ALL"
                // Each side stops at the limit, so a long board is not read to its end.
                " SELECT * FROM (SELECT ?2 || p.id AS id, NULL AS type, p.id AS post_id, p.title AS post_title,"
                "  EXISTS (SELECT 1 FROM community_post_reads r WHERE r.uid = ?1 AND r.post_id = p.id) AS read, NULL AS interest_uid,"
                "  p.category, p.body, p.created_ms FROM community_posts p"
                "  WHERE p.status = 'published' AND p.author_uid <> ?1"
                "  AND p.created_ms >= (SELECT first_served_ms FROM community_members WHERE uid = ?1)"
                "  AND p.author_uid NOT IN (SELECT blocked_uid FROM community_blocks WHERE blocker_uid = ?1)"
                "  ORDER BY p.created_ms DESC, p.id LIMIT ?3)"
                ") ORDER BY created_ms DESC, id"));
        // The caller is ?1 in both halves, ?2 is the id prefix of the posts' events, and ?3 bounds
        // either half, not their sum.
        read.bind(1, caller.uid);
        read.bind(2, QString::fromLatin1(kPostEventPrefix));
        read.bind(3, qint64(kNotificationLimit));
        Json events = Json::array();
        while (read.step()) {
            Json event = Json::object();
            event["id"] = communityUtf8(read.column(0));
            // A NULL type marks a row derived from a post: its type is worked out from the post's
            // category and body, which the stored half leaves NULL.
            event["type"] = read.columnIsNull(1) ? std::string(newPostEventType(read.columnText(6), read.columnText(7)))
                                                 : communityUtf8(read.column(1));
            event["postId"] = communityTextOrNull(read.column(2));
            event["postTitle"] = communityTextOrNull(read.column(3));
            event["read"] = read.columnInt(4) != 0;
            event["interestUid"] = communityTextOrNull(read.column(5));
            events.push_back(std::move(event));
        }
        return Json{{"events", std::move(events)}};
    });
}

Json MarineCommunityFunctions::markNotificationRead(const VerifiedCaller& caller, const Json& data)
{
    // The id decides where the mark goes. A stored event has its own row, matched by id and
    // recipient together. A post's event has none, so its read state is a pair that notifications
    // looks up: for "post:abc" the five characters of the prefix are cut and the pair is the
    // caller and "abc".
    const QString eventId = communityIdArgument(data, "eventId");
    const int changed = m_store.withDatabase([&](Database& db) {
        if (!eventId.startsWith(QLatin1String(kPostEventPrefix)))
            return db.execute(QStringLiteral("UPDATE community_events SET read = 1 WHERE id = ? AND recipient_uid = ?"),
                              {eventId, caller.uid});
        // A new post's event is the caller's while the post would be listed among them.
        const QString postId = eventId.mid(qsizetype(qstrlen(kPostEventPrefix)));
        // A NULL scalar means that no row matched: the post is unknown, unpublished, the caller's
        // own, or older than the caller's first visit. Checking first keeps reads of such posts
        // out of the table.
        const bool listed
            = !db.scalar(QStringLiteral(
                             "SELECT 1 FROM community_posts p WHERE p.id = ?1 AND p.status = 'published'"
                             " AND p.author_uid <> ?2"
                             " AND p.created_ms >= (SELECT first_served_ms FROM community_members WHERE uid = ?2)"),
                         {postId, caller.uid})
                   .isNull();
        if (!listed)
            return 0;
        // OR IGNORE lets a repeated mark pass, and 1 is returned whether or not a row was added,
        // so marking twice succeeds instead of ending in NOT_FOUND.
        db.execute(QStringLiteral("INSERT OR IGNORE INTO community_post_reads (uid, post_id) VALUES (?, ?)"),
                   {caller.uid, postId});
        return 1;
    });
    // Another member's event is answered as if it did not exist.
    if (changed == 0)
        throw CallableError(CallableStatus::NotFound, "Notification not found.");
    return Json::object();
}

} // namespace pelorin::cloud
