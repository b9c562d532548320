/*
 * Resolves a local boat to its crew workspace, then fetches, filters and stores that workspace's
 * roster. The boat record supplies the uuid, "listBoats" turns it into a workspace id, and
 * "roster" is asked with that id, so the calls must run in this order. Saving comes last, so an
 * error in either call leaves the earlier copy untouched.
 */
#include "app/safety/muster_roster_sync.h"

#include "app/boats/boat_records.h"
#include "app/crew/crew_access_service.h"
#include "app/safety/muster_plan.h"

namespace pelorin {

QCoro::Task<std::optional<MusterRosterDownload>> MusterRosterSync::download(AccountDatabase& records, qint64 boatId)
{
    QCoro::Task<std::optional<Boat>> reading = BoatRecords::getBoat(records, boatId);
    const std::optional<Boat> boat = co_await std::move(reading);
    // Stops before any remote call, and makes the later dereference of the uuid valid.
    if (!boat || boat->uuid().value_or(QString()).isEmpty())
        co_return std::nullopt;

    QCoro::Task<JsonValue> listing = CrewAccessService::instance().call(QStringLiteral("listBoats"));
    const JsonValue boats = (co_await std::move(listing)).value(QStringLiteral("boats"));
    std::optional<JsonValue> workspaceId;
    if (boats.isArray()) {
        for (const JsonValue& workspace : boats.items()) {
            const JsonValue local = workspace.isObject() ? workspace.value(QStringLiteral("localBoatUuid"))
                                                         : JsonValue();
            if (local.isString() && local.toString() == *boat->uuid()) {
                // The id stays a JSON value, so it is sent back with the type it came with.
                workspaceId = workspace.value(QStringLiteral("id"));
                break;
            }
        }
    }
    if (!workspaceId)
        co_return std::nullopt;

    JsonValue arguments = JsonValue::object();
    // This "boatId" is the workspace's id, while the local boatId is used for storage.
    arguments.insert(QStringLiteral("boatId"), *workspaceId);
    QCoro::Task<JsonValue> asking = CrewAccessService::instance().call(QStringLiteral("roster"), arguments);
    const JsonValue roster = co_await std::move(asking);

    MusterRosterDownload download;
    download.crew = musterRosterMembers(roster.value(QStringLiteral("members")));
    const QString vesselType = boat->vesselType().value_or(QString());
    if (!vesselType.isEmpty())
        download.vesselType = vesselType;
    download.crewUpdated = MusterPlanStore::saveRoster(boatId, download.crew, vesselType);
    co_return download;
}

} // namespace pelorin
