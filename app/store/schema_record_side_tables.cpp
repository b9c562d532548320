#include "app/store/schema.h"

#include "app/store/database.h"

// Tables the features create when they first write to them: a charter's VAT settings, extra
// receipts, the editor's bareboat details and log, receipt links and receipt files to remove.

namespace pelorin {

void Schema::createCharterEditorTables(Database& db)
{
    db.executeScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS charter_vat_settings (charter_uuid TEXT PRIMARY KEY, vat_rate REAL NOT NULL, "
        "taxable_percent REAL NOT NULL DEFAULT 100, reviewed INTEGER NOT NULL DEFAULT 0, "
        "notes TEXT NOT NULL DEFAULT '');"
        "CREATE TABLE IF NOT EXISTS charter_extra_receipts (charter_uuid TEXT PRIMARY KEY, "
        "amount_cents INTEGER NOT NULL DEFAULT 0);"));
}

void Schema::createEditorBareboatDetailsTable(Database& db)
{
    db.executeScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS bareboat_charter_details (charter_uuid TEXT PRIMARY KEY, "
        "skipper_name TEXT NOT NULL DEFAULT '', skipper_license TEXT NOT NULL DEFAULT '', "
        "skipper_license_country TEXT NOT NULL DEFAULT '', handover_port TEXT NOT NULL DEFAULT '', "
        "return_port TEXT NOT NULL DEFAULT '', security_deposit_cents INTEGER NOT NULL DEFAULT 0, "
        "handover_notes TEXT NOT NULL DEFAULT '', return_notes TEXT NOT NULL DEFAULT '', "
        "equipment_check TEXT NOT NULL DEFAULT '', updated_at TEXT NOT NULL)"));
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
    db.executeScript(QStringLiteral("CREATE TABLE IF NOT EXISTS boat_expense_receipts (expense_uuid TEXT PRIMARY KEY, "
                                    "drive_file_id TEXT NOT NULL, file_name TEXT NOT NULL, uploaded_at TEXT NOT NULL)"));
}

void Schema::createUnlinkedReceiptFilesTable(Database& db)
{
    db.executeScript(QStringLiteral("CREATE TABLE IF NOT EXISTS unlinked_receipt_files (drive_file_id TEXT PRIMARY KEY)"));
}

} // namespace pelorin
