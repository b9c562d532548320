#pragma once

#include "app/core/row.h"

#include <QString>

namespace pelorin {

class Database;

// The whole-table reads a backup is built from, over the executor given. Table names and
// orders are fixed texts of the backup's readers, never data.
class BackupTableStore {
public:
    BackupTableStore() = delete;

    // Every row of the table in the order given.
    static Rows wholeTable(Database& db, const char* table, const char* order);
    // Every row of a table that older or little-used databases may lack; none when missing.
    static Rows optionalTable(Database& db, const QString& table);
    // The directory entries the user added, by id.
    static Rows personalMarineServices(Database& db);
};

} // namespace pelorin
