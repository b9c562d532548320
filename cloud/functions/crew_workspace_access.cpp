/*
 * Decides what a user may do in a workspace from the stored rows and, for previews, from a claim
 * in the caller's token. One query finds the workspace together with the user's membership; the
 * access functions turn that row into an access value or throw, and can and require then answer
 * for single rights. The manager and owner checks build on crewCallerAccess, so a stranger is
 * refused as not found before any role is judged.
 */
#include "cloud/functions/crew_workspace_access.h"

#include "app/core/crew_permission.h"
#include "app/store/database.h"
#include "cloud/callable_error.h"
#include "cloud/functions/crew_arguments.h"

namespace pelorin::cloud {

namespace {

[[noreturn]] void refuseCrewWorkspace()
{
    throw CallableError(CallableStatus::NotFound, "Shared boat not found.");
}

Json workspaceAccessMap(const SqlValue& stored)
{
    // With exceptions turned off, broken JSON parses to a discarded value, which is no object;
    // such a map therefore grants nothing instead of failing the call.
    const Json permissions = Json::parse(stored.toText().toStdString(), nullptr, false);
    return permissions.is_object() ? permissions : Json::object();
}

struct WorkspaceAccessRow {
    bool exists = false;
    QString name;
    bool owner = false;
    bool member = false;
    bool captain = false;
    Json permissions = Json::object();
};

WorkspaceAccessRow workspaceAccessRow(Database& db, const QString& workspaceId, const QString& uid)
{
    // The left join keeps the workspace row for a user who is no member; the member columns are
    // then null and member is 0. No row at all means that the workspace does not exist.
    const Rows rows = db.query(
        QStringLiteral("SELECT w.name, w.owner_uid = ?2 AS owner, m.uid IS NOT NULL AS member, m.role, m.permissions"
                       " FROM crew_workspaces w LEFT JOIN crew_members m ON m.workspace_id = w.id AND m.uid = ?2"
                       " WHERE w.id = ?1"),
        {workspaceId, uid});
    if (rows.empty())
        return {};
    const Row& row = rows.front();
    const bool member = row["member"].toInt() != 0;
    // Filled by position, in the order the fields of WorkspaceAccessRow are declared.
    return {true,
            row["name"].toText(),
            row["owner"].toInt() != 0,
            member,
            member && row["role"].toText() == QLatin1String("captain"),
            member ? workspaceAccessMap(row["permissions"]) : Json::object()};
}

} // namespace

bool CrewWorkspaceAccess::can(const std::string& key) const
{
    if (owner)
        return true;
    const auto it = permissions.find(key);
    // A stored 1 or "true" grants nothing, and neither does a missing key.
    return it != permissions.end() && it->is_boolean() && it->get<bool>();
}

void CrewWorkspaceAccess::require(const std::string& key) const
{
    if (!can(key))
        throw CallableError(CallableStatus::PermissionDenied, "This needs the " + key + " permission.");
}

Json CrewWorkspaceAccess::permissionMap() const
{
    Json map = Json::object();
    // Walks the known permissions, not the stored map, so keys missing there appear as false and
    // unknown stored keys are left out.
    for (const CrewPermission permission : pelorin::crewPermissions()) {
        const std::string key = crewPermissionKey(permission).toStdString();
        map[key] = can(key);
    }
    return map;
}

CrewWorkspaceAccess crewCallerAccess(Database& db, const QString& workspaceId, const VerifiedCaller& caller)
{
    const WorkspaceAccessRow row = workspaceAccessRow(db, workspaceId, caller.uid);
    if (!row.exists || (!row.owner && !row.member))
        refuseCrewWorkspace();
    return {workspaceId, row.name, row.owner, row.captain, row.permissions, {}};
}

CrewWorkspaceAccess crewReadAccess(Database& db, const QString& workspaceId, const VerifiedCaller& caller,
                                   const Json& data)
{
    const QString previewMemberId = optionalCrewText(data, "previewMemberId");
    if (previewMemberId.isEmpty())
        return crewCallerAccess(db, workspaceId, caller);
    const WorkspaceAccessRow own = workspaceAccessRow(db, workspaceId, caller.uid);
    const bool administrator = caller.hasTrueClaim("pelorinAdmin");
    // An administrator needs no tie to the workspace, but a missing workspace is refused for them
    // too.
    if (!own.exists || (!own.owner && !own.member && !administrator))
        refuseCrewWorkspace();
    // Only a member who is neither owner nor administrator gets this far, and they already know
    // the workspace exists, so the refusal may name the reason.
    if (!own.owner && !administrator)
        throw CallableError(CallableStatus::PermissionDenied,
                            "Only the owner or an administrator can preview a member.");
    const WorkspaceAccessRow previewed = workspaceAccessRow(db, workspaceId, previewMemberId);
    if (!previewed.member)
        throw CallableError(CallableStatus::NotFound, "Crew member not found.");
    // Owner and captain are false even when the previewed member is a captain, so that can
    // consults that member's map alone.
    return {workspaceId, own.name, false, false, previewed.permissions, previewMemberId};
}

CrewWorkspaceAccess crewManagerAccess(Database& db, const QString& workspaceId, const VerifiedCaller& caller)
{
    CrewWorkspaceAccess access = crewCallerAccess(db, workspaceId, caller);
    if (!access.owner && !access.captain)
        throw CallableError(CallableStatus::PermissionDenied, "Only the owner or a captain can manage the crew.");
    return access;
}

CrewWorkspaceAccess crewOwnerAccess(Database& db, const QString& workspaceId, const VerifiedCaller& caller)
{
    CrewWorkspaceAccess access = crewCallerAccess(db, workspaceId, caller);
    if (!access.owner)
        throw CallableError(CallableStatus::PermissionDenied, "Only the owner can do this.");
    return access;
}

} // namespace pelorin::cloud
