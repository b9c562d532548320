#include "app/charters/bareboat_damage_lookup.h"

#include "app/store/account_database.h"
#include "app/store/database.h"

namespace pelorin {

bool BareboatDamageLookup::hasDamage(Database& db, const QString& charterUuid)
{
    const QString table = QStringLiteral("bareboat_charter_details");
    if (!db.tableExists(table) || !db.tableColumns(table).contains(QStringLiteral("damage_status")))
        return false;
    const Rows rows = db.query(
        QStringLiteral("SELECT damage_status FROM bareboat_charter_details WHERE charter_uuid = ? LIMIT 1"), {charterUuid});
    return !rows.empty() && rows.front().value(QStringLiteral("damage_status")).toText() == QLatin1String("damage");
}

QCoro::Task<bool> BareboatDamageLookup::hasBareboatDamage(AccountDatabase& records, QString charterUuid)
{
    return records.read([charterUuid](Database& db) { return hasDamage(db, charterUuid); });
}

} // namespace pelorin
