/*
 * Runs the SQL that clears, fills and updates a shared boat's projection tables. The methods keep
 * no state and work on the Database they are given, so several calls form one change only within
 * the caller's transaction.
 */
#include "app/crew/shared_projection_store.h"

#include "app/crew/shared_boat_schema.h"
#include "app/store/database.h"

#include <vector>

namespace pelorin {

void SharedProjectionStore::deleteSharedRows(Database& db)
{
    const std::vector<SharedBoatTable>& tables = sharedBoatSchema().tables();
    // Walks the schema backwards: if B refers to A and follows it, B is emptied first.
    for (auto table = tables.rbegin(); table != tables.rend(); ++table)
        db.execute(QStringLiteral("DELETE FROM ") + Database::quoteIdentifier(table->key));
}

void SharedProjectionStore::deleteMeterHistory(Database& db)
{
    db.execute(QStringLiteral("DELETE FROM engine_meter_history"));
}

void SharedProjectionStore::deleteBoats(Database& db)
{
    db.execute(QStringLiteral("DELETE FROM boats"));
}

qint64 SharedProjectionStore::highestRowId(Database& db, const QString& table)
{
    // The name is checked before it becomes part of the SQL text, since a table name cannot be
    // bound.
    db.requireTable(table);
    return db.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM ") + Database::quoteIdentifier(table)).toInt();
}

QStringList SharedProjectionStore::columns(Database& db, const QString& table)
{
    return db.tableColumns(table);
}

void SharedProjectionStore::insert(Database& db, const QString& table, const Row& row)
{
    db.insert(table, row);
}

void SharedProjectionStore::updateBoat(Database& db, const Row& values)
{
    const QStringList known = db.tableColumns(QStringLiteral("boats"));
    QStringList assignments;
    std::vector<SqlValue> bound;
    for (const auto& [column, value] : values) {
        // The id is skipped because the WHERE clause below relies on it staying 1.
        if (column == QLatin1String("id") || !known.contains(column))
            continue;
        assignments << Database::quoteIdentifier(column) + QStringLiteral(" = ?");
        // Pushed in step with the assignment, so each placeholder meets its own value.
        bound.push_back(value);
    }
    // Without this return, an UPDATE with nothing after SET would be a syntax error.
    if (assignments.isEmpty())
        return;
    db.execute(QStringLiteral("UPDATE boats SET ") + assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE id = 1"), bound);
}

} // namespace pelorin
