#pragma once

#include "app/core/row.h"

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;
class BackupRestoreStream;
struct BackupContent;

// What a restore did beyond writing the backup's records.
struct RestoreSummary {
    // Rows the backup does not carry (tax settings, charter VAT settings, extra receipts, log,
    // receipt links) removed because the record they belonged to is no longer the same.
    int removedLocalRows = 0;
};

// The records the backup document reads whole and the restore writes, over the account
// database gateway.
class BackupRecords {
public:
    // Whole tables for all boats, each in its fixed order (bulk_readers.cpp).
    static QCoro::Task<Rows> getDocumentRecords(AccountDatabase& records);
    static QCoro::Task<Rows> getAllMedicalItems(AccountDatabase& records);
    static QCoro::Task<Rows> getAllServiceRecords(AccountDatabase& records);
    static QCoro::Task<Rows> getAllServiceHistory(AccountDatabase& records);
    static QCoro::Task<Rows> getAllEngineHours(AccountDatabase& records);
    // Account databases that never held meter history get the table first.
    static QCoro::Task<Rows> getAllEngineMeterHistory(AccountDatabase& records);
    static QCoro::Task<Rows> getAllMaintenanceTasks(AccountDatabase& records);
    static QCoro::Task<Rows> getAllMaintenanceLog(AccountDatabase& records);
    static QCoro::Task<Rows> getAllBoatConfigs(AccountDatabase& records);
    static QCoro::Task<Rows> getAllFuelRecords(AccountDatabase& records);
    static QCoro::Task<Rows> getAllHydraulicEquipment(AccountDatabase& records);
    static QCoro::Task<Rows> getAllServiceChecklists(AccountDatabase& records);
    static QCoro::Task<Rows> getAllCompanyExpenseCategories(AccountDatabase& records);
    static QCoro::Task<Rows> getAllCompanyExpenses(AccountDatabase& records);
    static QCoro::Task<Rows> getAllCompanyExpensePayments(AccountDatabase& records);
    static QCoro::Task<Rows> getAllCompanyPaymentAudit(AccountDatabase& records);
    static QCoro::Task<Rows> getAllBoatCharters(AccountDatabase& records);
    static QCoro::Task<Rows> getAllBoatFinanceExpenses(AccountDatabase& records);

    // Loads a whole-account backup (backup_records.cpp); account instance only. The whole
    // content is checked in memory first and nothing is written unless it passes; then
    // everything is written in one transaction, so the restore lands completely or not at all.
    // Local boats the backup does not carry keep their data. Schedules no backup.
    static QCoro::Task<RestoreSummary> restoreBackup(AccountDatabase& records, BackupContent content);
    // The same restore from a document read as it comes (its head already read): every row is
    // checked and written as it is read, in the one transaction, which a refusal found on the
    // way rolls back. The stream must outlive the task.
    static QCoro::Task<RestoreSummary> restoreBackup(AccountDatabase& records, BackupRestoreStream& stream);
};

} // namespace pelorin
