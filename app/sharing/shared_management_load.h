#pragma once

#include "app/boats/boat.h"
#include "app/core/json_value.h"

#include <QString>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// One load of the shared data page: the workspace as the crew function holds it now, its
// shared tables (key, el, en) and the personal boat it publishes from.
struct SharedManagementLoad {
    JsonValue workspace = JsonValue::object();
    std::vector<JsonValue> tables;
    std::optional<Boat> boat;
    // The failure's text; the workspace is then only the opened one's id and name, not owned.
    std::optional<QString> error;
};

// getSharedBoat for held's id. The answer's boat becomes the workspace, keeping held's
// localBoatUuid. The linked boat: linked when given, else the boat of givenBoatId (0: none),
// else, for an owner, the first personal boat whose uuid is the workspace's localBoatUuid.
// Never throws: a failure comes back as error, with linked kept.
QCoro::Task<SharedManagementLoad> loadSharedManagement(JsonValue held, JsonValue opened, std::optional<Boat> linked,
                                                       qint64 givenBoatId);

} // namespace pelorin
