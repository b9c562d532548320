/*
 * Stores one JSON profile and a revision counter per workspace, with two ways of writing it that
 * each raise the counter by one. A publish by the owner merges a few keys into what is stored and
 * asks for no revision, while an update replaces the whole profile and must name the revision it
 * was based on. Both check their arguments first, then test access, read and write inside a single
 * transaction, and return the new revision, which the next update has to name.
 */
#include "cloud/functions/crew_boat_profile.h"

#include "cloud/callable_error.h"
#include "cloud/functions/crew_arguments.h"
#include "cloud/functions/crew_boat_profile_fields.h"
#include "cloud/functions/crew_workspace_access.h"

namespace pelorin::cloud {

namespace {

// The profile argument of a publish or update, checked by check.
Json boatProfileArgument(const Json& data, Json (*check)(const Json&))
{
    const auto given = data.find("profile");
    if (given == data.end())
        throw CallableError(CallableStatus::InvalidArgument, "profile must be an object.");
    return check(*given);
}

qint64 storedProfileRevision(Database& db, const QString& workspaceId)
{
    return db.scalar(QStringLiteral("SELECT revision FROM crew_profiles WHERE workspace_id = ?"), {workspaceId})
        .toInt();
}

// One row per workspace: the first save inserts it, later ones overwrite profile and revision
// together. The revision is stored as given, so the caller must already have raised it.
qint64 saveBoatProfile(Database& db, const QString& workspaceId, const Json& profile, qint64 revision)
{
    db.execute(
        QStringLiteral(
            "INSERT INTO crew_profiles (workspace_id, profile, revision) VALUES (?, ?, ?)"
            " ON CONFLICT (workspace_id) DO UPDATE SET profile = excluded.profile, revision = excluded.revision"),
        {workspaceId, QString::fromStdString(profile.dump()), revision});
    return revision;
}

} // namespace

CrewBoatProfile::CrewBoatProfile(CloudStore& store) : m_store(store)
{
}

Json CrewBoatProfile::publish(const VerifiedCaller& caller, const Json& data)
{
    const QString workspaceId = crewTextArgument(data, "boatId");
    const Json published = boatProfileArgument(data, &checkedPublishedProfile);
    const qint64 revision = m_store.inTransaction([&](Database& db) {
        crewOwnerAccess(db, workspaceId, caller);
        // What members saved of the boat's other particulars stays.
        const Json kept = stored(db, workspaceId);
        // With revision 4 stored this writes 5; with no row, stored() reports 0 and the first
        // publish writes 1. An update still holding 4 is then refused.
        return saveBoatProfile(db, workspaceId, mergedBoatProfile(kept.at("profile"), published),
                               kept.at("profileRevision").get<qint64>() + 1);
    });
    return Json{{"revision", revision}};
}

Json CrewBoatProfile::update(const VerifiedCaller& caller, const Json& data)
{
    const QString workspaceId = crewTextArgument(data, "boatId");
    const QString name = crewTextArgument(data, "name");
    const auto given = data.find("revision");
    if (given == data.end() || !given->is_number_integer() || given->get<qint64>() < 0)
        throw CallableError(CallableStatus::InvalidArgument, "revision must be a whole number.");
    const Json profile = boatProfileArgument(data, &checkedBoatProfile);
    const qint64 revision = m_store.inTransaction([&](Database& db) {
        crewCallerAccess(db, workspaceId, caller).require("configuration.update");
        const qint64 current = storedProfileRevision(db, workspaceId);
        // The match must be exact, so a higher number is refused as well. The current revision is
        // read in the transaction that writes: of two updates based on 7, the first stores 8 and
        // the second fails here, before name or profile is touched.
        if (current != given->get<qint64>())
            throw CallableError(CallableStatus::FailedPrecondition, "This record changed. Refresh the shared boat.");
        db.execute(QStringLiteral("UPDATE crew_workspaces SET name = ? WHERE id = ?"), {name, workspaceId});
        return saveBoatProfile(db, workspaceId, profile, current + 1);
    });
    return Json{{"revision", revision}};
}

Json CrewBoatProfile::stored(Database& db, const QString& workspaceId)
{
    const Rows rows = db.query(QStringLiteral("SELECT profile, revision FROM crew_profiles WHERE workspace_id = ?"),
                               {workspaceId});
    if (rows.empty())
        return Json{{"profile", Json::object()}, {"profileRevision", 0}};
    return Json{{"profile", Json::parse(rows.front()["profile"].toText().toStdString())},
                {"profileRevision", rows.front()["revision"].toInt()}};
}

void CrewBoatProfile::forgetWorkspace(Database& db, const QString& workspaceId)
{
    db.execute(QStringLiteral("DELETE FROM crew_profiles WHERE workspace_id = ?"), {workspaceId});
}

} // namespace pelorin::cloud
