#pragma once

#include "app/core/json_value.h"
#include "app/core/refusal_error.h"

#include <QString>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// One load of the crew boat screen: the workspace again from listBoats, the roster for a crew
// manager and the tasks for a member who may read them.
struct CrewBoatLoad {
    JsonValue boat;
    std::vector<JsonValue> members;
    std::vector<JsonValue> invites;
    std::vector<JsonValue> tasks;
    // The text shown in place of the content; members and invites are kept when only the
    // tasks failed.
    std::optional<QString> error;
};

// Never throws: every failure becomes the result's error text. boat is the record in use; in a
// preview it is kept as given once listBoats still holds the workspace.
QCoro::Task<CrewBoatLoad> loadCrewBoat(JsonValue boat, bool preview = false);

// What became of the signed-in user's place in a workspace, as listBoats tells it: still held,
// gone with the workspace's deletion, or gone otherwise (removed from the crew).
enum class CrewMembership { Held, Revoked, Deleted };
// The listBoats answer awaited from listing, about the workspace; a refused operation is
// explained by a lost membership before anything else. A listing that failed or answered without
// a list says nothing, and counts as held: the operation's own failure stands.
QCoro::Task<CrewMembership> crewMembershipOf(QCoro::Task<JsonValue> listing, QString workspaceId);
// Whether the signed-in user still holds the workspace, asking the crew function.
QCoro::Task<bool> crewMembershipHolds(QString workspaceId);
// "Your access was revoked." as a refusal, the reason a screen tells: its message in the current
// language, its Greek wording for Greek screens.
RefusalError crewAccessRevoked();

// What became of an invitation to email that the crew function no longer holds, as the owner is
// told it in language: accepted (the e-mail is among the members now), else no longer pending.
// The roster is read for it; the answer is announced as crew responses, so an open members page
// reads its lists again. An unreadable roster tells the second.
QCoro::Task<QString> crewInviteFate(QString workspaceId, QString email, QString language);

// A member's record for looking through their eyes: the workspace's id and name, not the owner,
// and only the read rights of the member's map.
JsonValue crewPreviewRecord(const JsonValue& memberView);

// The workspace entry of listBoats whose id, as text, is workspaceId: exactly one, else
// "Shared boat membership not found"; a listing without a list is "No shared boats returned".
QCoro::Task<JsonValue> findCrewMembership(QString workspaceId);

} // namespace pelorin
