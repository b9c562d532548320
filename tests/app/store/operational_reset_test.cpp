/*
 * Checks the reset that empties an account's operational tables while leaving the shipped medical
 * catalogue in place. Each test fills some tables, runs OperationalReset::deleteOperationalData
 * and counts what is left. Between them they cover absent tables, the change notice, a delete that
 * fails midway and records tied to a charter by its uuid. The last test compares the list from
 * accountTables() with the real schema in both directions, so a new table without a role makes it
 * fail.
 */
#include "app/boats/boat_records.h"
#include "app/core/errors.h"
#include "app/store/account_tables.h"
#include "app/store/database.h"
#include "app/store/operational_reset.h"
#include "app/store/records_notifier.h"
#include "app/store/schema_boat_tables.h"
#include "app/store/schema_finance_tables.h"
#include "app/store/schema_side_tables.h"

#include <QSet>
#include "tests/app/store/record_test.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

class OperationalResetTest : public test::RecordTest { };

} // namespace

TEST_F(OperationalResetTest, AFreshAccountIsEmptiedThoughSomeTablesWereNeverCreated)
{
    Database& db = database();
    // The reset has to cope with tables that do not exist, so two are removed before it runs.
    db.executeScript("DROP TABLE personal_vehicles; DROP TABLE charter_operating_modes;");
    const qint64 boat = test::taskResult(BoatRecords::insertBoat(service(), test::sampleBoat("Gone")));
    test::addRow(db, "document_records", Row{{"boat_id", boat}});
    test::addRow(db, "marine_services", Row{});
    // Counted before the reset, so the later check does not depend on how many entries the
    // catalogue has.
    const int catalogue = db.scalar("SELECT COUNT(*) FROM medical_catalog").toInt();

    test::taskResult(OperationalReset::deleteOperationalData(service()));

    for (const char* table : {"boats", "document_records", "marine_services", "company_expense_categories"})
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 0) << table;
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM medical_catalog").toInt(), catalogue);
    EXPECT_FALSE(db.tableExists("personal_vehicles")); // skipped, not created
    // The boat insert above also comes before this check, so the expected zero covers that write
    // as well as the reset.
    EXPECT_EQ(backupsAfterDebounce(), 0);
}

TEST_F(OperationalResetTest, OneAccountWideNoticeNamesEveryTableEmptiedAndAFailedResetAnnouncesNothing)
{
    std::vector<RecordsChanged> heard;
    QObject::connect(&RecordsNotifier::instance(), &RecordsNotifier::recordsChanged, &RecordsNotifier::instance(),
                     [&heard](const RecordsChanged& change) { heard.push_back(change); });
    test::taskResult(BoatRecords::insertBoat(service(), test::sampleBoat("Gone")));
    // Drops what the boat insert announced, so that the count below is the reset's alone.
    heard.clear();

    test::taskResult(OperationalReset::deleteOperationalData(service()));
    ASSERT_EQ(heard.size(), 1u);
    // No boat id means the notice concerns the whole account, and the pointer check below ties it
    // to this very database object.
    EXPECT_EQ(heard[0].boatId, std::nullopt);
    EXPECT_EQ(heard[0].database, &service());
    // This test adds a row only to boats, so a table is named for being part of the reset, not for
    // having lost rows.
    for (const char* table : {"boats", "document_records", "fuel_records", "marine_services"})
        EXPECT_TRUE(heard[0].tables.contains(QLatin1String(table))) << table;
    EXPECT_FALSE(heard[0].tables.contains(QStringLiteral("medical_catalog")));

    heard.clear();
    database().executeScript(
        "CREATE TRIGGER refuse BEFORE DELETE ON marine_services BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // The trigger fires once per deleted row, so without this row the delete would touch nothing,
    // the trigger would stay silent and the reset would succeed.
    test::addRow(database(), "marine_services", Row{});
    EXPECT_THROW(test::taskResult(OperationalReset::deleteOperationalData(service())), AppError);
    EXPECT_TRUE(heard.empty());
}

TEST_F(OperationalResetTest, AFailingDeleteLeavesEverything)
{
    Database& db = database();
    test::taskResult(BoatRecords::insertBoat(service(), test::sampleBoat("Kept")));
    db.executeScript(
        "CREATE TRIGGER refuse BEFORE DELETE ON marine_services BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    test::addRow(db, "marine_services", Row{});
    EXPECT_THROW(test::taskResult(OperationalReset::deleteOperationalData(service())), AppError);
    // Whether boats is emptied before or after marine_services, its row must still be there: one
    // refused delete undoes the whole reset.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM boats").toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM marine_services").toInt(), 1);
}

TEST_F(OperationalResetTest, TheChartersLogReceiptsAndVatSettingsGoWithTheCharters)
{
    Database& db = database();
    const qint64 boat = test::taskResult(BoatRecords::insertBoat(service(), test::sampleBoat("Gone")));
    test::addRow(db, "boat_charters", Row{{"boat_id", boat}, {"uuid", "c-1"}});
    // The three tables are rebuilt with only a charter_uuid and no foreign key, so no cascade from
    // boat_charters can remove their rows; the reset must empty them itself.
    db.executeScript(
        "DROP TABLE charter_log_entries; DROP TABLE charter_extra_receipts; DROP TABLE charter_vat_settings;"
        "CREATE TABLE charter_log_entries (id INTEGER PRIMARY KEY AUTOINCREMENT, charter_uuid TEXT NOT NULL, "
        "latitude REAL, longitude REAL);"
        "CREATE TABLE charter_extra_receipts (charter_uuid TEXT PRIMARY KEY, amount_cents INTEGER);"
        "CREATE TABLE charter_vat_settings (charter_uuid TEXT PRIMARY KEY, vat_rate REAL);");
    for (const char* table : {"charter_log_entries", "charter_extra_receipts", "charter_vat_settings"})
        test::addRow(db, table, Row{{"charter_uuid", "c-1"}});

    test::taskResult(OperationalReset::deleteOperationalData(service()));

    for (const char* table : {"boat_charters", "charter_log_entries", "charter_extra_receipts", "charter_vat_settings"})
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 0) << table;
}

TEST_F(OperationalResetTest, EveryTableOfTheSchemaIsPlacedAndEveryRecordTableEmptied)
{
    Database& db = database();
    // Every table any area creates, each as its first use would.
    SchemaFinanceTables::ensureOwnerCompaniesTable(db);
    SchemaFinanceTables::ensurePersonalVehicleTables(db);
    SchemaFinanceTables::createCompanyExpenseAssignmentsTable(db);
    SchemaFinanceTables::createCharterOperatingModesTable(db);
    SchemaFinanceTables::createBareboatCharterDetailsTable(db);
    SchemaFinanceTables::createCompanyTaxTables(db);
    SchemaFinanceTables::createPersonalFinanceEntriesTable(db);
    SchemaFinanceTables::createOwnerCompanyBoatsTable(db);
    SchemaFinanceTables::createBoatUsageSettingsTable(db);
    SchemaFinanceTables::ensureCharterApaTable(db);
    SchemaFinanceTables::ensureCharterPassengersTable(db);
    SchemaSideTables::ensureWebAttachmentsTable(db);
    SchemaBoatTables::createMeterHistoryTable(db);

    QSet<QString> created;
    // The name filter leaves out SQLite's own tables, such as sqlite_sequence, which need no role.
    for (const Row& row : db.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"))
        created.insert(row.value("name").toText());
    QSet<QString> placed;
    QStringList kept;
    for (const AccountTable& table : accountTables()) {
        placed.insert(QLatin1String(table.name));
        if (table.role == AccountTableRole::Kept)
            kept << QLatin1String(table.name);
    }
    // QSet::subtract changes the set it is called on, so created holds only the unplaced names
    // after this. That is why it is cleared and read again before the opposite comparison.
    EXPECT_EQ(QStringList(created.subtract(placed).values()), QStringList())
        << "tables of the schema no role was given";
    created.clear();
    for (const Row& row : db.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"))
        created.insert(row.value("name").toText());
    EXPECT_EQ(QStringList(placed.subtract(created).values()), QStringList())
        << "placed tables the schema does not have";
    // Compared as a list, so the order of the kept tables in accountTables() matters too.
    EXPECT_EQ(kept, (QStringList{"medical_catalog", "unlinked_receipt_files"}))
        << "only the catalogue the program ships and the drive's pending clean-up stay";

    // One row in every table, whatever its checks and links.
    db.executeScript("PRAGMA foreign_keys = OFF; PRAGMA ignore_check_constraints = ON;");
    for (const AccountTable& table : accountTables()) {
        Row keys; // the columns of a key over several columns, which addRow leaves to the caller
        for (const Row& column : db.query(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(table.name)))) {
            // In table_info, pk is the column's place in the key, or 0 outside it. A plain "id
            // INTEGER PRIMARY KEY" reports pk 1 but notnull 0 and is left alone; a key column
            // declared NOT NULL gets the value 1.
            if (column.value("pk").toInt() > 0 && column.value("notnull").toInt() == 1)
                keys.set(column.value("name").toText(), qint64(1));
        }
        test::addRow(db, table.name, keys);
    }
    // Switched back before the reset so that it runs with foreign keys enforced. SQLite does not
    // recheck rows already stored, so the unlinked ones stay.
    db.executeScript("PRAGMA ignore_check_constraints = OFF; PRAGMA foreign_keys = ON;");
    // Taken after the loop, so the row just added to the catalogue is part of the number that must
    // survive.
    const int catalogue = db.scalar("SELECT COUNT(*) FROM medical_catalog").toInt();

    test::taskResult(OperationalReset::deleteOperationalData(service()));

    for (const AccountTable& table : accountTables()) {
        // Tables with another role are passed over here; the catalogue has its own check below.
        if (table.role == AccountTableRole::Operational) {
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table.name))).toInt(), 0)
                << table.name;
        }
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM medical_catalog").toInt(), catalogue);
}
