#pragma once

#include "cloud/cloud_json.h"
#include "cloud/cloud_store.h"
#include "cloud/verified_caller.h"

namespace pelorin::cloud {

// A crew manager's changes to the entries of a workspace, answered by crewAccess; each needs
// the owner or a captain (see crewManagerAccess and requireCrewManagerMaySet).
// - updateInvite {"boatId", "inviteId", "role", "firstName", "lastName", "phone", "crewTitle",
//   "customCrewTitle", "permissions" (all 35 keys)}: {}; a pending invitation only.
// - cancelInvite {"boatId", "inviteId"}: {}; the pending invitation is gone.
// - updateMember {"boatId", "memberId", "revision", and the fields of updateInvite}: {}.
// - revokeMember {"boatId", "memberId", "revision"}: {}; the member loses the workspace.
// A member change carries the revision the roster gave and raises it; an older one is refused
// (FAILED_PRECONDITION). The owner's own entry is never changed.
class CrewMembershipChanges {
public:
    explicit CrewMembershipChanges(CloudStore& store) : m_store(store) { }

    Json updateInvite(const VerifiedCaller& caller, const Json& data);
    Json cancelInvite(const VerifiedCaller& caller, const Json& data);
    Json updateMember(const VerifiedCaller& caller, const Json& data);
    Json revokeMember(const VerifiedCaller& caller, const Json& data);

private:
    CloudStore& m_store;
};

} // namespace pelorin::cloud
