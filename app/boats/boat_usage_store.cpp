/*
 * Stores how each boat is used and answers the fleet's questions about it, each method being one
 * SQL statement on the Database it is given.
 */
#include "app/boats/boat_usage_store.h"

#include "app/store/database.h"

namespace pelorin {

std::optional<Row> BoatUsageStore::usage(Database& db, qint64 boatId)
{
    const Rows rows = db.query(QStringLiteral("SELECT * FROM boat_usage_settings WHERE boat_id = ?"), {boatId});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

void BoatUsageStore::save(Database& db, qint64 boatId, const QString& legalStatus, bool crewed, bool bareboat,
                          const QString& updatedAt)
{
    // SQLite deletes the conflicting row and writes a new one, so a column added to the table but
    // not listed here would lose its value on each save.
    db.execute(QStringLiteral("INSERT OR REPLACE INTO boat_usage_settings "
                              "(boat_id, legal_status, crewed_enabled, bareboat_enabled, updated_at) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {boatId, legalStatus, qint64(crewed ? 1 : 0), qint64(bareboat ? 1 : 0), updatedAt});
}

Rows BoatUsageStore::commercialModes(Database& db)
{
    // A boat with both modes switched off is still returned.
    return db.query(QStringLiteral("SELECT boat_id, crewed_enabled, bareboat_enabled FROM boat_usage_settings"
                                   " WHERE legal_status = ?"),
                    {QStringLiteral("commercial")});
}

Rows BoatUsageStore::companyNames(Database& db)
{
    // The inner join drops links whose company no longer exists; a boat linked to two companies
    // gives two rows.
    return db.query(QStringLiteral("SELECT l.boat_id, c.name FROM owner_company_boats l"
                                   " JOIN owner_companies c ON c.id = l.company_id"));
}

} // namespace pelorin
