#include "app/store/schema.h"

#include "app/store/database.h"

// The records' side tables, made at every open when missing: a charter's VAT settings and extra
// receipts, the charter log, receipt links and receipt files to remove.

namespace pelorin {

void Schema::ensureRecordSideTables(Database& db)
{
    createCharterEditorTables(db);
    createCharterOperatingModesTable(db);
    // An early editor made this table with its first eleven columns; the late ones follow.
    createBareboatCharterDetailsTable(db);
    addBareboatCharterDetailsColumns(db);
    ensureCharterPassengersTable(db);
    createCharterLogTable(db);
    createBoatExpenseReceiptsTable(db);
    createUnlinkedReceiptFilesTable(db);
    ensureOwnerCompaniesTable(db);
    ensurePersonalVehicleTables(db);
    createCompanyExpenseAssignmentsTable(db);
    createCompanyTaxTables(db);
}

void Schema::createCharterEditorTables(Database& db)
{
    db.executeScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS charter_vat_settings (charter_uuid TEXT PRIMARY KEY, vat_rate REAL NOT NULL, "
        "taxable_percent REAL NOT NULL DEFAULT 100, reviewed INTEGER NOT NULL DEFAULT 0, "
        "notes TEXT NOT NULL DEFAULT '');"
        "CREATE TABLE IF NOT EXISTS charter_extra_receipts (charter_uuid TEXT PRIMARY KEY, "
        "amount_cents INTEGER NOT NULL DEFAULT 0);"));
}

void Schema::createCharterLogTable(Database& db)
{
    db.executeScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS charter_log_entries (id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "charter_uuid TEXT NOT NULL REFERENCES boat_charters(uuid) ON DELETE CASCADE, kind TEXT NOT NULL, "
        "recorded_at TEXT NOT NULL, place TEXT NOT NULL, latitude REAL, longitude REAL, beaufort INTEGER)"));
}

void Schema::createBoatExpenseReceiptsTable(Database& db)
{
    db.executeScript(
        QStringLiteral("CREATE TABLE IF NOT EXISTS boat_expense_receipts (expense_uuid TEXT PRIMARY KEY, "
                       "drive_file_id TEXT NOT NULL, file_name TEXT NOT NULL, uploaded_at TEXT NOT NULL)"));
}

void Schema::createUnlinkedReceiptFilesTable(Database& db)
{
    db.executeScript(
        QStringLiteral("CREATE TABLE IF NOT EXISTS unlinked_receipt_files (drive_file_id TEXT PRIMARY KEY)"));
}

} // namespace pelorin
