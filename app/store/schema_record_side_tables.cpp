/*
 * Creates small tables that keep extra data about charters and boat expenses, keyed or linked by
 * uuid, and a list of receipt files. The methods share no state. IF NOT EXISTS leaves a table that
 * is already there as it stands, so a column added to the SQL here does not reach older databases
 * by itself.
 */
#include "app/store/schema_record_side_tables.h"

#include "app/store/database.h"

namespace pelorin {

void SchemaRecordSideTables::createCharterEditorTables(Database& db)
{
    db.executeScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS charter_vat_settings (charter_uuid TEXT PRIMARY KEY, vat_rate REAL NOT NULL, "
        "taxable_percent REAL NOT NULL DEFAULT 100, reviewed INTEGER NOT NULL DEFAULT 0, "
        "notes TEXT NOT NULL DEFAULT '');"
        "CREATE TABLE IF NOT EXISTS charter_extra_receipts (charter_uuid TEXT PRIMARY KEY, "
        "amount_cents INTEGER NOT NULL DEFAULT 0);"));
}

void SchemaRecordSideTables::createCharterLogTable(Database& db)
{
    // Deleting a charter deletes its log entries too, as long as the connection enforces foreign
    // keys. Position and wind may be null.
    db.executeScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS charter_log_entries (id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "charter_uuid TEXT NOT NULL REFERENCES boat_charters(uuid) ON DELETE CASCADE, kind TEXT NOT NULL, "
        "recorded_at TEXT NOT NULL, place TEXT NOT NULL, latitude REAL, longitude REAL, beaufort INTEGER)"));
}

void SchemaRecordSideTables::createBoatExpenseReceiptsTable(Database& db)
{
    db.executeScript(
        QStringLiteral("CREATE TABLE IF NOT EXISTS boat_expense_receipts (expense_uuid TEXT PRIMARY KEY, "
                       "drive_file_id TEXT NOT NULL, file_name TEXT NOT NULL, uploaded_at TEXT NOT NULL)"));
}

void SchemaRecordSideTables::createUnlinkedReceiptFilesTable(Database& db)
{
    db.executeScript(
        QStringLiteral("CREATE TABLE IF NOT EXISTS unlinked_receipt_files (drive_file_id TEXT PRIMARY KEY)"));
}

} // namespace pelorin
