/*
 * Runs a whole-account restore as a single gateway write, from content held in memory or from a
 * stream. Both overloads first refuse a shared projection, then give their row writes to
 * writeRecordsRestore as a function, which runs them inside RestoreLocalRowsStore::keepMatching
 * and returns the summary. They differ in when rows are checked: the content is validated before
 * the write is requested, the stream while it is being written. The write declares
 * kBackupRestoreTables and asks for no backup of its own.
 */
#include "app/backup/backup_restore.h"

#include "app/backup/backup_content.h"
#include "app/backup/backup_restore_validation.h"
#include "app/backup/backup_restore_store.h"
#include "app/backup/backup_restore_stream.h"
#include "app/backup/restore_local_rows_store.h"
#include "app/core/errors.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/projection_write_rule.h"

#include <functional>
#include <memory>

namespace pelorin {

namespace {

// Every table a restore may write.
const QStringList kBackupRestoreTables{
    QStringLiteral("boats"),
    QStringLiteral("document_records"),
    QStringLiteral("medical_items"),
    QStringLiteral("service_records"),
    QStringLiteral("service_history"),
    QStringLiteral("engine_hours"),
    QStringLiteral("engine_meter_history"),
    QStringLiteral("maintenance_tasks"),
    QStringLiteral("maintenance_log"),
    QStringLiteral("boat_config"),
    QStringLiteral("fuel_records"),
    QStringLiteral("hydraulic_equipment"),
    QStringLiteral("service_checklists"),
    QStringLiteral("inventory_items"),
    QStringLiteral("inventory_movements"),
    QStringLiteral("marine_services"),
    QStringLiteral("boat_charters"),
    QStringLiteral("boat_finance_expenses"),
    QStringLiteral("company_expense_categories"),
    QStringLiteral("company_expenses"),
    QStringLiteral("company_expense_payments"),
    QStringLiteral("company_expense_payment_audit"),
    QStringLiteral("owner_companies"),
    QStringLiteral("personal_vehicles"),
    QStringLiteral("personal_vehicle_services"),
    QStringLiteral("personal_vehicle_obligations"),
    QStringLiteral("personal_finance_entries"),
    QStringLiteral("company_expense_assignments"),
    QStringLiteral("owner_company_boats"),
    QStringLiteral("boat_usage_settings"),
    QStringLiteral("boat_charter_passengers"),
    QStringLiteral("boat_charter_apa"),
    QStringLiteral("bareboat_charter_details"),
    QStringLiteral("charter_operating_modes"),
    QStringLiteral("web_attachments"),
    // Kept on this device; rows whose company or charter changed go.
    QStringLiteral("company_tax_estimates"),
    QStringLiteral("company_tax_actuals"),
    QStringLiteral("charter_vat_settings"),
    QStringLiteral("charter_extra_receipts"),
    QStringLiteral("charter_log_entries"),
    QStringLiteral("boat_expense_receipts"),
};

// Called first by both overloads, ahead of validation, so a gateway onto a shared projection is
// refused before a write is requested.
void requireRecordsAccount(const AccountDatabase& records)
{
    if (records.sharedProjection())
        throw notInSharedBoatError();
}

// The restore's one transaction around its writes. Even the meter history table is created
// inside it, so a failed restore leaves no trace.
QCoro::Task<RestoreSummary> writeRecordsRestore(AccountDatabase& records, std::function<void(Database&)> writes)
{
    // The body holds its own copy of `writes` but only a plain pointer to the gateway, so
    // `records` must stay alive until the awaited write ends.
    const AccountDatabase* gateway = &records;
    QCoro::Task<RestoreSummary> restore = records.write({kBackupRestoreTables, std::nullopt}, BackupPolicy::NoBackup,
                                                        [writes, gateway](Database& db) {
        // Comes before the writes, because they may fill engine_meter_history in an account that
        // has no such table yet.
        gateway->ensureMeterHistory(db);
        RestoreSummary summary;
        // The writes run inside this call, through the callback, and its result becomes the count
        // of removed local rows.
        summary.removedLocalRows = RestoreLocalRowsStore::keepMatching(db, [&db, &writes] { writes(db); });
        return summary;
    });
    co_return co_await std::move(restore);
}

} // namespace

QCoro::Task<RestoreSummary> BackupRestore::restoreBackup(AccountDatabase& records, BackupContent content)
{
    requireRecordsAccount(records);
    // Everything is checked before the database is even opened: a refused backup touches nothing.
    BackupRestoreValidation::check(content);
    // Shared, not copied, into the body: a backup can be large.
    auto restored = std::make_shared<const BackupContent>(std::move(content));
    QCoro::Task<RestoreSummary> restore = writeRecordsRestore(
        records, [restored](Database& db) { BackupRestoreStore(db).run(*restored); });
    co_return co_await std::move(restore);
}

QCoro::Task<RestoreSummary> BackupRestore::restoreBackup(AccountDatabase& records, BackupRestoreStream& stream)
{
    requireRecordsAccount(records);
    // A plain pointer is enough: the write is awaited within this task, which the stream has to
    // outlive anyway.
    BackupRestoreStream* reading = &stream;
    QCoro::Task<RestoreSummary> restore = writeRecordsRestore(records, [reading](Database& db) { reading->write(db); });
    co_return co_await std::move(restore);
}

} // namespace pelorin
