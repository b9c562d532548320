/*
 * Holds the SQL that empties, measures and fills the local projection of a shared boat. Table and
 * column names cannot be bound as parameters, so those that come from callers are checked against
 * the database and quoted before they enter the SQL text, while values are bound.
 * SharedProjectionInserts keeps one prepared statement for each pair of table and column list, so
 * a run of similar rows is prepared once.
 */
#include "app/sharing/shared_projection_store.h"

#include "app/sharing/shared_boat_schema.h"
#include "app/store/database.h"

#include <vector>

namespace pelorin {

void SharedProjectionStore::deleteSharedRows(Database& db)
{
    const std::vector<SharedBoatTable>& tables = sharedBoatSchema().tables();
    // Going through the schema backwards removes rows of a later table before those of the earlier
    // tables they may refer to.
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
    db.requireTable(table);
    // MAX over an empty table is NULL; COALESCE makes that 0, so SharedLocalIds::assign() can
    // start at 1.
    return db.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM ") + Database::quoteIdentifier(table)).toInt();
}

QStringList SharedProjectionStore::columns(Database& db, const QString& table)
{
    return db.tableColumns(table);
}

void SharedProjectionInserts::insert(const QString& table, const Row& row)
{
    statementFor(table, row).runWithRow(row);
}

// The returned reference is for immediate use, as insert() does: a later call may add to
// m_prepared and move the statements.
Statement& SharedProjectionInserts::statementFor(const QString& table, const Row& row)
{
    const QStringList columns = row.columns();
    const auto fits = [&](const Prepared& prepared) { return prepared.table == table && prepared.columns == columns; };
    // Rows of one table and data key order share their column list, so the last one mostly fits.
    if (m_last < m_prepared.size() && fits(m_prepared[m_last]))
        return m_prepared[m_last].statement;
    for (std::size_t i = 0; i < m_prepared.size(); ++i) {
        if (fits(m_prepared[i])) {
            m_last = i;
            return m_prepared[i].statement;
        }
    }
    // These checks run once per prepared statement, not per row. Columns and marks grow together,
    // so columns item_id and id give two names and the marks ?,? in the order of the row's values.
    m_db.requireTable(table);
    QStringList names;
    QStringList marks;
    for (const QString& column : columns) {
        m_db.requireColumn(table, column);
        names << Database::quoteIdentifier(column);
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(Database::quoteIdentifier(table), names.join(QLatin1Char(',')),
                                 marks.join(QLatin1Char(',')));
    m_prepared.push_back(Prepared{table, columns, Statement(m_db, sql)});
    m_last = m_prepared.size() - 1;
    return m_prepared.back().statement;
}

// Only the columns present in values change; the others keep what they hold.
void SharedProjectionStore::updateBoat(Database& db, const Row& values)
{
    const QStringList known = db.tableColumns(QStringLiteral("boats"));
    QStringList assignments;
    std::vector<SqlValue> bound;
    for (const auto& [column, value] : values) {
        // The id is left out so that the boat stays at row 1, and columns the table does not have
        // are ignored instead of failing the update.
        if (column == QLatin1String("id") || !known.contains(column))
            continue;
        assignments << Database::quoteIdentifier(column) + QStringLiteral(" = ?");
        bound.push_back(value);
    }
    // With nothing left to set, the statement would have an empty SET list, which is not valid
    // SQL.
    if (assignments.isEmpty())
        return;
    db.execute(QStringLiteral("UPDATE boats SET ") + assignments.join(QStringLiteral(", "))
                   + QStringLiteral(" WHERE id = 1"),
               bound);
}

} // namespace pelorin
