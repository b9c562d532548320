#pragma once

#include "app/backup/backup_content.h"
#include "app/core/json_value.h"

#include <QString>

namespace pelorin {
class Database;
}

namespace pelorin::test {

// A small backup document as a writer of that format version left it (4, 7, 11 or 13): two
// boats (ids 5 and 9, uuids "boat-aurora" and "boat-meltemi") with rows in every per-boat table
// and what the version adds.
JsonValue backupFixture(int version);
BackupContent fixtureContent(int version);

// Every row of every table, to show that a refused restore wrote nothing.
QString databaseSnapshot(Database& db);

// Runs the restore on the account instance; empty on success, else the text a screen shows.
QString restoreOutcome(BackupContent content);

qint64 countRows(Database& db, const QString& table, const QString& where = {});

} // namespace pelorin::test
