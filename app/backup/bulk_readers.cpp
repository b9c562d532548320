// BackupRecords: whole tables for all boats at once, each in its fixed order.

#include "app/backup/backup_records.h"
#include "app/backup/backup_table_store.h"

#include "app/boats/document_records.h"
#include "app/medical_kit/medical_kit_records.h"
#include "app/store/account_database.h"

namespace pelorin {

namespace {

// Returns the task of records.read as it is. The callback holds the two pointers, not copies of
// their text, so both must outlive the read; string literals do. Nothing checks the names at
// compile time: a misspelt table or column shows only when the read runs.
QCoro::Task<Rows> bulkWholeTable(AccountDatabase& records, const char* table, const char* order)
{
    return records.read([table, order](Database& db) { return BackupTableStore::wholeTable(db, table, order); });
}

} // namespace

// Goes through DocumentRecords rather than bulkWholeTable, so the choice of rows and their order
// is made there; the medical items below are delegated in the same way.
QCoro::Task<Rows> BackupRecords::getDocumentRecords(AccountDatabase& records)
{
    return DocumentRecords::getAllDocumentRecords(records);
}

QCoro::Task<Rows> BackupRecords::getAllMedicalItems(AccountDatabase& records)
{
    return MedicalKitRecords::getAllMedicalItems(records);
}

QCoro::Task<Rows> BackupRecords::getAllServiceRecords(AccountDatabase& records)
{
    return bulkWholeTable(records, "service_records", "id ASC");
}

QCoro::Task<Rows> BackupRecords::getAllServiceHistory(AccountDatabase& records)
{
    return bulkWholeTable(records, "service_history", "id ASC");
}

QCoro::Task<Rows> BackupRecords::getAllEngineHours(AccountDatabase& records)
{
    return bulkWholeTable(records, "engine_hours", "id ASC");
}

// Needs a step on the database before the table is read, so it builds its own callback. That
// callback keeps only a pointer to records, which must stay alive until the returned task has
// finished.
QCoro::Task<Rows> BackupRecords::getAllEngineMeterHistory(AccountDatabase& records)
{
    const AccountDatabase* gateway = &records;
    return records.read([gateway](Database& db) {
        // Must come before the read, in the same callback and on the same db, so that wholeTable
        // meets the table as this call leaves it.
        gateway->ensureMeterHistory(db);
        return BackupTableStore::wholeTable(db, "engine_meter_history", "id ASC");
    });
}

QCoro::Task<Rows> BackupRecords::getAllMaintenanceTasks(AccountDatabase& records)
{
    return bulkWholeTable(records, "maintenance_tasks", "id ASC");
}

QCoro::Task<Rows> BackupRecords::getAllMaintenanceLog(AccountDatabase& records)
{
    return bulkWholeTable(records, "maintenance_log", "id ASC");
}

QCoro::Task<Rows> BackupRecords::getAllBoatConfigs(AccountDatabase& records)
{
    return bulkWholeTable(records, "boat_config", "id ASC");
}

QCoro::Task<Rows> BackupRecords::getAllFuelRecords(AccountDatabase& records)
{
    return bulkWholeTable(records, "fuel_records", "id ASC");
}

QCoro::Task<Rows> BackupRecords::getAllHydraulicEquipment(AccountDatabase& records)
{
    return bulkWholeTable(records, "hydraulic_equipment", "id ASC");
}

QCoro::Task<Rows> BackupRecords::getAllServiceChecklists(AccountDatabase& records)
{
    return bulkWholeTable(records, "service_checklists", "id ASC");
}

// Ordered by name, not id. NOCASE is SQLite's collation that ignores case for the ASCII letters,
// so "Fuel" and "fuel" sort as equals.
QCoro::Task<Rows> BackupRecords::getAllCompanyExpenseCategories(AccountDatabase& records)
{
    return bulkWholeTable(records, "company_expense_categories", "name_el COLLATE NOCASE ASC");
}

// Newest date first, with the id settling rows of one date: of two expenses dated alike with ids 4
// and 9, 9 comes first.
QCoro::Task<Rows> BackupRecords::getAllCompanyExpenses(AccountDatabase& records)
{
    return bulkWholeTable(records, "company_expenses", "expense_date DESC, id DESC");
}

QCoro::Task<Rows> BackupRecords::getAllCompanyExpensePayments(AccountDatabase& records)
{
    return bulkWholeTable(records, "company_expense_payments", "payment_date DESC, id DESC");
}

QCoro::Task<Rows> BackupRecords::getAllCompanyPaymentAudit(AccountDatabase& records)
{
    return bulkWholeTable(records, "company_expense_payment_audit", "changed_at DESC, id DESC");
}

QCoro::Task<Rows> BackupRecords::getAllBoatCharters(AccountDatabase& records)
{
    return bulkWholeTable(records, "boat_charters", "start_date DESC");
}

QCoro::Task<Rows> BackupRecords::getAllBoatFinanceExpenses(AccountDatabase& records)
{
    return bulkWholeTable(records, "boat_finance_expenses", "expense_date DESC");
}

} // namespace pelorin
