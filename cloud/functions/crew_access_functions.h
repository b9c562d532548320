#pragma once

#include "cloud/call_context.h"
#include "cloud/cloud_store.h"
#include "cloud/function_registry.h"
#include "cloud/functions/crew_attachments.h"
#include "cloud/functions/crew_boat_profile.h"
#include "cloud/functions/crew_charter_meters.h"
#include "cloud/functions/crew_invitations.h"
#include "cloud/functions/crew_membership_changes.h"
#include "cloud/functions/crew_records.h"
#include "cloud/functions/crew_roster.h"
#include "cloud/functions/crew_shared_boat.h"
#include "cloud/functions/crew_tasks.h"

#include <functional>
#include <map>
#include <string>

namespace pelorin::cloud {

// crewAccess: the crew workspaces, one function with an operation "op" in its data. The caller
// is always the token's account; who may do what is decided here:
// - listBoats: {"boats": [{"id", "name", "owner", "role", "permissions", "localBoatUuid",
//   "crewTitle", "customCrewTitle"}]}, the workspaces the caller owns or is a member of,
//   oldest first. An owner's permission map is empty: the owner may do everything.
// - invite, listInvites, acceptInvite, declineInvite, listInviteResponses: see CrewInvitations.
// - roster: see CrewRoster; updateInvite, cancelInvite, updateMember, revokeMember: see
//   CrewMembershipChanges; listTasks, createTask, updateTask, deleteTask: see CrewTasks.
// - createBoat {"requestId", "name"}: {"id"}. The request id is the owner's local boat uuid,
//   answered as localBoatUuid; the same caller and request id always give the same workspace.
//   An account owns at most workspacesPerAccount workspaces (StoreQuotas): a new one past that
//   is refused RESOURCE_EXHAUSTED.
// - deleteBoat {"boatId"}: {}; the owner only. The workspace goes in one transaction with every
//   row that names it: members' access, invitations, tasks, shared records with their attachments,
//   the profile, kept change-set answers, charter meters, manifest consents and selections, and
//   its assistance-network positions, alert preferences and incidents.
// - listAdminCrewPreviewBoats {"memberId"}: {"boats"}, the workspaces where that account is a
//   member (not the owner), each as listBoats answers it to that member; administrators only
//   (the token's pelorinAdmin claim exactly true), others get PERMISSION_DENIED.
// - publishCharterMeters: see CrewCharterMeters.
// - getSharedBoat: see CrewSharedBoat; listRecords, exportRecords, commitRecords,
//   importRecords: see CrewRecords; publishProfile, updateProfile: see CrewBoatProfile;
//   getAttachment, putAttachment, removeAttachment: see CrewAttachments.
class CrewAccessFunctions {
public:
    explicit CrewAccessFunctions(CloudStore& store);

    void registerIn(FunctionRegistry& functions);

private:
    // What the caller must be before an operation runs. Finer rights (owner, captain, member
    // permissions) depend on the workspace, and each operation checks them there.
    enum class CallerCheck { SignedIn, Administrator };
    struct Operation {
        CallerCheck check;
        Json (*run)(CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext& call);
    };
    // Every operation by its "op" name.
    static const std::map<std::string, Operation, std::less<>>& operations();

    Json dispatch(const CallContext& call);
    Json listBoats(const VerifiedCaller& caller);
    Json listAdminCrewPreviewBoats(const Json& data);
    // The workspaces as uid sees them, oldest first; with membershipsOnly, not those uid owns.
    Json workspacesOf(const QString& uid, bool membershipsOnly);
    Json createBoat(const VerifiedCaller& caller, const Json& data);
    Json deleteBoat(const VerifiedCaller& caller, const Json& data);

    CloudStore& m_store;
    CrewInvitations m_invitations;
    CrewRoster m_roster;
    CrewCharterMeters m_charterMeters;
    CrewRecords m_records;
    CrewAttachments m_attachments;
    CrewBoatProfile m_profile;
    CrewSharedBoat m_sharedBoat;
    CrewMembershipChanges m_changes;
    CrewTasks m_tasks;
};

} // namespace pelorin::cloud
