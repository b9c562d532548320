/*
 * Proves that databases stored at older versions open with the schema of a new one and keep their
 * rows, and that a failed or refused open leaves the file as it was. Older databases are made by
 * taking steps away from a current one and are then prepared in memory or saved and opened as
 * files. The fixture records the signature of a fresh database before each test and holds the
 * upgraded ones against it. Files are written in an inner scope, so the connection that made them
 * is closed before the open under test.
 */
#include "app/core/errors.h"
#include "app/store/database.h"
#include "app/store/database_opener.h"
#include "tests/app/store/schema_signature.h"
#include "tests/app/store/store_test.h"

#include <QFile>
#include <QRegularExpression>

using namespace pelorin;

namespace {

// expectCurrent also reads fixture rows, so a test that calls it must have run addFixtureRows
// before taking steps away.
class SchemaUpgradeTest : public test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        current = test::schemaSignature(*DatabaseOpener::openInMemory());
    }

    // After the open: the schema of a new database, version 36 and the fixture's rows.
    void expectCurrent(Database& db)
    {
        // The signature is used and not the shape, because columns added by an upgrade come after
        // the old ones and may stand in another order than in a new file.
        const QStringList difference = test::signatureDifference(current, test::schemaSignature(db));
        EXPECT_TRUE(difference.isEmpty()) << difference.join('\n').toStdString();
        EXPECT_EQ(db.userVersion(), 36);
        EXPECT_EQ(db.scalar("SELECT name FROM boats").toText(), QStringLiteral("Αύρα"));
        EXPECT_EQ(db.scalar("SELECT liters FROM fuel_records").toReal(), 120.5);
    }

    QStringList current;
};

// A file that cannot be read gives empty bytes, the same as an empty file. A caller comparing two
// reads must first make sure that one of them is not empty.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Every version a database can be stored at, below 17 included, ends with the schema of a new
// one and keeps its rows.
TEST_F(SchemaUpgradeTest, EveryOlderVersionEndsWithTheCurrentSchema)
{
    auto old = DatabaseOpener::openInMemory();
    test::addFixtureRows(*old);
    for (int version = 35; version >= 1; --version) {
        SCOPED_TRACE(version);
        // The same database is taken down one version per round: 36 to 35 first, then 35 to 34,
        // and so on to 1. The upgrade runs on a copy, since it would bring this one back to 36 and
        // the next round would start from the wrong version.
        test::takeAwaySteps(*old, version, version + 1);
        auto db = test::copyDatabase(*old);
        ASSERT_EQ(db->userVersion(), version);
        ASSERT_NE(test::schemaSignature(*db), current); // the fixture really lacks something

        DatabaseOpener::prepare(*db);
        expectCurrent(*db);
    }
}

TEST_F(SchemaUpgradeTest, OlderFilesOpenAtTheCurrentVersion)
{
    for (int version : {1, 16, 29}) {
        SCOPED_TRACE(version);
        const QString path = filePath(QStringLiteral("v%1.db").arg(version));
        {
            auto db = DatabaseOpener::openInMemory();
            test::addFixtureRows(*db);
            test::takeAwaySteps(*db, version);
            test::saveAs(*db, path);
        }
        // A plain open shows the stored version without upgrading it, which proves that the file
        // really is old.
        ASSERT_EQ(Database::open(path).userVersion(), version);

        expectCurrent(*DatabaseOpener::openFile(path));
    }
}

// A v35 file whose bareboat details are in the early editor's eleven columns comes out with the
// same forty columns as a new file, and its rows keep their values.
TEST_F(SchemaUpgradeTest, BareboatDetailsHaveTheSchemasFortyColumnsInANewAndAnUpgradedFile)
{
    const auto bareboatSignature = [](Database& db) {
        // The space or dot after the name takes in the table's index and column lines and keeps
        // out any table whose name merely begins the same way.
        return test::schemaSignature(db).filter(QRegularExpression(QStringLiteral("^bareboat_charter_details[ .]")));
    };
    auto fresh = DatabaseOpener::openFile(filePath("new.db"));
    const QStringList columns = fresh->tableColumns("bareboat_charter_details");
    ASSERT_EQ(columns.size(), 40);

    const QString path = filePath("v35.db");
    {
        auto db = DatabaseOpener::openInMemory();
        test::addFixtureRows(*db);
        test::takeAwaySteps(*db, 35);
        // Swaps the table for the eleven-column one and fills two rows, one with a name and a
        // deposit to carry over and one left mostly at its defaults.
        db->executeScript(
            "DROP TABLE bareboat_charter_details;"
            "CREATE TABLE bareboat_charter_details (charter_uuid TEXT PRIMARY KEY, "
            "skipper_name TEXT NOT NULL DEFAULT '', skipper_license TEXT NOT NULL DEFAULT '', "
            "skipper_license_country TEXT NOT NULL DEFAULT '', handover_port TEXT NOT NULL DEFAULT '', "
            "return_port TEXT NOT NULL DEFAULT '', security_deposit_cents INTEGER NOT NULL DEFAULT 0, "
            "handover_notes TEXT NOT NULL DEFAULT '', return_notes TEXT NOT NULL DEFAULT '', "
            "equipment_check TEXT NOT NULL DEFAULT '', updated_at TEXT NOT NULL);"
            "INSERT INTO bareboat_charter_details (charter_uuid, skipper_name, security_deposit_cents, updated_at) "
            "VALUES ('c-1', 'Νίκος', 150000, '2025-06-01'), ('c-2', 'Ann', 0, '2025-07-01');");
        ASSERT_EQ(db->tableColumns("bareboat_charter_details").size(), 11);
        test::saveAs(*db, path);
    }
    ASSERT_EQ(Database::open(path).userVersion(), 35);

    auto upgraded = DatabaseOpener::openFile(path);
    expectCurrent(*upgraded);
    // Sorted copies, because the upgraded table keeps its old columns in front and gets the others
    // behind them.
    QStringList upgradedColumns = upgraded->tableColumns("bareboat_charter_details");
    QStringList freshColumns = columns;
    upgradedColumns.sort();
    freshColumns.sort();
    EXPECT_EQ(upgradedColumns, freshColumns);
    EXPECT_EQ(bareboatSignature(*upgraded), bareboatSignature(*fresh));

    const Rows rows = upgraded->query("SELECT charter_uuid, skipper_name, security_deposit_cents, updated_at, "
                                      "skipper_email FROM bareboat_charter_details ORDER BY charter_uuid");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["skipper_name"].toText(), QStringLiteral("Νίκος"));
    EXPECT_EQ(rows[0]["security_deposit_cents"].toInt(), 150000);
    EXPECT_EQ(rows[1]["updated_at"].toText(), QStringLiteral("2025-07-01"));
    EXPECT_EQ(rows[1]["skipper_email"].toText(), QString()); // a late column starts empty
}

// A new file is made whole, with no repair step; a current file that lacks what the repair
// adds (the late columns of six tables, the side tables, the lookup indexes) comes out of its
// next open in the very same shape: column order, checks and stored SQL but its spacing.
TEST_F(SchemaUpgradeTest, ANewFileHasTheShapeTheRepairGivesAnOlderFile)
{
    const QStringList made = test::schemaShape(*DatabaseOpener::openFile(filePath("new.db")));
    auto repaired = DatabaseOpener::openInMemory();
    // The in-memory database starts out with the same shape as the file, so whatever differs later
    // comes from the removals below and their repair.
    ASSERT_EQ(test::schemaShape(*repaired), made);

    QStringList takeAway;
    // A column added back goes to the end of its table, so only columns that stand last in a new
    // file may be listed here. Dropping one from the middle could not give the same shape again.
    const auto dropColumns = [&takeAway](const QString& table, const QStringList& columns) {
        for (const QString& column : columns)
            takeAway << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, column);
    };
    dropColumns("maintenance_tasks", {"boat_types"});
    dropColumns("boat_charters",
                {"cleaning_cents", "cleaning_provider", "cleaning_date", "cleaning_paid_by", "cleaning_notes"});
    dropColumns("boat_finance_expenses", {"payment_status"});
    dropColumns("owner_companies", {"trade_name", "country", "postal_code", "city", "website", "contact_person"});
    dropColumns("personal_vehicles", {"owner_company_id", "fuel_type"});
    dropColumns("personal_vehicle_services",
                {"category", "labor_cost", "parts_cost", "other_cost", "fuel_type", "fuel_liters", "fuel_unit_price",
                 "supplier", "payment_status"});
    for (const char* table :
         {"owner_company_boats", "boat_usage_settings", "personal_finance_entries", "web_attachments",
          "charter_vat_settings", "charter_extra_receipts", "charter_operating_modes", "bareboat_charter_details",
          "boat_charter_passengers", "charter_log_entries", "boat_expense_receipts", "unlinked_receipt_files",
          "personal_vehicle_obligations", "company_expense_assignments", "company_tax_estimates",
          "company_tax_actuals"})
        takeAway << QStringLiteral("DROP TABLE %1").arg(QLatin1String(table));
    // Dropping a table takes its indexes along, so a lookup index on one of the tables above would
    // already be gone and its DROP INDEX would fail.
    for (const Row& index :
         repaired->query("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'lookup\\_%' "
                         "ESCAPE '\\'"))
        takeAway << QStringLiteral("DROP INDEX %1").arg(index["name"].toText());
    // The version stays at 36, so no upgrade step is due at the next prepare and the repair has to
    // fill all the gaps.
    repaired->executeScript(takeAway.join(QLatin1Char(';')));
    ASSERT_EQ(repaired->tableColumns("maintenance_tasks").size(), 13);
    ASSERT_NE(test::schemaShape(*repaired), made);

    DatabaseOpener::prepare(*repaired); // as at the next open
    const QStringList shape = test::schemaShape(*repaired);
    // Names the lines that differ, which makes a failure readable, but it is blind to order; the
    // plain comparison after it covers that.
    EXPECT_EQ(test::signatureDifference(made, shape), QStringList());
    EXPECT_EQ(shape, made); // in the same order too
}

// The upgrade from 30 has to be all or nothing. Steps that succeed before the failing one must be
// undone together with it, or the file would hold newer tables under an old version number.
TEST_F(SchemaUpgradeTest, AFailedUpgradeKeepsTheStoredSchemaAndVersion)
{
    const QString path = filePath("v30.db");
    {
        auto db = DatabaseOpener::openInMemory();
        test::takeAwaySteps(*db, 30);
        db->executeScript("DROP TABLE fuel_records"); // the last step then has nothing to alter
        test::saveAs(*db, path);
    }
    try {
        DatabaseOpener::openFile(path);
        FAIL() << "the upgrade went through";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("no such table: fuel_records"));
    }

    // The steps for 31 to 34 that ran before the failure are gone with it.
    Database db = Database::open(path);
    EXPECT_EQ(db.userVersion(), 30);
    EXPECT_FALSE(db.tableExists("marine_services"));
    EXPECT_FALSE(db.tableExists("inventory_items"));
    EXPECT_FALSE(db.tableColumns("boats").contains("construction_year"));
    EXPECT_FALSE(db.tableColumns("boat_config").contains("annual_charter_target_days"));
}

TEST_F(SchemaUpgradeTest, ANewerFileIsRefusedAndLeftUntouched)
{
    const QString path = filePath("newer.db");
    {
        auto db = DatabaseOpener::openInMemory();
        // The version is one above the current 36, and the file also lacks things an open would
        // otherwise put back. If the version were checked after the repair or the default rows,
        // the bytes would change.
        db->executeScript("DELETE FROM company_expense_categories;"
                          "ALTER TABLE boats DROP COLUMN calendar_event_id;"
                          "PRAGMA user_version = 37;");
        test::saveAs(*db, path);
    }
    const QByteArray before = fileBytes(path);
    ASSERT_FALSE(before.isEmpty());

    try {
        DatabaseOpener::openFile(path);
        FAIL() << "a newer file was opened";
    } catch (const StateError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Bad state: This database was created by a newer version of Pelorin."));
    }
    // Neither the repair nor the default rows touched it.
    EXPECT_EQ(fileBytes(path), before);
    // SQLite keeps this file beside the database while a rollback-journal write is under way, so
    // finding one would mean that a write had been started.
    EXPECT_FALSE(QFile::exists(path + "-journal"));
}
