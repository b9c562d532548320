/*
 * Keeps one set of engine meter readings per workspace, stored as a single JSON text. A publish
 * checks the whole list before it opens a transaction, so one bad reading refuses them all and
 * leaves the stored set alone. Inside the transaction it settles who the caller is and whether the
 * readings come from the right boat, and then overwrites the set. Reading it back is a plain
 * lookup that knows nothing of callers, so access has to be decided before it is used.
 */
#include "cloud/functions/crew_charter_meters.h"

#include "app/core/iso_timestamp.h"
#include "cloud/callable_error.h"
#include "cloud/functions/crew_arguments.h"
#include "cloud/server_support.h"

#include <cmath>

namespace pelorin::cloud {

namespace {

// Never returns, which is what lets the checks below use an iterator after a failed test has
// called this. The index counts from 0, so the third reading is named readings[2].
[[noreturn]] void refuseMeterReading(std::size_t index, const std::string& why)
{
    throw CallableError(CallableStatus::InvalidArgument, "readings[" + std::to_string(index) + "] " + why);
}

// The reading with exactly its four fields, checked one by one.
Json checkedMeterReading(const Json& reading, std::size_t index)
{
    if (!reading.is_object())
        refuseMeterReading(index, "must be an object.");
    const auto key = reading.find("engine_key");
    // The order of the tests matters: presence before the iterator is used, and the type before
    // get, which throws its own error on a mismatch. The length is counted in UTF-16 units, so a
    // character outside the basic plane takes two of the 40.
    if (key == reading.end() || !key->is_string() || key->get<std::string>().empty()
        || QString::fromStdString(key->get<std::string>()).size() > CrewCharterMeters::kMaxEngineKeyLength)
        refuseMeterReading(index, "engine_key must be a short text.");
    const auto hours = reading.find("hours");
    if (hours == reading.end() || !hours->is_number() || !std::isfinite(hours->get<double>())
        || hours->get<double>() < 0)
        refuseMeterReading(index, "hours must be a finite number of at least 0.");
    const auto at = reading.find("recorded_at");
    if (at == reading.end() || !at->is_string()
        || !IsoTimestamp::tryParse(QString::fromStdString(at->get<std::string>())))
        refuseMeterReading(index, "recorded_at must be an ISO-8601 date-time.");
    const auto source = reading.find("source");
    if (source == reading.end() || !source->is_string()
        || (source->get<std::string>() != "checkin" && source->get<std::string>() != "checkout"))
        refuseMeterReading(index, "source must be checkin or checkout.");
    // Built afresh from the checked fields, so further keys in the caller's object are dropped
    // without a refusal and never reach the database.
    Json checked = Json::object();
    checked["engine_key"] = *key;
    checked["hours"] = *hours;
    checked["recorded_at"] = *at;
    checked["source"] = *source;
    return checked;
}

} // namespace

CrewCharterMeters::CrewCharterMeters(CloudStore& store) : m_store(store)
{
}

Json CrewCharterMeters::publish(const VerifiedCaller& caller, const Json& data)
{
    const QString workspaceId = crewTextArgument(data, "boatId");
    const QString localBoatUuid = crewTextArgument(data, "localBoatUuid");
    const auto given = data.find("readings");
    if (given == data.end() || !given->is_array())
        throw CallableError(CallableStatus::InvalidArgument, "readings must be a list.");
    // Tested before any reading is looked at, which bounds the work below: 2000 are accepted, 2001
    // refused.
    if (given->size() > kMaxReadings)
        throw CallableError(CallableStatus::InvalidArgument, "At most 2000 readings can be published.");
    Json readings = Json::array();
    for (std::size_t i = 0; i < given->size(); ++i)
        readings.push_back(checkedMeterReading(given->at(i), i));

    m_store.inTransaction([&](Database& db) {
        // One query answers three questions: whether the workspace exists, whether the caller owns
        // it and whether he is a member. The numbered parameters let the caller's uid be bound
        // once and used twice.
        const Rows rows = db.query(
            QStringLiteral(
                "SELECT w.owner_uid = ?2 AS owner, w.request_id, EXISTS (SELECT 1 FROM crew_members m"
                " WHERE m.workspace_id = w.id AND m.uid = ?2) AS member FROM crew_workspaces w WHERE w.id = ?1"),
            {workspaceId, caller.uid});
        // Strangers learn nothing about workspaces they have no part in.
        if (rows.empty() || (rows.front()["owner"].toInt() == 0 && rows.front()["member"].toInt() == 0))
            throw CallableError(CallableStatus::NotFound, "Shared boat not found.");
        if (rows.front()["owner"].toInt() == 0)
            throw CallableError(CallableStatus::PermissionDenied, "Only the owner can publish charter meters.");
        if (rows.front()["request_id"].toText() != localBoatUuid)
            throw CallableError(CallableStatus::FailedPrecondition, "The readings belong to another boat.");
        // The whole set is replaced, not added to: publishing 3 readings after 10 leaves 3, and an
        // empty list clears them.
        db.execute(
            QStringLiteral("INSERT INTO crew_charter_meters (workspace_id, readings, published_ms) VALUES (?, ?, ?)"
                           " ON CONFLICT (workspace_id) DO UPDATE SET readings = excluded.readings,"
                           " published_ms = excluded.published_ms"),
            {workspaceId, QString::fromStdString(readings.dump()), server::nowMs()});
    });
    return Json::object();
}

Json CrewCharterMeters::readings(const QString& workspaceId)
{
    const SqlValue stored = m_store.withDatabase([&](Database& db) {
        return db.scalar(QStringLiteral("SELECT readings FROM crew_charter_meters WHERE workspace_id = ?"),
                         {workspaceId});
    });
    // No row means nothing was ever published. The result is the same empty array that a published
    // empty list gives.
    if (stored.isNull())
        return Json::array();
    return Json::parse(stored.toText().toStdString());
}

void CrewCharterMeters::forgetWorkspace(Database& db, const QString& workspaceId)
{
    db.execute(QStringLiteral("DELETE FROM crew_charter_meters WHERE workspace_id = ?"), {workspaceId});
}

} // namespace pelorin::cloud
