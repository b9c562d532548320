/*
 * Checks that a write through the account's gateway is all or nothing and tells the rest of the
 * app about it correctly. Triggers make a chosen table refuse writes, and snapshots taken before
 * and after show whether anything was left behind. Notices collected from the notifier and the
 * count of requested backups show what the write announced. The large test runs its cases in a
 * fixed order, each building on rows left by earlier ones; the other two cover a failed company
 * link and the result of an awaited backup.
 */
#include "app/boats/boat_records.h"
#include "app/boats/boat_setup_service.h"
#include "app/companies/company_category_store.h"
#include "app/companies/company_expense_assignment_store.h"
#include "app/companies/company_expense_records.h"
#include "app/companies/company_link_records.h"
#include "app/companies/company_records.h"
#include "app/companies/company_store.h"
#include "app/companies/company_tax_records.h"
#include "app/core/errors.h"
#include "app/personal_finances/personal_finance_records.h"
#include "app/store/account_database.h"
#include "app/store/backup_request_port.h"
#include "app/store/database.h"
#include "app/store/records_notifier.h"
#include "app/vehicles/vehicle_records.h"
#include "tests/app/finance/finance_test.h"
#include "tests/support/debug_capture.h"
#include "tests/support/task_result.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// What a write asks of the backup: the debounced one, none, or the verified one its page then
// waits for.
enum class GatewayBackup { Requested, None, AwaitedByPage };

// The records of companies, vehicles and personal finances, and the boat set-up's usage and
// company, each written over the account's gateway.
class GatewayRecordsTest : public test::FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        // The whole notice is kept, not just a count, so its tables, boat and database can be
        // compared.
        QObject::connect(&RecordsNotifier::instance(), &RecordsNotifier::recordsChanged,
                         [this](const RecordsChanged& change) { notices.push_back(change); });
    }

    // Makes every insert, update and delete of the table fail, as a full disk or a broken
    // constraint would.
    void refuseWrites(const QString& table)
    {
        // In SQLite, RAISE(ABORT) undoes the failing statement but leaves the transaction and its
        // earlier changes in place. Undoing those is therefore left to the code under test, which
        // is what the snapshots check. A trigger names one kind of write, hence three of them,
        // such as refuse_owner_companies_INSERT.
        for (const char* operation : {"INSERT", "UPDATE", "DELETE"})
            db().execute(
                QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .arg(table, QLatin1String(operation)));
    }
    void allowWrites(const QString& table)
    {
        // The names must match those built in refuseWrites(). DROP TRIGGER fails for a trigger
        // that does not exist, so the two calls have to be paired for the same table.
        for (const char* operation : {"INSERT", "UPDATE", "DELETE"})
            db().execute(QStringLiteral("DROP TRIGGER refuse_%1_%2").arg(table, QLatin1String(operation)));
    }

    std::vector<RecordsChanged> notices;
};

} // namespace

// Each case runs twice, first with one table refusing writes and then for real. The refused run
// comes first because it must leave no trace, while the real run leaves the rows that later cases
// work on.
TEST_F(GatewayRecordsTest, EachWriteAnnouncesItsTablesOnceAndAsksForItsBackupAndAFailedOneLeavesNothing)
{
    AccountDatabase& records = AccountDatabase::instance();
    const qint64 boat = test::taskResult(BoatRecords::insertBoat(records, test::sampleBoat(QStringLiteral("Aura"))));
    // Stays in place for the whole test: the expense and finally the boat are tied to this
    // company, while alpha is created and deleted by the cases.
    const qint64 beta = CompanyStore::insert(db(), {{"name", "Beta Marine"}});
    // No case adds an expense, so the ones that assign and remove it find this row by its uuid.
    test::addRow(db(), QStringLiteral("company_expenses"),
                 Row{{"uuid", "fuel"},
                     {"category_code", "taxes"},
                     {"expense_date", "2025-03-01"},
                     {"amount_cents", qint64(1000)},
                     {"recurrence", "none"}});
    // The tables some records create on first use, so each case can compare them before and after.
    test::taskResult(CompanyTaxRecords::prepare(records));
    // The results are not needed. A missing table would make both snapshot() and CREATE TRIGGER
    // fail, and the case would break before reaching its write.
    test::taskResult(VehicleRecords::list(records));
    test::taskResult(CompanyLinkRecords::boatChoice(records));
    test::taskResult(BoatSetupService::loadUsage(records, boat));
    test::taskResult(PersonalFinanceRecords::list(records));
    // Captured by reference: the lambdas read the ids when they run, after earlier cases have set
    // them, not while the array is being built.
    qint64 alpha = 0;
    qint64 vehicle = 0;
    // The highest id is the row an earlier case has just added. It is looked up when the write
    // starts, as the id is unknown when the cases are listed.
    auto onlyRow = [this](const char* table) {
        return db().scalar(QStringLiteral("SELECT MAX(id) FROM %1").arg(QLatin1String(table))).toInt();
    };
    // Picks the first category that may be deleted; the case that adds one has to run before the
    // case that uses this.
    auto customCategory = [this] {
        for (const Row& row : CompanyCategoryStore::all(db())) {
            if (CompanyCategoryStore::isDeletable(row))
                return row;
        }
        return Row();
    };

    struct Case {
        const char* what;
        // Used twice: as the tables to snapshot and as the exact list, order included, that the
        // notice must carry.
        QStringList tables;
        // Empty when the notice must name no boat.
        std::optional<qint64> boatId;
        GatewayBackup backup;
        QString refused; // the table whose write fails in the failing run
        // A function and not a ready task, because each case needs a new task for each of its two
        // runs.
        std::function<QCoro::Task<>()> write;
        std::function<void()> arrange = {}; // rows the case needs, written before both runs
    };
    // Adapts a write returning a task of any type to the Task<> that a case holds, dropping the
    // result. The inner lambda is a coroutine that reads its captured work through the closure, so
    // the closure must outlive the task; the cases array keeps it until the test ends.
    auto task = [](auto work) {
        return [work]() -> QCoro::Task<> {
            auto running = work();
            co_await std::move(running);
        };
    };
    // The order matters. The first case creates alpha, which is then edited, linked and unlinked,
    // and the vehicle must exist before its links, services and obligations. Alpha is deleted
    // last, when nothing further needs its id.
    const Case cases[] = {
        {"company added", {"owner_companies"}, std::nullopt, GatewayBackup::AwaitedByPage, "owner_companies",
         [&]() -> QCoro::Task<> {
             QCoro::Task<qint64> inserting = CompanyRecords::insert(records, {{"name", "Alpha Yachting"}});
             // In the refused run this throws before the assignment, so alpha stays 0 until the
             // insert really succeeds.
             alpha = co_await std::move(inserting);
         }},
        {"company edited", {"owner_companies"}, std::nullopt, GatewayBackup::AwaitedByPage, "owner_companies",
         task([&] { return CompanyRecords::update(records, alpha, {{"name", "Alpha Yachting IKE"}}); })},
        {"boat linked", {"owner_company_boats"}, boat, GatewayBackup::AwaitedByPage, "owner_company_boats",
         task([&] { return CompanyLinkRecords::linkBoat(records, boat, alpha); })},
        {"boat unlinked", {"owner_company_boats"}, boat, GatewayBackup::AwaitedByPage, "owner_company_boats",
         task([&] { return CompanyLinkRecords::unlinkBoat(records, boat, alpha); })},
        {"vehicle added", {"personal_vehicles"}, std::nullopt, GatewayBackup::AwaitedByPage, "personal_vehicles",
         [&]() -> QCoro::Task<> {
             // No id is passed, which makes this a new vehicle; the returned id serves the cases
             // up to its removal.
             QCoro::Task<qint64> saving = VehicleRecords::saveVehicle(records, std::nullopt, Row{{"type", "Car"}, {"make", "Toyota"}, {"model", "Yaris"}});
             vehicle = co_await std::move(saving);
         }},
        {"vehicle linked", {"personal_vehicles"}, std::nullopt, GatewayBackup::AwaitedByPage, "personal_vehicles",
         task([&] { return CompanyLinkRecords::linkVehicle(records, vehicle, alpha); })},
        {"vehicle unlinked", {"personal_vehicles"}, std::nullopt, GatewayBackup::AwaitedByPage, "personal_vehicles",
         task([&] { return CompanyLinkRecords::unlinkVehicle(records, vehicle, alpha); })},
        {"service entry saved", {"personal_vehicle_services"}, std::nullopt, GatewayBackup::None, "personal_vehicle_services",
         task([&] {
             return VehicleRecords::saveService(records, std::nullopt, vehicle,
                                                Row{{"service_date", "2026-12-01"}, {"description", "Oil"}});
         })},
        {"service entry deleted", {"personal_vehicle_services"}, std::nullopt, GatewayBackup::AwaitedByPage,
         "personal_vehicle_services",
         task([&] { return VehicleRecords::removeService(records, onlyRow("personal_vehicle_services"), vehicle); })},
        {"obligation saved", {"personal_vehicle_obligations"}, std::nullopt, GatewayBackup::AwaitedByPage,
         "personal_vehicle_obligations",
         task([&] { return VehicleRecords::saveObligation(records, std::nullopt, vehicle, {"insurance", "2027-01-01", 100, false}); })},
        {"obligation deleted", {"personal_vehicle_obligations"}, std::nullopt, GatewayBackup::AwaitedByPage,
         "personal_vehicle_obligations",
         task([&] { return VehicleRecords::removeObligation(records, onlyRow("personal_vehicle_obligations"), vehicle); })},
        {"vehicle removed with its entries",
         {"personal_vehicles", "personal_vehicle_services", "personal_vehicle_obligations"}, std::nullopt,
         GatewayBackup::AwaitedByPage, "personal_vehicles", task([&] { return VehicleRecords::removeVehicle(records, vehicle); }),
         [&] {
             // Entries of both kinds, so the failing run has deletes to take back when the last one fails.
             test::addRow(db(), QStringLiteral("personal_vehicle_services"), Row{{"vehicle_id", vehicle}});
             test::addRow(db(), QStringLiteral("personal_vehicle_obligations"), Row{{"vehicle_id", vehicle}});
         }},
        {"tax settings saved", {"company_tax_estimates", "company_tax_actuals"}, std::nullopt, GatewayBackup::None,
         "company_tax_actuals", task([&] { return CompanyTaxRecords::save(records, alpha, 2026, {22, 55, 0, 1200, 660, 30}); })},
        {"expense assigned", {"company_expense_assignments"}, std::nullopt, GatewayBackup::Requested, "company_expense_assignments",
         task([&] { return CompanyExpenseRecords::assign(records, QStringLiteral("fuel"), beta); })},
        {"expense removed with its assignment", {"company_expenses", "company_expense_assignments"}, std::nullopt,
         GatewayBackup::Requested, "company_expenses",
         task([&] { return CompanyExpenseRecords::removeExpense(records, QStringLiteral("fuel")); })},
        {"category added", {"company_expense_categories"}, std::nullopt, GatewayBackup::Requested, "company_expense_categories",
         task([&] { return CompanyExpenseRecords::addCategory(records, QStringLiteral("Marina fees")); })},
        {"category deleted", {"company_expense_categories"}, std::nullopt, GatewayBackup::Requested, "company_expense_categories",
         task([&] { return CompanyExpenseRecords::deleteCategory(records, CompanyCategory::fromRow(customCategory())); })},
        {"personal entry added", {"personal_finance_entries"}, std::nullopt, GatewayBackup::Requested, "personal_finance_entries",
         task([&] { return PersonalFinanceRecords::insert(records, {"2026-12-01", "expense", "Rent", 30050, {}}); })},
        {"personal entry edited", {"personal_finance_entries"}, std::nullopt, GatewayBackup::Requested, "personal_finance_entries",
         task([&] {
             return PersonalFinanceRecords::update(records, onlyRow("personal_finance_entries"), {"2026-12-02", "income", "Tips", 400, {}});
         })},
        {"personal entry deleted", {"personal_finance_entries"}, std::nullopt, GatewayBackup::Requested, "personal_finance_entries",
         task([&] { return PersonalFinanceRecords::remove(records, onlyRow("personal_finance_entries")); })},
        {"boat usage and company", {"boat_usage_settings", "owner_company_boats"}, boat, GatewayBackup::Requested,
         "owner_company_boats", task([&] {
             // Links beta and not alpha, so deleting alpha in the next case leaves the link that
             // is read after the loop. The fixed time keeps the result independent of the clock.
             return BoatSetupService::saveUsageAndCompany(records, boat, {"commercial", true, false}, beta,
                                                          QDateTime(QDate(2026, 12, 16), QTime(12, 0)));
         })},
        {"company deleted", {"owner_companies"}, std::nullopt, GatewayBackup::AwaitedByPage, "owner_companies",
         task([&] { return CompanyRecords::remove(records, alpha); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.arrange)
            c.arrange();
        // Taken after arrange(), so the rows it adds belong to the state that must survive the
        // refused run.
        std::vector<Rows> before;
        for (const QString& table : c.tables)
            before.push_back(snapshot(table));

        refuseWrites(c.refused);
        notices.clear();
        // The error has to reach the caller; a write that swallowed it would look like success to
        // the page.
        EXPECT_FALSE(test::errorOf([&] { test::taskResult(c.write()); }).isEmpty()) << "the failure was lost";
        // Compares every table of the case, not just the refused one, to catch an earlier write
        // that was not rolled back.
        for (qsizetype i = 0; i < c.tables.size(); ++i)
            EXPECT_EQ(snapshot(c.tables[i]), before[size_t(i)]) << c.tables[i].toStdString();
        EXPECT_TRUE(notices.empty());
        // Counts the requests since the previous call, so calling it here also gives the real run
        // a count starting from zero.
        EXPECT_EQ(backupsAfterDebounce(), 0);
        allowWrites(c.refused);

        notices.clear();
        test::taskResult(c.write());
        // One notice even when the write touches three tables. It is an ASSERT because the next
        // lines index the first notice.
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].tables, c.tables);
        EXPECT_EQ(notices[0].boatId, c.boatId);
        EXPECT_EQ(notices[0].database, &records);
        // One changed table is enough. This catches a write that announces itself without having
        // stored anything.
        bool changed = false;
        for (qsizetype i = 0; i < c.tables.size(); ++i)
            changed = changed || snapshot(c.tables[i]) != before[size_t(i)];
        EXPECT_TRUE(changed);
        // For AwaitedByPage the expected count here is 0, as the write leaves the request to the
        // page; for None the write is still announced, but no backup follows.
        EXPECT_EQ(backupsAfterDebounce(), c.backup == GatewayBackup::Requested ? 1 : 0);
        if (c.backup == GatewayBackup::AwaitedByPage) {
            // Does what the page would do next: the wait reports success and accounts for exactly
            // one backup.
            EXPECT_TRUE(test::taskResult(records.awaitBackup(QStringLiteral("Gateway"))));
            EXPECT_EQ(backupsAfterDebounce(), 1);
        }
    }
    EXPECT_EQ(db().scalar("SELECT company_id FROM owner_company_boats WHERE boat_id = ?", {boat}).toInt(), beta);
    EXPECT_EQ(db().scalar("SELECT legal_status FROM boat_usage_settings WHERE boat_id = ?", {boat}).toText(),
              "commercial");
}

// Unlike the case above, this one begins with a usage row already saved, so a rollback has to
// bring back old values and not merely remove a new row.
TEST_F(GatewayRecordsTest, AFailedCompanyLinkLeavesTheBoatUsageAsItWas)
{
    AccountDatabase& records = AccountDatabase::instance();
    const qint64 boat = addBoat(QStringLiteral("aura"));
    const qint64 alpha = CompanyStore::insert(db(), {{"name", "Alpha Yachting"}});
    const QDateTime now(QDate(2026, 12, 16), QTime(12, 0));
    test::taskResult(
        BoatSetupService::saveUsageAndCompany(records, boat, {"private", false, false}, std::nullopt, now));
    const Rows usage = snapshot(QStringLiteral("boat_usage_settings"));
    // Makes sure there is a row to compare; two empty snapshots would be equal and prove nothing.
    ASSERT_EQ(usage.size(), 1u);

    refuseWrites(QStringLiteral("owner_company_boats"));
    notices.clear();
    // Discards the request left by the first save, so the 0 expected below speaks for the failed
    // call alone.
    backupsAfterDebounce();
    EXPECT_TRUE(test::errorOf(
                    [&] {
        // Every usage value differs from the saved one, so a partly kept write would show. Looking
        // for the trigger's own text proves that the company link caused the failure and not
        // something before it.
        test::taskResult(BoatSetupService::saveUsageAndCompany(records, boat, {"commercial", true, true}, alpha, now));
    }).contains(QStringLiteral("refused")));
    EXPECT_EQ(snapshot(QStringLiteral("boat_usage_settings")), usage);
    // A transaction left open would take in whatever is written next.
    EXPECT_FALSE(db().inTransaction());
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(backupsAfterDebounce(), 0);
    // Reads through the service as well, so the page is shown to see the old state just as the raw
    // table does.
    EXPECT_EQ(test::taskResult(BoatSetupService::loadUsage(records, boat)).legalStatus, QStringLiteral("private"));
    EXPECT_FALSE(test::taskResult(BoatSetupService::loadCompanies(records, boat)).linkedCompanyId);
}

TEST_F(GatewayRecordsTest, AnAwaitedBackupReportsAFailureByItsSubjectAndAsksNothingOfASharedBoat)
{
    // Declared first and so destroyed last: the fake data layer and the gateway below both work on
    // this database. The hooks also point into the fake, which in turn has to outlive the gateway.
    std::unique_ptr<Database> projection = test::taskResult(AccountDatabase::createSharedProjection());
    test::FakeSharedBoatData shared(*projection);
    std::unique_ptr<AccountDatabase> sharedRecords = AccountDatabase::forProjection(*projection, shared.hooks());
    // For a shared boat the wait succeeds at once and no backup is requested, hence the count of
    // 0.
    EXPECT_TRUE(test::taskResult(sharedRecords->awaitBackup(QStringLiteral("Company"))));
    EXPECT_EQ(backupsAfterDebounce(), 0);

    BackupRequestPort::instance().connectAwaiter([]() -> QCoro::Task<> {
        throw StateError(QStringLiteral("Drive is offline."));
        // Never reached, but it makes the lambda a coroutine. The error is then kept in the task
        // and thrown when it is awaited, not at the call itself.
        co_return;
    });
    test::DebugCapture debug;
    // The failure comes back as false and not as an exception, so the reason can be found only in
    // the debug output, under the subject passed in.
    EXPECT_FALSE(test::taskResult(AccountDatabase::instance().awaitBackup(kVehicleBackupSubject)));
    EXPECT_TRUE(debug.contains(QStringLiteral("Personal vehicle backup failed: Bad state: Drive is offline.")))
        << debug.lines().join("\n").toStdString();

    // Having no awaiter at all is also a failure, logged with its own reason. The capture is still
    // running, so the new line joins the first one.
    BackupRequestPort::instance().disconnect();
    EXPECT_FALSE(test::taskResult(AccountDatabase::instance().awaitBackup(kCompanyBackupSubject)));
    EXPECT_TRUE(debug.contains(QStringLiteral("Company backup failed: Bad state: The backup is not available.")))
        << debug.lines().join("\n").toStdString();
}
