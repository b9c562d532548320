/*
 * Checks what an account database holds once it has been opened: its tables, columns and indexes,
 * the constraints that act and the foreign keys that do not, and the rows an open puts in. Several
 * tests open a database through DatabaseOpener, remove or change something with plain SQL, then
 * open or prepare it again to see what came back and what stayed. Where a file must be seen as it
 * stands, Database::open is used, which adds no schema. The broad comparisons rest on the text
 * forms from schema_signature and on schema texts stored in a fixtures folder beside the tests.
 */
#include "app/core/errors.h"
#include "app/core/paths.h"
#include "app/store/database.h"
#include "app/store/database_opener.h"
#include "app/store/account_database.h"
#include "app/store/schema_finance_tables.h"
#include "tests/app/store/schema_signature.h"
#include "tests/app/store/store_test.h"
#include "tests/support/task_result.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>

using namespace pelorin;

namespace {

class SchemaTest : public test::StoreTest { };

// Compared as a list with tableNames, so it must stay in SQLite's byte order: boat_usage_settings
// comes before boats because the underscore sorts ahead of the letter s. A new table goes in at
// its sorted place, and the count in the first test changes with it.
const QStringList accountTables{"bareboat_charter_details",
                                "boat_charter_apa",
                                "boat_charter_passengers",
                                "boat_charters",
                                "boat_config",
                                "boat_expense_receipts",
                                "boat_finance_expenses",
                                "boat_usage_settings",
                                "boats",
                                "charter_extra_receipts",
                                "charter_log_entries",
                                "charter_operating_modes",
                                "charter_vat_settings",
                                "company_expense_assignments",
                                "company_expense_categories",
                                "company_expense_payment_audit",
                                "company_expense_payments",
                                "company_expenses",
                                "company_tax_actuals",
                                "company_tax_estimates",
                                "document_records",
                                "engine_hours",
                                "fuel_records",
                                "hydraulic_equipment",
                                "inventory_items",
                                "inventory_movements",
                                "maintenance_log",
                                "maintenance_tasks",
                                "marine_services",
                                "medical_catalog",
                                "medical_items",
                                "owner_companies",
                                "owner_company_boats",
                                "personal_finance_entries",
                                "personal_vehicle_obligations",
                                "personal_vehicle_services",
                                "personal_vehicles",
                                "service_checklists",
                                "service_history",
                                "service_records",
                                "unlinked_receipt_files",
                                "web_attachments"};

// Returns the tail of the table's column list in table order. With 14 columns and a count of 2,
// mid(12) leaves the last two.
QStringList lastColumns(Database& db, const QString& table, int count)
{
    return db.tableColumns(table).mid(db.tableColumns(table).size() - count);
}

// Every table, index and trigger as SQLite stores it, by name: what a file written today holds.
QString storedSchemaText(Database& db)
{
    // The version goes in as the first line, so a changed user_version fails the fixture
    // comparison even when no table has changed. The layout built here is also the layout of the
    // fixture files, so the two must change together.
    QString text = QStringLiteral("-- user_version %1\n").arg(db.userVersion());
    // No name filter here, unlike the signature helpers: SQLite's automatic indexes are listed
    // too. They have no SQL of their own, which is where (none) comes from.
    for (const Row& entry : db.query("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name"))
        text += QStringLiteral("-- %1 %2 on %3\n%4\n")
                    .arg(entry["type"].toText(), entry["name"].toText(), entry["tbl_name"].toText(),
                         entry["sql"].isNull() ? QStringLiteral("(none)") : entry["sql"].toText());
    return text;
}

// The folder is found from this source file's own path, so the source tree must be present when
// the tests run. A missing fixture records a failure but does not stop the test; the text then
// comes back empty and the comparison in the caller fails as well.
QString schemaFixture(const char* name)
{
    QFile stored(QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QStringLiteral("fixtures/") + name));
    if (!stored.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name;
    return QString::fromUtf8(stored.readAll());
}

} // namespace

TEST_F(SchemaTest, NewFileHasTheFortyTwoTablesAtVersion36)
{
    auto db = DatabaseOpener::openFile(filePath("new.db"));
    // Checks the list above before it is used, so a slip in editing it is told apart from a wrong
    // schema.
    ASSERT_EQ(accountTables.size(), 42);
    EXPECT_EQ(test::tableNames(*db), accountTables);
    EXPECT_EQ(db->userVersion(), 36);

    // Columns the repair adds come last, in the order it adds them.
    EXPECT_EQ(lastColumns(*db, "maintenance_tasks", 2), (QStringList{"created_at", "boat_types"}));
    EXPECT_EQ(lastColumns(*db, "boat_charters", 6),
              (QStringList{"updated_at", "cleaning_cents", "cleaning_provider", "cleaning_date", "cleaning_paid_by",
                           "cleaning_notes"}));
    EXPECT_EQ(lastColumns(*db, "boat_finance_expenses", 2), (QStringList{"updated_at", "payment_status"}));
    EXPECT_EQ(db->tableColumns("boats").first(3), (QStringList{"id", "uuid", "name"}));

    // SQLite stores no SQL for the indexes it makes itself for UNIQUE and PRIMARY KEY constraints,
    // so sql IS NOT NULL keeps just those made by CREATE INDEX. The escape makes the underscore in
    // lookup_ a plain character instead of a wildcard.
    QStringList indexes;
    // The schema's own indexes; the lookup indexes added at open are checked apart.
    for (const Row& row : db->query("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                                    "AND name NOT LIKE 'lookup\\_%' ESCAPE '\\' ORDER BY name"))
        indexes << row["name"].toText();
    EXPECT_EQ(indexes,
              (QStringList{"idx_boat_charter_apa_charter", "idx_boat_charters_boat_dates",
                           "idx_boat_finance_expenses_boat_date", "idx_boats_uuid", "idx_charter_passengers_charter",
                           "idx_company_expenses_category", "idx_company_expenses_date",
                           "idx_company_payment_audit_payment", "idx_company_payments_expense", "idx_inventory_boat",
                           "idx_inventory_category", "idx_inventory_movements_item", "idx_marine_services_active_name",
                           "idx_marine_services_category_region"}));
    // The two rows differ in name and share the uuid, so it is the repeated uuid that has to be
    // refused.
    db->execute("INSERT INTO boats (uuid, name, created_at, updated_at) VALUES ('u', 'a', 't', 't')");
    EXPECT_THROW(db->execute("INSERT INTO boats (uuid, name, created_at, updated_at) VALUES ('u', 'b', 't', 't')"),
                 DatabaseError);
}

// An open fills in the default categories that are missing and leaves those present as they are.
// The test removes seven of the eight, edits the last one and prepares the database again, so both
// halves of that rule are seen in one pass.
TEST_F(SchemaTest, DefaultCompanyCategoriesComeBackAtEveryOpenWithoutOverwriting)
{
    auto db = DatabaseOpener::openInMemory();
    {
        Rows rows = db->query("SELECT code, name_el, name_en, is_custom, is_active, created_at, updated_at "
                              "FROM company_expense_categories ORDER BY id");
        QStringList codes;
        for (const Row& row : rows) {
            codes << row["code"].toText();
            EXPECT_EQ(row["is_custom"].toInt(), 0);
            EXPECT_EQ(row["is_active"].toInt(), 1);
            // Compared to the millisecond, so this holds only while the test clock reads the same
            // here as it did when the open wrote the rows.
            EXPECT_EQ(row["created_at"].toText(), time().now().toUTC().toString(Qt::ISODateWithMs));
            EXPECT_EQ(row["updated_at"], row["created_at"]);
        }
        // The query sorts by id, so this also fixes the order in which the defaults are inserted.
        EXPECT_EQ(codes,
                  (QStringList{"taxes", "registry", "personnel", "operations", "other", "professional_fees",
                               "third_party_services", "finance_costs"}));
        EXPECT_EQ(rows[0]["name_el"].toText(), QStringLiteral("Φόροι & Δημόσιο"));
        EXPECT_EQ(rows[7]["name_en"].toText(), QStringLiteral("Banking & Finance Costs"));

        // Only other is left, switched off and renamed the way a user might have done it.
        db->execute("DELETE FROM company_expense_categories WHERE code <> 'other'");
        db->execute("UPDATE company_expense_categories SET is_active = 0, name_en = 'Misc' WHERE code = 'other'");
    }
    DatabaseOpener::prepare(*db); // as at the next open
    // Eight and not nine: the seven deleted rows are back and other was not added a second time.
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM company_expense_categories").toInt(), 8);
    const Row other = db->query("SELECT is_active, name_en FROM company_expense_categories WHERE code = 'other'").at(0);
    EXPECT_EQ(other["is_active"].toInt(), 0);
    EXPECT_EQ(other["name_en"].toText(), QStringLiteral("Misc"));
}

TEST_F(SchemaTest, ChecksRefuseOutOfRangeValues)
{
    auto db = DatabaseOpener::openInMemory();
    // The UPDATE statements below need a row to work on, because an UPDATE that matches nothing
    // succeeds without testing any check. No boat 1 exists, which is accepted since foreign keys
    // do not act.
    db->executeScript("INSERT INTO boat_charters (uuid, boat_id, booking_date, start_date, end_date, customer_name, "
                      "created_at, updated_at) VALUES ('c1', 1, 'd', 'd', 'd', 'n', 't', 't')");
    // Each statement should be valid but for the one value under test, such as a zero amount, a
    // recurrence of weekly or an is_verified of 2. A misspelt table or column raises DatabaseError
    // too and would satisfy the expectation without reaching the check.
    const char* refused[] = {
        "INSERT INTO company_expenses (uuid, category_code, title, expense_date, amount_cents, created_at, updated_at) "
        "VALUES ('e', 'other', 't', 'd', 0, 't', 't')",
        "INSERT INTO company_expenses (uuid, category_code, title, expense_date, amount_cents, recurrence, created_at, "
        "updated_at) VALUES ('e', 'other', 't', 'd', 5, 'weekly', 't', 't')",
        "UPDATE boat_charters SET commission_bps = 10001",
        "UPDATE boat_charters SET deposit_method = 'crypto'",
        "UPDATE boat_charters SET platform_withheld_cents = -1",
        "UPDATE boat_charters SET skipper_cents = -1",
        "INSERT INTO boat_charter_apa (uuid, charter_uuid, kind, entry_date, amount_cents, created_at) "
        "VALUES ('a', 'c1', 'bonus', 'd', 5, 't')",
        "INSERT INTO inventory_movements (uuid, item_id, movement_type, quantity_change, quantity_after, "
        "movement_date, created_at) VALUES ('m', 1, 'in', 0, 1, 'd', 't')",
        "INSERT INTO marine_services (uuid, name, category, is_verified, created_at, updated_at) "
        "VALUES ('s', 'n', 'c', 2, 't', 't')",
        "INSERT INTO personal_finance_entries (entry_date, type, category, amount_cents, created_at) "
        "VALUES ('d', 'gift', 'c', 5, 't')",
        "INSERT INTO boat_finance_expenses (uuid, boat_id, expense_date, title, amount_cents, created_at, updated_at) "
        "VALUES ('f', 1, 'd', 't', -1, 't', 't')",
    };
    for (const char* sql : refused)
        EXPECT_THROW(db->execute(sql), DatabaseError) << sql;
    // The charter was inserted without a commission, so 0 is its starting value; the refused
    // update to 10001 left nothing behind.
    EXPECT_EQ(db->scalar("SELECT commission_bps FROM boat_charters").toInt(), 0);
}

// Deleting a parent row neither fails nor takes its children along. Code that deletes a boat
// therefore has to remove or keep the dependent rows itself.
TEST_F(SchemaTest, ForeignKeysAreDeclaredButDoNotAct)
{
    auto db = DatabaseOpener::openInMemory();
    db->execute("INSERT INTO boats (name, created_at, updated_at) VALUES ('Αύρα', 't', 't')");
    db->execute(
        "INSERT INTO document_records (boat_id, document_key, category_id, updated_at) VALUES (1, 'k', 'c', 't')");
    // A child of a boat that does not exist is accepted too: the operations check references.
    db->execute(
        "INSERT INTO medical_items (boat_id, name, category, created_at, updated_at) VALUES (9, 'n', 'c', 't', 't')");

    // With acting keys this would either be refused or cascade to the document. The counts below
    // show that the document of boat 1 outlives it and that the medical item of boat 9, which
    // never existed, is untouched.
    db->execute("DELETE FROM boats WHERE id = 1");
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM document_records").toInt(), 1);
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM medical_items").toInt(), 1);
}

TEST_F(SchemaTest, ProjectionsAreSeparateInMemoryDatabasesWithTheFullSchema)
{
    auto first = test::taskResult(AccountDatabase::createSharedProjection());
    auto second = test::taskResult(AccountDatabase::createSharedProjection());
    auto file = DatabaseOpener::openFile(filePath("reference.db"));
    // A projection has this table from the start. Without this call the difference below would
    // also list every line of engine_meter_history with a plus.
    AccountDatabase::instance().ensureMeterHistory(*file); // the account file gets it on first use

    // The one difference: a shared movement may name an item the member cannot read.
    const QStringList difference = test::signatureDifference(test::schemaSignature(*file),
                                                             test::schemaSignature(*first));
    // The file is the expected side and the projection the actual one, so the plus line is the
    // projection's nullable item_id and the minus line is the file's NOT NULL one. One changed
    // column always shows as such a pair.
    EXPECT_EQ(difference,
              (QStringList{"+inventory_movements.item_id INTEGER notnull=0 default=none pk=0",
                           "-inventory_movements.item_id INTEGER notnull=1 default=none pk=0"}))
        << difference.join('\n').toStdString();
    EXPECT_TRUE(test::tableNames(*first).contains("engine_meter_history"));
    // A projection gets the default categories like any other database, but starts without boats.
    EXPECT_EQ(first->scalar("SELECT COUNT(*) FROM company_expense_categories").toInt(), 8);
    EXPECT_EQ(first->scalar("SELECT COUNT(*) FROM boats").toInt(), 0);

    // Both projections are open at once here, so a row that showed up in the second would mean
    // they share their storage.
    first->execute("INSERT INTO boats (name, created_at, updated_at) VALUES ('Αύρα', 't', 't')");
    EXPECT_EQ(second->scalar("SELECT COUNT(*) FROM boats").toInt(), 0);
    // Nothing of a projection lands under the local data folder.
    EXPECT_FALSE(QDirIterator(AppPaths::localAppData(), QDir::Files, QDirIterator::Subdirectories).hasNext());
}

TEST_F(SchemaTest, HelpersOfFirstUseCreateTheirTablesOnce)
{
    auto db = DatabaseOpener::openInMemory();
    EXPECT_FALSE(db->tableExists("engine_meter_history"));
    EXPECT_TRUE(db->tableExists("boat_charter_passengers")); // made at open; its helper runs again unharmed

    // The first round creates the meter table and the second finds it there. The passengers table
    // exists in both rounds, so its helper is run twice against a finished table. An exception
    // from either helper fails the test.
    for (int i = 0; i < 2; ++i) {
        AccountDatabase::instance().ensureMeterHistory(*db);
        SchemaFinanceTables::ensureCharterPassengersTable(*db);
    }
    EXPECT_EQ(db->tableColumns("engine_meter_history"),
              (QStringList{"id", "boat_id", "engine_key", "engine_label", "hours", "recorded_at"}));
    EXPECT_EQ(db->tableColumns("boat_charter_passengers").size(), 13);
    EXPECT_FALSE(db->scalar("SELECT name FROM sqlite_master WHERE name = 'idx_charter_passengers_charter'").isNull());

    // One reading per engine, time and hours.
    const char* reading = "INSERT INTO engine_meter_history (boat_id, engine_key, engine_label, hours, recorded_at) "
                          "VALUES (1, 'port', 'Port', 100, '2026-01-01')";
    // The same statement runs twice: the first must succeed, and the second repeats every value
    // and is refused.
    db->execute(reading);
    EXPECT_THROW(db->execute(reading), DatabaseError);
}

// A file at version 0 is taken for a new one, and here the creation runs into a boats table of
// another shape. The open has to throw and leave the file with the table and version it came with.
TEST_F(SchemaTest, AFailedCreateLeavesNothingBehind)
{
    const QString path = filePath("foreign.db");
    {
        // Database::open makes the file without the account schema, and the scope closes it before
        // DatabaseOpener gets to it.
        Database db = Database::open(path);
        db.executeScript("CREATE TABLE boats (id INTEGER)"); // version 0, but not empty
    }
    EXPECT_THROW(DatabaseOpener::openFile(path), DatabaseError);

    // Opened plainly again, since DatabaseOpener would retry the creation and hide what the failed
    // one left.
    Database db = Database::open(path);
    EXPECT_EQ(test::tableNames(db), QStringList{"boats"});
    EXPECT_EQ(db.userVersion(), 0);
}

// The catalogue is reference data that an open restores, while the kit in medical_items belongs to
// the user. The kit row points at M1 by its code, so the test deletes just that catalogue entry
// and checks both sides after the next open.
TEST_F(SchemaTest, EveryOpenWritesTheMedicalCatalogueAndLeavesTheKitAlone)
{
    const QString path = filePath("kit.db");
    {
        auto db = DatabaseOpener::openFile(path);
        EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM medical_catalog").toInt(), 127);
        db->execute(
            "INSERT INTO medical_items (boat_id, catalog_code, name, category, quantity, created_at, updated_at) "
            "VALUES (1, 'M1', 'n', 'medicines', 3, 't', 't')");
        db->execute("DELETE FROM medical_catalog WHERE code = 'M1'");
    }
    auto reopened = DatabaseOpener::openFile(path);
    // 127 entries at first, 126 after the delete, 127 again after the open. The quantity of 3
    // shows that the kit row was not reset along with the catalogue.
    EXPECT_EQ(reopened->scalar("SELECT COUNT(*) FROM medical_catalog").toInt(), 127);
    EXPECT_EQ(reopened->scalar("SELECT COUNT(*) FROM medical_catalog WHERE code = 'M1'").toInt(), 1);
    EXPECT_EQ(reopened->scalar("SELECT quantity FROM medical_items WHERE catalog_code = 'M1'").toInt(), 3);
}

TEST_F(SchemaTest, OpensAddMissingBoatLookupIndexesThatPerBoatReadsUse)
{
    // In name order, because both sides are compared as lists and the query sorts by name.
    const QStringList lookups{"lookup_boat_charters_odd_boat",   "lookup_boat_finance_expenses_odd_boat",
                              "lookup_company_expenses_boat",    "lookup_company_expenses_odd_boat",
                              "lookup_engine_hours_boat",        "lookup_fuel_records_boat",
                              "lookup_hydraulic_equipment_boat", "lookup_maintenance_log_boat",
                              "lookup_medical_items_boat",       "lookup_service_checklists_boat",
                              "lookup_service_history_boat"};
    const auto lookupIndexes = [](Database& db) {
        QStringList names;
        for (const Row& row : db.query("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'lookup\\_%' "
                                       "ESCAPE '\\' ORDER BY name"))
            names << row["name"].toText();
        return names;
    };
    // Joins the steps SQLite reports for a statement without running it, so the DELETE below
    // removes nothing. One value is bound, so each statement passed in must have exactly one
    // placeholder.
    const auto plan = [](Database& db, const QString& sql) {
        QStringList steps;
        for (const Row& row : db.query("EXPLAIN QUERY PLAN " + sql, {1}))
            steps << row["detail"].toText();
        return steps.join(QLatin1Char('\n'));
    };

    const QString path = filePath("lookups.db");
    {
        auto db = DatabaseOpener::openFile(path);
        EXPECT_EQ(lookupIndexes(*db), lookups);
        EXPECT_TRUE(plan(*db, "DELETE FROM maintenance_log WHERE boat_id = ?").contains("lookup_maintenance_log_boat"));
        // Looks for rows whose boat_id is not stored as an integer, which the index for odd boats
        // has to serve. The ? IS NOT NULL part is there to take the value that plan binds.
        EXPECT_TRUE(plan(*db, "SELECT rowid FROM boat_charters WHERE typeof(boat_id) <> 'integer' AND ? IS NOT NULL")
                        .contains("lookup_boat_charters_odd_boat"));
        // Two of the eleven go, one of them an odd-boat index, so the next open has to notice
        // single gaps and not just a file with no lookup index at all.
        db->executeScript("DROP INDEX lookup_fuel_records_boat; DROP INDEX lookup_company_expenses_odd_boat");
    }
    auto reopened = DatabaseOpener::openFile(path);
    EXPECT_EQ(lookupIndexes(*reopened), lookups);
    EXPECT_EQ(lookupIndexes(*DatabaseOpener::openInMemory()), lookups);
}

// The counterpart of the test above that deletes M1: when nothing is missing, the open must not
// delete and insert the catalogue afresh. Since id is among the compared columns, rows with the
// same content under new ids would fail.
TEST_F(SchemaTest, AnOpenLeavesACurrentMedicalCatalogueUntouched)
{
    const QString path = filePath("current.db");
    Rows first;
    {
        auto db = DatabaseOpener::openFile(path);
        first = db->query("SELECT * FROM medical_catalog ORDER BY id");
    }
    auto reopened = DatabaseOpener::openFile(path);
    EXPECT_EQ(reopened->query("SELECT * FROM medical_catalog ORDER BY id"), first); // the same ids: no rewrite
}

// The stored SQL is what every account file and projection holds: a builder that changes a byte of
// it shows here, and reopening a current file adds nothing.
TEST_F(SchemaTest, NewFilesAndProjectionsStoreTheSameSchemaTextToTheByte)
{
    const QString path = filePath("stored.db");
    const auto newFile = [&] { return DatabaseOpener::openFile(path); };
    // The order matters: the first case creates the file and the second opens that same path
    // again, against the same fixture, so anything a reopen adds shows up as a difference.
    const struct {
        const char* name;
        std::function<std::unique_ptr<Database>()> open;
        const char* fixture;
    } cases[] = {
        {"a new account file", newFile, "new_account_schema.sql"},
        {"the same file reopened", newFile, "new_account_schema.sql"},
        {"a shared boat's projection", [] { return test::taskResult(AccountDatabase::createSharedProjection()); },
         "shared_projection_schema.sql"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const QStringList expected = schemaFixture(each.fixture).split(QLatin1Char('\n'));
        // The database is a temporary that closes at the end of this statement, so the file is
        // free again before the next case opens it.
        const QStringList stored = storedSchemaText(*each.open()).split(QLatin1Char('\n'));
        // Runs to the end of the longer text. value() gives an empty string past the end, so a
        // line that only one side has is compared with nothing and fails. The first mismatch ends
        // the whole test, and the number printed is the line in the fixture.
        for (qsizetype line = 0; line < std::max(expected.size(), stored.size()); ++line)
            ASSERT_EQ(stored.value(line).toStdString(), expected.value(line).toStdString()) << "line " << line + 1;
    }
}
