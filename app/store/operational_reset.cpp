#include "app/store/operational_reset.h"

#include "app/core/errors.h"
#include "app/store/account_database.h"
#include "app/store/account_tables.h"
#include "app/store/database.h"
#include "app/store/projection_write_rule.h"
#include "app/store/records_notifier.h"
#include "app/store/transaction.h"

namespace pelorin {

QCoro::Task<> OperationalReset::deleteOperationalData(AccountDatabase& records)
{
    if (records.sharedProjection())
        throw notInSharedBoatError();
    Database& db = *co_await records.database();
    records.ensureMeterHistory(db);
    Transaction transaction(db);
    QStringList emptied;
    for (const AccountTable& table : accountTables()) {
        // A table the open could not make (a failed repair) is passed over.
        const QString name = QLatin1String(table.name);
        if (table.role == AccountTableRole::Operational && db.tableExists(name)) {
            db.execute(QStringLiteral("DELETE FROM %1").arg(Database::quoteIdentifier(name)));
            emptied << name;
        }
    }
    transaction.commit();
    // Every page showing these records reads again, as after any other write: account-wide, so
    // every boat's pages hear it.
    RecordsNotifier::instance().announce(RecordsChanged{emptied, std::nullopt, &records});
}

} // namespace pelorin
