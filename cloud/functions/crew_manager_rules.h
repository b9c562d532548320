#pragma once

#include "cloud/cloud_json.h"
#include "cloud/functions/crew_member_fields.h"
#include "cloud/functions/crew_workspace_access.h"

#include <QString>

namespace pelorin::cloud {

// What a crew manager may do to an entry (a member or an invitation) of the role entryRole.
// The owner may do anything but change his own entry, which is no entry here. A captain acts
// only on crew entries and leaves them crew, and switches on only keys he holds himself or the
// entry already holds; every refusal is PERMISSION_DENIED.
void requireCrewManagerMaySet(const CrewWorkspaceAccess& manager, const QString& entryRole,
                              const CrewMemberFields& fields, const Json& currentPermissions);

// A captain removes or cancels crew entries only.
void requireCrewManagerMayRemove(const CrewWorkspaceAccess& manager, const QString& entryRole);

} // namespace pelorin::cloud
