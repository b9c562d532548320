/*
 * Wraps each boat finance write in a gateway call that names the changed table and boat and asks
 * for a backup, leaving the SQL to BoatFinanceStore.
 */
#include "app/boat_finances/boat_finance_records.h"

#include "app/finance/boat_finance_store.h"
#include "app/store/account_database.h"

namespace pelorin {

namespace {

// The boat a finance row names, when it names one as a number.
std::optional<qint64> boatFinanceRowBoat(const Row& row)
{
    // An id stored as text, such as "12", gives none, and the change notice then names no boat.
    const SqlValue boat = row.value(QStringLiteral("boat_id"));
    return boat.isInteger() ? std::optional<qint64>(boat.toInt()) : std::nullopt;
}

} // namespace

QCoro::Task<> BoatFinanceRecords::saveBoatFinanceRow(AccountDatabase& records, QString table, Row row,
                                                     Database* executor)
{
    // The gateway is bypassed here, so neither the change notice nor the backup request is made.
    if (executor) {
        BoatFinanceStore::saveRow(*executor, table, row);
        co_return;
    }
    const RecordsChanged change{{table}, boatFinanceRowBoat(row)};
    QCoro::Task<> written = records.write(change, BackupPolicy::RequestBackup,
                                          [table, row](Database& db) { BoatFinanceStore::saveRow(db, table, row); });
    co_await std::move(written);
}

QCoro::Task<> BoatFinanceRecords::deleteBoatFinanceExpense(AccountDatabase& records, QString uuid, qint64 boatId)
{
    // The task is returned, not awaited, so the parameters are gone before it need finish; the
    // lambda therefore holds copies. Only the expenses table is announced;
    // BoatExpenseService::deleteExpense is the way that also removes the receipt record.
    return records.write({{QStringLiteral("boat_finance_expenses")}, boatId}, BackupPolicy::RequestBackup,
                         [uuid, boatId](Database& db) { BoatFinanceStore::deleteExpense(db, uuid, boatId); });
}

QCoro::Task<> BoatFinanceRecords::saveAnnualCharterTargetForYear(AccountDatabase& records, qint64 boatId, int year,
                                                                 int days)
{
    return records.write({{QStringLiteral("boat_config")}, boatId}, BackupPolicy::RequestBackup,
                         [boatId, year, days](Database& db) {
        BoatFinanceStore::saveAnnualTarget(db, boatId, year, days);
    });
}

} // namespace pelorin
