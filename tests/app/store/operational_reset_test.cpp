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
