// DatabaseService: whole tables for all boats at once, each in its fixed order.

#include "app/store/database_service.h"

#include "app/store/database.h"

namespace pelorin {

// The table and order texts become part of the SQL, because SQLite cannot bind identifiers, so
// pass only constants and never user input. They must also outlive the await below: the coroutine
// keeps the bare pointers, which string literals satisfy and a temporary buffer would not.
QCoro::Task<Rows> DatabaseService::readWholeTable(const char* table, const char* order)
{
    Database& db = *co_await database();
    co_return db.query(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QLatin1String(table), QLatin1String(order)));
}

// This reader and the similar ones below are no coroutines: they hand on the task of
// readWholeTable(). Ordering by id gives the same sequence on each read of an unchanged table.
QCoro::Task<Rows> DatabaseService::getDocumentRecords() { return readWholeTable("document_records", "id ASC"); }
QCoro::Task<Rows> DatabaseService::getAllMedicalItems() { return readWholeTable("medical_items", "id ASC"); }
QCoro::Task<Rows> DatabaseService::getAllServiceRecords() { return readWholeTable("service_records", "id ASC"); }
QCoro::Task<Rows> DatabaseService::getAllServiceHistory() { return readWholeTable("service_history", "id ASC"); }
QCoro::Task<Rows> DatabaseService::getAllEngineHours() { return readWholeTable("engine_hours", "id ASC"); }
QCoro::Task<Rows> DatabaseService::getAllMaintenanceTasks() { return readWholeTable("maintenance_tasks", "id ASC"); }
QCoro::Task<Rows> DatabaseService::getAllMaintenanceLog() { return readWholeTable("maintenance_log", "id ASC"); }
QCoro::Task<Rows> DatabaseService::getAllBoatConfigs() { return readWholeTable("boat_config", "id ASC"); }
QCoro::Task<Rows> DatabaseService::getAllFuelRecords() { return readWholeTable("fuel_records", "id ASC"); }
QCoro::Task<Rows> DatabaseService::getAllHydraulicEquipment() { return readWholeTable("hydraulic_equipment", "id ASC"); }
QCoro::Task<Rows> DatabaseService::getAllServiceChecklists() { return readWholeTable("service_checklists", "id ASC"); }

QCoro::Task<Rows> DatabaseService::getAllEngineMeterHistory()
{
    // Account databases that never held meter history get the table here.
    ensureMeterHistory(*co_await database());
    // The read starts only after the table has been ensured, since a SELECT on a missing table
    // would fail.
    co_return co_await readWholeTable("engine_meter_history", "id ASC");
}

QCoro::Task<Rows> DatabaseService::getAllCompanyExpenseCategories()
{
    // SQLite's NOCASE folds only the ASCII letters; Greek letters are compared by their codes.
    return readWholeTable("company_expense_categories", "name_el COLLATE NOCASE ASC");
}

QCoro::Task<Rows> DatabaseService::getAllCompanyExpenses()
{
    // The id settles the order within one date: of two expenses with the same expense_date, id 12
    // comes before id 9.
    return readWholeTable("company_expenses", "expense_date DESC, id DESC");
}

QCoro::Task<Rows> DatabaseService::getAllCompanyExpensePayments()
{
    return readWholeTable("company_expense_payments", "payment_date DESC, id DESC");
}

QCoro::Task<Rows> DatabaseService::getAllCompanyPaymentAudit()
{
    // Entries with an equal changed_at come with the higher id first, so the order does not depend
    // on how finely the time was stored.
    return readWholeTable("company_expense_payment_audit", "changed_at DESC, id DESC");
}

QCoro::Task<Rows> DatabaseService::getAllBoatCharters() { return readWholeTable("boat_charters", "start_date DESC"); }

QCoro::Task<Rows> DatabaseService::getAllBoatFinanceExpenses()
{
    return readWholeTable("boat_finance_expenses", "expense_date DESC");
}

} // namespace pelorin
