#pragma once

namespace pelorin {

class Database;

// Runs at every open, after create or upgrade and outside their transaction: adds the side
// tables and columns that databases of any history may lack, then rewrites the medical
// catalogue. Statements that succeeded before a failure stay applied; the next open repeats the
// checks and finds them done.
class ColumnRepair {
public:
    static void ensureDatabaseColumns(Database& db);
};

} // namespace pelorin
