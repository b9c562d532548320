/*
 * Reads and writes the check-in and check-out details by charter uuid, in a database handed in by
 * the caller. details() and charter() each give one row or none, so a missing row stays distinct
 * from one with empty columns. save() can write two tables, and the caller's transaction is what
 * keeps them in step.
 */
#include "app/charters/bareboat_details_store.h"

#include "app/charters/charter_side_store.h"
#include "app/store/database.h"

namespace pelorin {

std::optional<Row> BareboatDetailsStore::details(Database& db, const QString& charterUuid)
{
    const Rows rows = db.query(QStringLiteral("SELECT * FROM bareboat_charter_details WHERE charter_uuid = ?"),
                               {charterUuid});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

std::optional<Row> BareboatDetailsStore::charter(Database& db, const QString& charterUuid)
{
    const Rows rows = db.query(
        QStringLiteral("SELECT boat_id, customer_name, departure_port, arrival_port, cleaning_cents, "
                       "cleaning_provider, cleaning_date, cleaning_paid_by, cleaning_notes "
                       "FROM boat_charters WHERE uuid = ? LIMIT 1"),
        {charterUuid});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

bool BareboatDetailsStore::save(Database& db, const BareboatDetailsWrite& write, const QString& updatedAtUtc)
{
    db.insert(QStringLiteral("bareboat_charter_details"), write.details, QStringLiteral("REPLACE"));
    // The details row is already written by now, so this false is not a failure.
    if (!write.cleaning)
        return false;
    const BareboatCleaning& cleaning = *write.cleaning;
    // The charter is found by the uuid inside the details row; false means that no charter row
    // matched it.
    return db.execute(
               QStringLiteral("UPDATE boat_charters SET cleaning_cents = ?, cleaning_provider = ?, cleaning_date = ?, "
                              "cleaning_paid_by = ?, cleaning_notes = ?, updated_at = ? WHERE uuid = ?"),
               {cleaning.cents, cleaning.provider, cleaning.date, cleaning.paidBy, cleaning.notes, updatedAtUtc,
                write.details.value(QStringLiteral("charter_uuid"))})
        > 0;
}

Rows BareboatDetailsStore::charterUuids(Database& db)
{
    return db.query(QStringLiteral("SELECT charter_uuid FROM bareboat_charter_details"));
}

} // namespace pelorin
