#pragma once

#include "app/backup/backup_content.h"

#include <QString>
#include <utility>
#include <vector>

struct sqlite3;

namespace pelorin {
class Database;
}

namespace pelorin::bench {

// The rows a whole-account restore writes, table by table, parents before children.
using RawRestoreTables = std::vector<std::pair<QString, BackupRows>>;

// The boats as the database stores them, then every list the content carries.
RawRestoreTables rawRestoreTables(BackupContent content, Database& db);

// Ends the process unless every row of a table carries the members of its first, in order: the
// raw baseline prepares one insert per table and checks no row.
void requireOneColumnListPerTable(const RawRestoreTables& tables);

// The restore's raw baseline, in one transaction: every table emptied, children first, then
// each row's members bound in place, by position, to one insert per table prepared from its
// first row. It converts the same JSON values the restore does, at the bind, and neither checks
// a row's columns nor copies a text; a failed statement ends the process.
void rawRestore(sqlite3* db, const RawRestoreTables& tables);

} // namespace pelorin::bench
