#pragma once

#include "cloud/cloud_json.h"
#include "cloud/cloud_store.h"
#include "cloud/verified_caller.h"

namespace pelorin::cloud {

// The invitations into crew workspaces, answered by crewAccess. An invitation names an e-mail,
// not an account: whoever proves that e-mail (a token that marks it verified) may see, accept
// or decline it, nobody else.
// - invite {"boatId", "email", "role", "firstName"?, "lastName"?, "phone"?, "crewTitle"?,
//   "customCrewTitle"?, "permissions"? (crew permission keys, each true or false)}: {}; the
//   workspace owner or a captain, within what crewMemberFields accepts and
//   requireCrewManagerMaySet allows (a captain invites crew with rights he holds). The e-mail is
//   kept trimmed and in lower case; one pending invitation per workspace and e-mail, and none to
//   the e-mail of the owner or an active member.
// - listInvites: {"invites": [{"id", "boatName", "ownerEmail", "role", "permissions"}]}, the
//   pending invitations to the caller's verified e-mail, oldest first. An invitation older
//   than seven days (crewInviteOpen) is expired and no longer pending.
// - acceptInvite / declineInvite {"inviteId"}: {}; only while pending and not expired. Accepting
//   makes the caller a member with the invitation's role, crew title, permissions and contact
//   fields; an active member is refused and keeps what he has.
// - listInviteResponses: {"responses": [{"status", "email", "boatName", "crewTitle"}]}, the
//   answers to the caller's own invitations, in the order they came.
class CrewInvitations {
public:
    explicit CrewInvitations(CloudStore& store);

    Json invite(const VerifiedCaller& caller, const Json& data);
    Json listInvites(const VerifiedCaller& caller);
    Json answer(const VerifiedCaller& caller, const Json& data, bool accept);
    Json listInviteResponses(const VerifiedCaller& caller);

    // Removes a workspace's invitations with it; runs inside the caller's transaction.
    static void forgetWorkspace(Database& db, const QString& workspaceId);

private:
    CloudStore& m_store;
};

} // namespace pelorin::cloud
