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

// The restore's raw baseline, in one transaction: every table emptied, children first, then
// each row's members bound as they come to an insert prepared once per table and column list.
// It walks and converts the same JSON values the restore does, at the bind; a failed
// statement ends the process.
void rawRestore(sqlite3* db, const RawRestoreTables& tables);

} // namespace pelorin::bench
