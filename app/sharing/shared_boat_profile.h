#pragma once

#include "app/core/json_value.h"
#include "app/core/row.h"

#include <QStringList>

namespace pelorin {

// The columns of a boats row that each copy of a boat keeps for itself and a workspace profile
// never carries.
const QStringList& sharedBoatOwnColumns();

// A workspace's profile of a boat: its row form (Boat::toMap) in column order without its own
// columns and without the name, which travels beside it as the workspace's name.
JsonValue sharedBoatProfile(const Row& boatRow);

} // namespace pelorin
