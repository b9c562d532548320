/*
 * Tells whether a charter's stored bareboat details carry the damage status, either directly on an
 * open database or as a read job on the account's records.
 */
#include "app/charters/bareboat_damage_lookup.h"

#include "app/charters/bareboat_details_store.h"
#include "app/store/account_database.h"
#include "app/store/database.h"

namespace pelorin {

bool BareboatDamageLookup::hasDamage(Database& db, const QString& charterUuid)
{
    const QString table = QStringLiteral("bareboat_charter_details");
    // The column is checked too, so a table without it answers false before the details are read.
    if (!db.tableExists(table) || !db.tableColumns(table).contains(QStringLiteral("damage_status")))
        return false;
    const std::optional<Row> details = BareboatDetailsStore::details(db, charterUuid);
    return details && details->value(QStringLiteral("damage_status")).toText() == QLatin1String("damage");
}

QCoro::Task<bool> BareboatDamageLookup::hasBareboatDamage(AccountDatabase& records, QString charterUuid)
{
    // The job captures its own copy of the uuid.
    return records.read([charterUuid](Database& db) { return hasDamage(db, charterUuid); });
}

} // namespace pelorin
