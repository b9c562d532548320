#pragma once

#include "app/boats/boat.h"

#include <optional>
#include <vector>

namespace pelorin {

class Database;

// The boats table. Work runs on the executor given.
class BoatStore {
public:
    // Ordered by name with SQLite's NOCASE collation.
    static std::vector<Boat> all(Database& db);
    static std::optional<Boat> find(Database& db, qint64 id);
};

} // namespace pelorin
