#pragma once

#include "app/core/json_value.h"

#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// What the crew and access page lists: the user's workspaces (listBoats) and the invitations
// waiting for an answer (listInvites), each in the server's order.
struct CrewAccessLists {
    std::vector<JsonValue> workspaces;
    std::vector<JsonValue> invitations;

    // Both reads run at once; the first failure is raised once both have ended, so neither is
    // left running behind the caller.
    static QCoro::Task<CrewAccessLists> load();
};

} // namespace pelorin
