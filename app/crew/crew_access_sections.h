#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace pelorin {

// What an invitation card's buttons do, each given the invitation.
struct CrewInviteActions {
    std::function<void(const JsonValue&)> permissions;
    std::function<void(const JsonValue&)> accept;
    std::function<void(const JsonValue&)> decline;
};

// The heading "Invitations" and one card per invitation, in the order given: the boat's name,
// who sent it with the role, and the buttons. Cloud texts are shown as plain text.
QWidget* buildCrewInviteCards(const std::vector<JsonValue>& invites, const QString& language,
                              const CrewInviteActions& actions, QWidget* parent);

// The heading "Shared boat workspaces" and a row per workspace that opens it, or the line that
// there is none.
QWidget* buildCrewWorkspaceRows(const std::vector<JsonValue>& workspaces, const QString& language,
                                const std::function<void(const JsonValue&)>& open, QWidget* parent);

} // namespace pelorin
