#include "cloud/functions/marine_community_functions.h"

#include "cloud/callable_error.h"

namespace pelorin::cloud {

namespace {

Json communityTextOrNull(const SqlValue& value)
{
    return value.isNull() ? Json(nullptr) : Json(value.toText().toStdString());
}

} // namespace

MarineCommunityFunctions::MarineCommunityFunctions(CloudStore& store) : m_store(store)
{
    // One row per notification event and recipient.
    m_store.withDatabase([](Database& db) {
        db.executeScript(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS community_events ("
            " id TEXT PRIMARY KEY, recipient_uid TEXT NOT NULL, type TEXT NOT NULL, post_id TEXT, post_title TEXT,"
            " interest_uid TEXT, read INTEGER NOT NULL DEFAULT 0, created_ms INTEGER NOT NULL);"
            "CREATE INDEX IF NOT EXISTS community_events_recipient ON community_events (recipient_uid, created_ms);"));
    });
}

void MarineCommunityFunctions::registerIn(FunctionRegistry& functions)
{
    functions.add("marineCommunity", [this](const CallContext& call) { return dispatch(call); });
}

Json MarineCommunityFunctions::dispatch(const CallContext& call)
{
    const VerifiedCaller& caller = call.requireCaller();
    const auto op = call.data.is_object() ? call.data.find("op") : call.data.end();
    const std::string name = op != call.data.end() && op->is_string() ? op->get<std::string>() : std::string();
    if (name == "notifications")
        return notifications(caller);
    if (name == "markNotificationRead")
        return markNotificationRead(caller, call.data);
    throw CallableError(CallableStatus::InvalidArgument, "Unknown operation.");
}

Json MarineCommunityFunctions::notifications(const VerifiedCaller& caller)
{
    const Rows rows = m_store.withDatabase([&](Database& db) {
        return db.query(QStringLiteral("SELECT id, type, post_id, post_title, read, interest_uid FROM community_events"
                                       " WHERE recipient_uid = ? ORDER BY created_ms DESC, id"),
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
    const auto eventId = data.find("eventId");
    if (eventId == data.end() || !eventId->is_string() || eventId->get<std::string>().empty())
        throw CallableError(CallableStatus::InvalidArgument, "eventId must be a text.");
    const int changed = m_store.withDatabase([&](Database& db) {
        return db.execute(QStringLiteral("UPDATE community_events SET read = 1 WHERE id = ? AND recipient_uid = ?"),
                          {QString::fromStdString(eventId->get<std::string>()), caller.uid});
    });
    // Another member's event is answered as if it did not exist.
    if (changed == 0)
        throw CallableError(CallableStatus::NotFound, "Notification not found.");
    return Json::object();
}

} // namespace pelorin::cloud
