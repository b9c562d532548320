#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The signed-in user's side of crew invitations, through crewAccess: the invitations waiting
// for an answer, the answers to the invitations the user sent, and the answer itself.
class CrewInvitations {
public:
    // The name an accepted invitation's change notice carries: the user's workspaces, which the
    // crew function keeps and pages showing them read again.
    static constexpr const char* kWorkspacesNotice = "crew_workspaces";
    // The name every answer to an invitation made to the user is announced under: what waits
    // for him changed, so the bells count again.
    static constexpr const char* kInvitesNotice = "crew_invites";
    // The name the answers to the user's own invitations are announced under whenever a fetch
    // finds any, so a members page that is open reads its roster again.
    static constexpr const char* kResponsesNotice = "crew_invite_responses";

    // The pending invitations to the user's verified e-mail, in the server's order ({"id",
    // "boatName", "ownerEmail", "role", "permissions"} each); empty when nobody is signed in.
    // An entry that is not a map fails the load.
    static QCoro::Task<std::vector<JsonValue>> pendingInvites();

    // The answers to the user's own invitations ({"status", "email", "boatName", "crewTitle"}
    // each); empty when nobody is signed in. Answers found are announced (kResponsesNotice).
    static QCoro::Task<std::vector<JsonValue>> responses();

    // Accepts or declines one invitation; the function's message when it refuses. Either answer
    // is announced (kInvitesNotice), an accepted one also as a change of the workspaces,
    // whichever page answered it.
    static QCoro::Task<> respond(QString inviteId, bool accept);
};

} // namespace pelorin
