#pragma once

namespace pelorin {

class Database;

// Brings a database stored at an older schema version to the current one. Runs inside the
// opening transaction; a failing statement aborts it and the caller rolls everything back.
class SchemaUpgrade {
public:
    // Applies, oldest first, every version step introduced after oldVersion. Each step checks
    // before it acts (a column before ALTER, a table before a plain CREATE), because the create
    // helpers build tables in their current form and an earlier step may already have made
    // what a later step adds.
    static void upgradeDatabase(Database& db, int oldVersion);
};

} // namespace pelorin
