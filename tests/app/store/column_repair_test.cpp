/*
 * Checks how opening a database repairs an older or damaged one. Each test takes a prepared
 * database, drops columns or tables, and prepares it again, either in memory or from a saved file.
 * The captured debug lines show which repairs ran and in what order, and the table definitions
 * show the repairs that print nothing. The expected lines are compared as whole lists, so a new,
 * missing or moved message breaks these tests.
 */
#include "app/core/errors.h"
#include "app/store/database.h"
#include "app/store/database_opener.h"
#include "app/store/schema_finance_tables.h"
#include "tests/app/store/store_test.h"
#include "tests/support/debug_capture.h"

using namespace pelorin;

namespace {

class ColumnRepairTest : public test::StoreTest { };

// Printed only when the column is really added, unlike the two lines below, which come at every
// open that gets as far as those tables.
const QString boatTypesAdded = QStringLiteral("✅ v22: Προστέθηκε boat_types στο maintenance_tasks");
const QString hydraulicReady = QStringLiteral("✅ v25: Πίνακας hydraulic_equipment έτοιμος");
const QString checklistsReady = QStringLiteral("✅ v25: Πίνακας service_checklists έτοιμος");

} // namespace

TEST_F(ColumnRepairTest, ANewFileReportsItsLateColumnOnceAndTheSideTablesEveryTime)
{
    const QString path = filePath("lines.db");
    {
        test::DebugCapture capture;
        DatabaseOpener::openFile(path);
        EXPECT_EQ(capture.lines(), (QStringList{boatTypesAdded, hydraulicReady, checklistsReady}));
    }
    // Two more opens, each with its own capture, show that the column line does not return while
    // the other two repeat.
    for (int open = 0; open < 2; ++open) {
        test::DebugCapture capture;
        DatabaseOpener::openFile(path);
        EXPECT_EQ(capture.lines(), (QStringList{hydraulicReady, checklistsReady}));
    }
}

TEST_F(ColumnRepairTest, MissingColumnsAreAddedWithTheirLines)
{
    auto db = DatabaseOpener::openInMemory();
    {
        // Thirteen columns go. Six come back with a line of their own, the other seven silently.
        db->executeScript("ALTER TABLE boats DROP COLUMN calendar_event_id;"
                          "ALTER TABLE boats DROP COLUMN owner_email;"
                          "ALTER TABLE service_records DROP COLUMN metadata;"
                          "ALTER TABLE service_records DROP COLUMN calendar_event_id;"
                          "ALTER TABLE medical_items DROP COLUMN product_name;"
                          "ALTER TABLE boat_config DROP COLUMN has_anchor_windlass;"
                          "ALTER TABLE boat_config DROP COLUMN has_trim_tabs;"
                          "ALTER TABLE boat_config DROP COLUMN equipment_identities;"
                          "ALTER TABLE boat_charters DROP COLUMN usage_type;"
                          "ALTER TABLE boat_charters DROP COLUMN start_time;"
                          "ALTER TABLE boat_charter_apa DROP COLUMN location;"
                          "ALTER TABLE personal_finance_entries DROP COLUMN is_paid;"
                          "ALTER TABLE company_expenses DROP COLUMN subcategory_code;");
    }
    // Starts after the first open, so the lines of that open are not mixed with those of the
    // repair.
    test::DebugCapture capture;
    DatabaseOpener::prepare(*db); // as at the next open
    // The order is that of the repair steps, not of the drops above: boat_config comes first and
    // the event id of service_records last.
    EXPECT_EQ(capture.lines(),
              (QStringList{
                  "✅ Προστέθηκε has_anchor_windlass στο boat_config", "✅ v25: Προστέθηκε has_trim_tabs στο boat_config",
                  hydraulicReady, checklistsReady, "✅ v24: Προστέθηκε calendar_event_id στο boats",
                  "✅ v26: Προστέθηκε metadata στο service_records", "✅ v27: Προστέθηκε product_name στο medical_items",
                  "✅ v23: Προστέθηκε calendar_event_id στο service_records"}));
    struct Added {
        const char* table;
        const char* column;
    };
    // The seven silent repairs can only be seen in the table definitions.
    for (const Added& added : {Added{"boats", "owner_email"}, Added{"boat_config", "equipment_identities"},
                               Added{"boat_charters", "usage_type"}, Added{"boat_charters", "start_time"},
                               Added{"boat_charter_apa", "location"}, Added{"personal_finance_entries", "is_paid"},
                               Added{"company_expenses", "subcategory_code"}})
        EXPECT_TRUE(db->tableColumns(added.table).contains(added.column)) << added.table << "." << added.column;
    // SQLite reports a default as SQL text, hence the inner quotes. The default matters because
    // ADD COLUMN gives it to the rows already there.
    EXPECT_EQ(
        db->scalar("SELECT dflt_value FROM pragma_table_info('boat_charters') WHERE name = 'usage_type'").toText(),
        QStringLiteral("'charter'"));
}

TEST_F(ColumnRepairTest, MissingOptionalTablesArePassedOver)
{
    auto db = DatabaseOpener::openInMemory();
    {
        db->executeScript("DROP TABLE maintenance_tasks; DROP TABLE inventory_movements; DROP TABLE inventory_items;"
                          "DROP TABLE boat_finance_expenses; DROP TABLE owner_companies; DROP TABLE web_attachments;");
    }
    test::DebugCapture capture;
    DatabaseOpener::prepare(*db); // as at the next open
    // The missing table is reported with SQLite's own message and the preparation carries on.
    EXPECT_TRUE(capture.lines().contains(
        QStringLiteral("⚠️ maintenance_tasks δεν υπάρχει ακόμα: no such table: maintenance_tasks")));
    // These three are not created again by the repair, so a later step must not count on them.
    EXPECT_FALSE(db->tableExists("maintenance_tasks"));
    EXPECT_FALSE(db->tableExists("inventory_items"));
    EXPECT_FALSE(db->tableExists("boat_finance_expenses"));
    // The side tables of the repair come back.
    EXPECT_TRUE(db->tableExists("owner_companies"));
    EXPECT_TRUE(db->tableExists("web_attachments"));
}

TEST_F(ColumnRepairTest, MissingPaymentsTableFailsTheOpenAndKeepsEarlierRepairs)
{
    const QString path = filePath("payments.db");
    {
        auto db = DatabaseOpener::openInMemory();
        // The two dropped columns are repaired on either side of the payments check, so they show
        // how far the failed open got.
        db->executeScript("DROP TABLE company_expense_payments; ALTER TABLE boat_charters DROP COLUMN cleaning_notes;"
                          "ALTER TABLE document_records DROP COLUMN no_expiry;");
        test::saveAs(*db, path);
    }
    try {
        DatabaseOpener::openFile(path);
        FAIL() << "opened without the payments table";
    } catch (const StateError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Bad state: Company expense payments table is missing."));
    }
    {
        // Opened without the repair steps, to see the file just as the failed open left it.
        Database db = Database::open(path);
        EXPECT_TRUE(db.tableColumns("boat_charters").contains("cleaning_notes")); // repaired before the check
        EXPECT_FALSE(db.tableColumns("document_records").contains("no_expiry")); // after it: not yet
        // Supplies the missing table, so the next open passes the check and goes on to the repair
        // it had not reached.
        SchemaFinanceTables::createCompanyFinancialTables(db);
    }
    auto db = DatabaseOpener::openFile(path);
    EXPECT_TRUE(db->tableColumns("document_records").contains("no_expiry"));
}
