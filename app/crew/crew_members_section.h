#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace pelorin {

// What the members section asks of its screen.
struct CrewMembersActions {
    std::function<void()> invite;
    // A member's or an invitation's record (an invitation marked `pendingInvite`).
    std::function<void(const JsonValue& record)> edit;
    std::function<void(const JsonValue& member)> remove;
    std::function<void(const JsonValue& invite)> cancel;
};

// The invite button, "Active members", a card per member (locked ones offer nothing), then a
// card per invitation. Children: "inviteByEmail", "memberCard<i>" with "removeMember<i>",
// "inviteCard<i>" with "cancelInvite<i>".
QWidget* buildCrewMembersSection(const std::vector<JsonValue>& members, const std::vector<JsonValue>& invites,
                                 bool viewerIsOwner, const QString& language, const CrewMembersActions& actions,
                                 QWidget* parent);

} // namespace pelorin
