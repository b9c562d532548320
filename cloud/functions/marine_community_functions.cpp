#include "cloud/functions/marine_community_functions.h"

#include "cloud/callable_error.h"
#include "cloud/functions/community_post_rules.h"
#include "cloud/functions/community_store.h"

namespace pelorin::cloud {

namespace {

Json communityTextOrNull(const SqlValue& value)
{
    return value.isNull() ? Json(nullptr) : Json(value.toText().toStdString());
}

} // namespace

MarineCommunityFunctions::MarineCommunityFunctions(CloudStore& store, IdentityUsers& users)
    : m_store(store), m_board(store, users), m_interests(store), m_moderation(store)
{
    m_store.withDatabase([](Database& db) { createCommunityTables(db); });
}

void MarineCommunityFunctions::registerIn(FunctionRegistry& functions)
{
    functions.add("marineCommunity", [this](const CallContext& call) { return dispatch(call); });
}

Json MarineCommunityFunctions::dispatch(const CallContext& call)
{
    const VerifiedCaller& caller = call.requireCaller();
    const Json& data = call.data;
    const auto op = data.is_object() ? data.find("op") : data.end();
    const std::string name = op != data.end() && op->is_string() ? op->get<std::string>() : std::string();
    using Handler = Json (*)(MarineCommunityFunctions&, const VerifiedCaller&, const Json&);
    static const std::map<std::string, Handler> operations{
        {"list", [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json&) { return f.m_board.list(c); }},
        {"publish", [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json& d) { return f.m_board.publish(c, d); }},
        {"update", [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json& d) { return f.m_board.update(c, d); }},
        {"remove", [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json& d) { return f.m_board.remove(c, d); }},
        {"block", [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json& d) { return f.m_board.block(c, d); }},
        {"report", [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json& d) { return f.m_board.report(c, d); }},
        {"notifications", [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json&) { return f.notifications(c); }},
        {"markNotificationRead",
            [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json& d) { return f.markNotificationRead(c, d); }},
        {"listInterests", [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json& d) { return f.m_interests.list(c, d); }},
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
            [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json& d) { return f.m_interests.downloadPdf(c, d); }},
        {"listReports", [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json&) { return f.m_moderation.listReports(c); }},
        {"resolveReport",
            [](MarineCommunityFunctions& f, const VerifiedCaller& c, const Json& d) { return f.m_moderation.resolveReport(c, d); }},
    };
    const auto handler = operations.find(name);
    if (handler == operations.end())
        throw CallableError(CallableStatus::InvalidArgument, "Unknown operation.");
    m_store.withDatabase([&](Database& db) { noteCommunityMember(db, caller.uid); });
    return handler->second(*this, caller, data);
}

Json MarineCommunityFunctions::notifications(const VerifiedCaller& caller)
{
    const Rows rows = m_store.withDatabase([&](Database& db) {
        return db.query(QStringLiteral("SELECT e.id, e.type, e.post_id, e.post_title, e.read,"
                                       " e.interest_uid FROM community_events e LEFT JOIN community_posts p ON p.id = e.post_id"
                                       " WHERE e.recipient_uid = ?1 AND (e.post_id IS NULL OR p.status = 'published')"
                                       " AND NOT EXISTS (SELECT 1 FROM community_blocks b WHERE b.blocker_uid = ?1"
                                       "  AND (b.blocked_uid = p.author_uid OR b.blocked_uid = e.interest_uid))"
                                       " ORDER BY e.created_ms DESC, e.id"),
                        {caller.uid});
    });
    Json events = Json::array();
    for (const Row& row : rows) {
        Json event = Json::object();
        event["id"] = row["id"].toText().toStdString();
        event["type"] = row["type"].toText().toStdString();
        event["postId"] = communityTextOrNull(row["post_id"]);
        event["postTitle"] = communityTextOrNull(row["post_title"]);
        event["read"] = row["read"].toInt() != 0;
        event["interestUid"] = communityTextOrNull(row["interest_uid"]);
        events.push_back(std::move(event));
    }
    return Json{{"events", events}};
}

Json MarineCommunityFunctions::markNotificationRead(const VerifiedCaller& caller, const Json& data)
{
    const QString eventId = communityIdArgument(data, "eventId");
    const int changed = m_store.withDatabase([&](Database& db) {
        return db.execute(QStringLiteral("UPDATE community_events SET read = 1 WHERE id = ? AND recipient_uid = ?"),
                          {eventId, caller.uid});
    });
    // Another member's event is answered as if it did not exist.
    if (changed == 0)
        throw CallableError(CallableStatus::NotFound, "Notification not found.");
    return Json::object();
}

} // namespace pelorin::cloud
