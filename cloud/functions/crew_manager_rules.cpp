/*
 * Refuses a manager's change by throwing and allows it by returning. The check for setting an
 * entry starts with the check for removing it, then looks at the new role and at each right being
 * switched on.
 */
#include "cloud/functions/crew_manager_rules.h"

#include "cloud/callable_error.h"

namespace pelorin::cloud {

namespace {

// A missing key or a value that is not a boolean counts as not granted.
bool crewRuleGranted(const Json& map, const std::string& key)
{
    const auto it = map.find(key);
    return it != map.end() && it->is_boolean() && it->get<bool>();
}

} // namespace

void requireCrewManagerMayRemove(const CrewWorkspaceAccess& manager, const QString& entryRole)
{
    if (!manager.owner && entryRole != QLatin1String("crew"))
        throw CallableError(CallableStatus::PermissionDenied, "A captain manages crew entries only.");
}

void requireCrewManagerMaySet(const CrewWorkspaceAccess& manager, const QString& entryRole,
                              const CrewMemberFields& fields, const Json& currentPermissions)
{
    if (manager.owner)
        return;
    requireCrewManagerMayRemove(manager, entryRole);
    if (fields.role != QLatin1String("crew"))
        throw CallableError(CallableStatus::PermissionDenied, "Only the owner can make a captain.");
    // Only keys sent as true are tested, so a captain may switch off a right he lacks himself.
    for (const auto& [key, value] : fields.permissions.items()) {
        // A right the entry already has may stay; a captain cannot hand out one he lacks.
        if (value.get<bool>() && !manager.can(key) && !crewRuleGranted(currentPermissions, key))
            throw CallableError(CallableStatus::PermissionDenied, "A captain cannot grant " + key + ".");
    }
}

} // namespace pelorin::cloud
