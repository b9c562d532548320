#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <QStringList>

namespace pelorin {

// What the crew and access page shows of a workspace row and an invitation, as plain functions
// over the crew function's records; language is a language code.

// Under a workspace's name: "Owner / Administrator" when the row's `owner` is true, else the
// member's position.
QString crewWorkspacePosition(const JsonValue& workspace, const QString& language);

// "<ownerEmail> · <role>", the role as the server sent it.
QString crewInviteSender(const JsonValue& invite);

// One line per permission of the invitation that is exactly true, in the map's order, by its
// label; nothing when `permissions` is not a map.
QStringList crewInvitePermissionLines(const JsonValue& invite, const QString& language);

} // namespace pelorin
