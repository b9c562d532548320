/*
 * Answers a read of one shared boat by settling the rights first and then shaping the whole answer
 * from them. Rights and profile come out of one database block; the charter meters are fetched
 * after it, and only when wanted. When a member is previewed, every check below uses that member's
 * rights instead of the caller's.
 */
#include "cloud/functions/crew_shared_boat.h"

#include "cloud/functions/crew_arguments.h"
#include "cloud/functions/crew_boat_profile.h"
#include "cloud/functions/crew_workspace_access.h"
#include "cloud/functions/shared_record_schema.h"

namespace pelorin::cloud {

Json CrewSharedBoat::get(const VerifiedCaller& caller, const Json& data)
{
    const QString workspaceId = crewTextArgument(data, "boatId");
    const auto asked = data.find("includeCharterMeters");
    // Only a JSON true asks for the meters; 1 or "true" counts as not asked and is not refused.
    const bool includeMeters = asked != data.end() && asked->is_boolean() && asked->get<bool>();
    const auto [access, profile] = m_store.withDatabase([&](Database& db) {
        // This throws for a caller without access, so the profile is read only once access is
        // settled.
        CrewWorkspaceAccess found = crewReadAccess(db, workspaceId, caller, data);
        return std::pair(found, CrewBoatProfile::stored(db, workspaceId));
    });

    Json boat = Json::object();
    boat["id"] = workspaceId.toStdString();
    boat["name"] = access.name.toStdString();
    boat["owner"] = access.owner;
    boat["permissions"] = access.permissionMap();
    boat["profile"] = profile.at("profile");
    boat["profileRevision"] = profile.at("profileRevision");
    boat["previewMemberId"] = access.previewMemberId.isEmpty() ? Json(nullptr)
                                                               : Json(access.previewMemberId.toStdString());

    Json tables = Json::array();
    for (const SharedRecordTable& table : sharedRecordSchema().tables()) {
        if (access.can(table.module + ".read"))
            tables.push_back(Json{{"key", table.key}, {"el", table.greek}, {"en", table.english}});
    }
    const bool metersReadable = includeMeters && access.can("engine_fuel.read");
    return Json{{"boat", std::move(boat)},
                {"tables", std::move(tables)},
                {"charterMeters", metersReadable ? m_charterMeters.readings(workspaceId) : Json::array()}};
}

} // namespace pelorin::cloud
