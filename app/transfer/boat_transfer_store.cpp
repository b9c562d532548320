/*
 * Reads a boat's rows for export and writes rows on import, all over the Database passed in.
 * BoatTransferStore holds single queries without state, while BoatImportInserts keeps its prepared
 * inserts from one row to the next. Its insert() checks the values, gets a matching statement from
 * prepared(), then binds, runs and resets it.
 */
#include "app/transfer/boat_transfer_store.h"

#include "app/core/errors.h"
#include "app/core/json_value.h"
#include "app/store/database.h"

namespace pelorin {

Rows BoatTransferStore::boat(Database& db, qint64 boatId)
{
    return db.query(QStringLiteral("SELECT * FROM boats WHERE id = ? LIMIT 1"), {SqlValue(boatId)});
}

Rows BoatTransferStore::boatRows(Database& db, const QString& table, qint64 boatId)
{
    // Movements are matched through their item's boat_id. For other tables the name is quoted into
    // the text, because a placeholder can stand only for a value; the boat id is bound in both
    // cases.
    const QString sql = table == QLatin1String("inventory_movements")
        ? QStringLiteral("SELECT m.* FROM inventory_movements m JOIN inventory_items i ON i.id = m.item_id "
                         "WHERE i.boat_id = ? ORDER BY m.id")
        : QStringLiteral("SELECT * FROM %1 WHERE boat_id = ? ORDER BY id").arg(Database::quoteIdentifier(table));
    return db.query(sql, {SqlValue(boatId)});
}

bool BoatTransferStore::nameTaken(Database& db, const QString& name)
{
    return !db.query(QStringLiteral("SELECT 1 FROM boats WHERE name = ? LIMIT 1"), {SqlValue(name)}).empty();
}

SqlValue BoatTransferStore::documentKey(Database& db, qint64 documentId)
{
    return db.scalar(QStringLiteral("SELECT document_key FROM document_records WHERE id = ?"), {SqlValue(documentId)});
}

void BoatTransferStore::setAttachment(Database& db, qint64 documentId, const QString& path, const QString& name,
                                      const QString& type)
{
    db.execute(QStringLiteral("UPDATE document_records SET attachment_path = ?, attachment_name = ?, "
                              "attachment_type = ? WHERE id = ?"),
               {SqlValue(path), SqlValue(name), SqlValue(type), SqlValue(documentId)});
}

// Both ids must be known, so this can run only after the two rows are in. An equipment id without
// a row changes nothing.
void BoatTransferStore::linkPowerUnit(Database& db, qint64 equipmentId, qint64 powerUnitId)
{
    db.execute(QStringLiteral("UPDATE hydraulic_equipment SET power_unit_id = ? WHERE id = ?"),
               {SqlValue(powerUnitId), SqlValue(equipmentId)});
}

qint64 BoatImportInserts::insert(const QString& table, const JsonValue& object)
{
    const JsonValue::Members& members = object.members();
    // Runs before a statement is fetched, so a row with a nested value is refused without binding
    // anything.
    for (const auto& [column, value] : members) {
        if (value.isArray() || value.isObject())
            throw FormatError(QStringLiteral("Column %1 of table %2 holds a list or an object").arg(column, table));
    }
    Statement& statement = prepared(table, members);
    int index = 0;
    try {
        // Placeholders count from 1, hence the increment before use. Position alone ties a value
        // to its column, which holds because fits() compares the order too.
        for (const auto& member : members)
            statement.bind(++index, member.second.toSqlValue());
        statement.run();
    } catch (...) {
        // The statement stays cached after a failure, so it has to be reset here as well before
        // another row uses it.
        statement.reset();
        throw;
    }
    statement.reset();
    // Has to be read before another insert on m_db replaces it.
    return m_db.lastInsertRowId();
}

bool BoatImportInserts::Prepared::fits(const QString& otherTable, const JsonValue::Members& members) const
{
    // Equal sizes keep the index into members within bounds below. Columns a, b do not fit a row
    // with b, a, which gets an insert of its own.
    if (table != otherTable || qsizetype(members.size()) != columns.size())
        return false;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i] != members[size_t(i)].first)
            return false;
    }
    return true;
}

Statement& BoatImportInserts::prepared(const QString& table, const JsonValue::Members& members)
{
    // The rows of one table come one after another with the same columns.
    if (m_last && m_last->fits(table, members))
        return m_last->statement;
    for (Prepared& entry : m_prepared) {
        if (entry.fits(table, members)) {
            m_last = &entry;
            return entry.statement;
        }
    }
    // Column names come from the row and cannot be bound, so each must be one of the table's own.
    // An unknown one throws before anything is cached.
    const QStringList known = m_db.tableColumns(table);
    QStringList columns;
    QStringList names;
    QStringList marks;
    for (const auto& member : members) {
        const QString& column = member.first;
        if (!known.contains(column))
            throw ArgumentError(QStringLiteral("Unknown column %1 in table %2").arg(column, table));
        columns << column;
        names << Database::quoteIdentifier(column);
        marks << QStringLiteral("?");
    }
    // A row without members needs its own form, as empty column and value lists are not valid SQL.
    // Two members a and b give ("a","b") VALUES (?,?).
    const QString sql = names.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Database::quoteIdentifier(table))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(Database::quoteIdentifier(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    m_prepared.push_back(Prepared{table, columns, Statement(m_db, sql)});
    m_last = &m_prepared.back();
    return m_last->statement;
}

} // namespace pelorin
