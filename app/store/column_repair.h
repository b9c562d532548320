#pragma once

namespace pelorin {

class Database;

// Runs at every open of an existing file, after the upgrade and outside its transaction: adds
// the side tables and columns that databases of any history may lack, then brings the medical
// catalogue up to date. On an existing file, statements that
// succeeded before a failure stay applied; the next open repeats the checks and finds them done.
class ColumnRepair {
public:
    static void ensureDatabaseColumns(Database& db);
    // A new file is made whole and runs no repair step; it still says what the repair says of a
    // new file: its late maintenance column and the two side tables.
    static void reportNewDatabase();
};

} // namespace pelorin
