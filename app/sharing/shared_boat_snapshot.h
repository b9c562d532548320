#pragma once

#include "app/core/json_value.h"

namespace pelorin {

class Database;

// A personal boat's records of every shared table, in schema order, as the workspace takes
// them: table key -> [{"sourceId", "data"}]. sourceId is the row's uuid, else "local_" and its
// id; data holds exactly the table's schema fields in order (null where the row has no value),
// the two links as the linked row's shared id, or null when it names no row of this boat.
// Movements count only for the boat's own items. Synchronous: one read of db.
JsonValue readSharedBoatSnapshot(Database& db, qint64 boatId);

} // namespace pelorin
