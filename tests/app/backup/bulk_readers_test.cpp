/*
 * Fills tables of a test database and checks that the BackupRecords readers return whole tables in
 * a fixed order. Rows are added in an order that differs from the expected one where a reader
 * sorts, and the results are compared column by column as text.
 */
#include "app/backup/backup_records.h"
#include "app/store/database.h"
#include "app/store/account_database.h"
#include "tests/app/store/record_test.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

class BulkReadersTest : public test::RecordTest { };

// Keeps the order of the rows, so comparing the list checks order and content at once; numbers
// come out as text, such as "2".
QStringList valuesOf(const Rows& rows, const char* column)
{
    QStringList out;
    for (const Row& row : rows)
        out << row.value(column).toText();
    return out;
}

} // namespace

TEST_F(BulkReadersTest, EachReaderGivesTheWholeTableInItsOrder)
{
    Database& db = database();
    // Rows already in the table would mix with the four names below.
    db.execute("DELETE FROM company_expense_categories");
    for (const char* name : {"beta", "Ωμέγα", "Alpha", "άλφα"})
        test::addRow(db, "company_expense_categories", Row{{"name_el", QString::fromUtf8(name)}});
    for (const char* date : {"2026-01-02", "2026-03-01", "2026-01-02"})
        test::addRow(db, "company_expenses", Row{{"expense_date", date}});
    for (const char* date : {"2026-05-01", "2026-07-01", "2026-06-01"})
        test::addRow(db, "boat_charters", Row{{"boat_id", 1}, {"start_date", date}});
    for (qint64 boat : {3, 1, 2})
        test::addRow(db, "document_records", Row{{"boat_id", boat}});

    // Ω (U+03A9) comes before ά (U+03AC), so the Greek names follow their character codes and not
    // the alphabet.
    EXPECT_EQ(valuesOf(test::taskResult(BackupRecords::getAllCompanyExpenseCategories(service())), "name_el"),
              (QStringList{"Alpha", "beta", "Ωμέγα", "άλφα"}));
    // Equal dates: the newest id first.
    EXPECT_EQ(valuesOf(test::taskResult(BackupRecords::getAllCompanyExpenses(service())), "id"),
              (QStringList{"2", "3", "1"}));
    EXPECT_EQ(valuesOf(test::taskResult(BackupRecords::getAllBoatCharters(service())), "start_date"),
              (QStringList{"2026-07-01", "2026-06-01", "2026-05-01"}));
    const Rows documents = test::taskResult(BackupRecords::getDocumentRecords(service()));
    // The order of insertion, not that of boat_id.
    EXPECT_EQ(valuesOf(documents, "boat_id"), (QStringList{"3", "1", "2"}));
    // No column of the table may be left out of the rows.
    EXPECT_EQ(documents[0].columns(), db.tableColumns("document_records"));

    // These tables were given no rows, so each reader must run and return nothing.
    for (auto reader : {&BackupRecords::getAllMedicalItems, &BackupRecords::getAllServiceRecords,
                        &BackupRecords::getAllServiceHistory, &BackupRecords::getAllEngineHours,
                        &BackupRecords::getAllMaintenanceTasks, &BackupRecords::getAllMaintenanceLog,
                        &BackupRecords::getAllBoatConfigs, &BackupRecords::getAllFuelRecords,
                        &BackupRecords::getAllHydraulicEquipment, &BackupRecords::getAllServiceChecklists,
                        &BackupRecords::getAllCompanyExpensePayments, &BackupRecords::getAllCompanyPaymentAudit,
                        &BackupRecords::getAllBoatFinanceExpenses}) {
        EXPECT_TRUE(test::taskResult(reader(service())).empty());
    }
}

TEST_F(BulkReadersTest, MeterHistoryReadsEmptyOnAnAccountThatNeverHadIt)
{
    // With the table dropped, the reader must create it and not fail, as the last check shows.
    database().executeScript("DROP TABLE IF EXISTS engine_meter_history");
    EXPECT_TRUE(test::taskResult(BackupRecords::getAllEngineMeterHistory(service())).empty());
    EXPECT_TRUE(database().tableExists("engine_meter_history"));
}
