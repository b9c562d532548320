#include "app/boats/boat_records.h"
#include "app/core/errors.h"
#include "app/store/database.h"
#include "app/store/operational_reset.h"
#include "tests/app/store/record_test.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

class OperationalResetTest : public test::RecordTest {};

} // namespace

TEST_F(OperationalResetTest, AFreshAccountIsEmptiedThoughSomeTablesWereNeverCreated)
{
    Database& db = database();
    ASSERT_FALSE(db.tableExists("personal_vehicles"));
    ASSERT_FALSE(db.tableExists("charter_operating_modes"));
    const qint64 boat = test::taskResult(BoatRecords::insertBoat(service(), test::sampleBoat("Gone")));
    test::addRow(db, "document_records", Row{{"boat_id", boat}});
    test::addRow(db, "marine_services", Row{});
    const int catalogue = db.scalar("SELECT COUNT(*) FROM medical_catalog").toInt();

    test::taskResult(OperationalReset::clearOperationalDataForTesting(service()));

    for (const char* table : {"boats", "document_records", "marine_services", "company_expense_categories"})
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 0) << table;
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM medical_catalog").toInt(), catalogue);
    EXPECT_FALSE(db.tableExists("personal_vehicles")); // skipped, not created
    EXPECT_EQ(backupsAfterDebounce(), 0);
}

TEST_F(OperationalResetTest, AFailingDeleteLeavesEverything)
{
    Database& db = database();
    test::taskResult(BoatRecords::insertBoat(service(), test::sampleBoat("Kept")));
    db.executeScript("CREATE TRIGGER refuse BEFORE DELETE ON marine_services BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    test::addRow(db, "marine_services", Row{});
    EXPECT_THROW(test::taskResult(OperationalReset::clearOperationalDataForTesting(service())), AppError);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM boats").toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM marine_services").toInt(), 1);
}

TEST_F(OperationalResetTest, TheChartersLogReceiptsAndVatSettingsGoWithTheCharters)
{
    Database& db = database();
    const qint64 boat = test::taskResult(BoatRecords::insertBoat(service(), test::sampleBoat("Gone")));
    test::addRow(db, "boat_charters", Row{{"boat_id", boat}, {"uuid", "c-1"}});
    db.executeScript("CREATE TABLE charter_log_entries (id INTEGER PRIMARY KEY AUTOINCREMENT, charter_uuid TEXT NOT NULL, "
                     "latitude REAL, longitude REAL);"
                     "CREATE TABLE charter_extra_receipts (charter_uuid TEXT PRIMARY KEY, amount_cents INTEGER);"
                     "CREATE TABLE charter_vat_settings (charter_uuid TEXT PRIMARY KEY, vat_rate REAL);");
    for (const char* table : {"charter_log_entries", "charter_extra_receipts", "charter_vat_settings"})
        test::addRow(db, table, Row{{"charter_uuid", "c-1"}});

    test::taskResult(OperationalReset::clearOperationalDataForTesting(service()));

    for (const char* table : {"boat_charters", "charter_log_entries", "charter_extra_receipts", "charter_vat_settings"})
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 0) << table;
}
