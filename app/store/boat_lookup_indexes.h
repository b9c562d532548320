#pragma once

namespace pelorin {

class Database;

// Indexes for reading one boat's rows, which the stored schema does not give. They carry
// their own names (lookup_...) so the schema's own indexes and the backup format stay as they
// are; created at open where missing, on tables and columns the file has.
class BoatLookupIndexes {
public:
    static void ensure(Database& db);
    // All of them, on a new file that has every table and column.
    static void create(Database& db);
};

} // namespace pelorin
