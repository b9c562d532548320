/*
 * Runs the SELECT statements behind a backup and returns complete rows, so columns added to a
 * table later are included without a change here.
 */
#include "app/backup/backup_table_store.h"

#include "app/store/database.h"

namespace pelorin {

Rows BackupTableStore::wholeTable(Database& db, const char* table, const char* order)
{
    return db.query(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QLatin1String(table), QLatin1String(order)));
}

Rows BackupTableStore::optionalTable(Database& db, const QString& table)
{
    // Selecting from a missing table would be an SQL error, so the schema is asked first.
    if (db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"), {table}).empty())
        return {};
    return db.query(QStringLiteral("SELECT * FROM %1").arg(Database::quoteIdentifier(table)));
}

Rows BackupTableStore::personalMarineServices(Database& db)
{
    return db.query(QStringLiteral("SELECT * FROM marine_services WHERE source_type = ? ORDER BY id ASC"),
                    {QStringLiteral("personal")});
}

} // namespace pelorin
