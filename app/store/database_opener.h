#pragma once

#include <QString>
#include <memory>

namespace pelorin {

class Database;

// Opens a database and brings it to the current schema: a new file is created with every table
// in its current form, the medical catalogue and the boat lookup indexes in one transaction,
// with no repair step; an older file is
// upgraded in one transaction that also stores the version, then repaired and indexed. A file
// of a newer version is refused untouched.
class DatabaseOpener {
public:
    // Throws DatabaseError, or StateError for a newer file or a missing payments table. On any
    // failure the connection is closed and a failed create or upgrade leaves the stored schema
    // and version as they were.
    static std::unique_ptr<Database> openFile(const QString& path);
    // A new in-memory database with the full schema, seeded like a new file.
    static std::unique_ptr<Database> openInMemory();
    // Brings an open database to the current schema, as both of the above do.
    static void prepare(Database& db);
};

} // namespace pelorin
