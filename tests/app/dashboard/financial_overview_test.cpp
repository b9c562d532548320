/*
 * Tests the yearly financial overview of one boat against a real database. Rows are added through
 * small helpers, financial_overview::readSources collects those the permissions allow, and
 * financial_overview::compute turns them into income, received money, cash and costs by category.
 * The two steps divide the filtering: readSources may hand over a row whose boat id is odd, and
 * compute decides whether it counts. Amounts are in cents, apart from service costs and fuel
 * prices, which are decimal euros.
 */
#include "app/boats/boat_database_scope.h"
#include "app/core/errors.h"
#include "app/dashboard/financial_overview.h"
#include "app/store/database.h"
#include "app/store/account_database.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/dashboard/dashboard_boats.h"
#include "tests/app/finance/finance_test.h"
#include "tests/support/qt_printers.h"
#include "tests/support/task_result.h"

#include <gtest/gtest.h>

using namespace pelorin;
using pelorin::test::taskResult;

namespace {

// Gives each test two boats, so that rows of the second can show whether anything leaks into the
// figures of the first.
class FinancialOverviewTest : public test::FinanceTest {
protected:
    void SetUp() override
    {
        // Has to come first, because the boats are added to the database the base fixture
        // provides.
        FinanceTest::SetUp();
        m_boatId = test::addDashboardBoat(db(), QStringLiteral("boat-a"));
        m_otherBoatId = test::addDashboardBoat(db(), QStringLiteral("boat-b"));
    }

    void addCharter(const QString& uuid, qint64 boatId, const QString& start, Row extra = {})
    {
        // A complete one-day charter with a gross of 100000. Columns in extra replace these
        // defaults, even boat_id, so a test names only what differs.
        Row row{{"uuid", uuid},      {"boat_id", boatId},    {"booking_date", "2025-01-01"}, {"start_date", start},
                {"end_date", start}, {"customer_name", "C"}, {"gross_cents", 100000}};
        for (const auto& [column, value] : extra)
            row.set(column, value);
        test::addRow(db(), QStringLiteral("boat_charters"), row);
    }

    // The amount is a SqlValue so that a test can store a text such as "12,5" in place of whole
    // cents.
    void addBoatExpense(const QString& title, const SqlValue& amount, const QString& date,
                        const QString& category = QStringLiteral(""))
    {
        test::addRow(db(), QStringLiteral("boat_finance_expenses"),
                     Row{{"boat_id", m_boatId},
                         {"expense_date", date},
                         {"title", title},
                         {"category", category},
                         {"amount_cents", amount}});
    }

    // Runs both steps as one. The permission flags reach only readSources, so compute knows of
    // them just through what was read; the sources are moved into it and cannot be used
    // afterwards.
    FinancialOverview overview(bool charters, bool expenses, const QString& language = QStringLiteral("en"),
                               int year = 2025)
    {
        AccountDatabase& service = AccountDatabase::instance();
        FinancialOverviewSources sources = taskResult(
            financial_overview::readSources(service, m_boatId, year, charters, expenses));
        return taskResult(financial_overview::compute(service, std::move(sources), m_boatId, year, language));
    }

    qint64 m_boatId = 0;
    qint64 m_otherBoatId = 0;
};

// Gives 0 for a category that is absent, so a check against 0 does not tell a missing entry from
// an empty one. Labels must be in the language the overview was computed in.
qint64 centsOf(const FinancialOverview& overview, const QString& label)
{
    for (const auto& [name, cents] : overview.categoryCents) {
        if (name == label)
            return cents;
    }
    return 0;
}

} // namespace

TEST_F(FinancialOverviewTest, ChartersGiveIncomeReceivedCashAndCosts)
{
    // The diesel goes to "Fuel" and the supermarket to "Charter expenses"; the cleaning is no cost
    // here because the charterer pays it, unlike that of c2.
    addCharter("c1", m_boatId, "2025-06-01",
               Row{{"diesel_cents", 5000},
                   {"supermarket_cents", 1000},
                   {"cleaning_cents", 3000},
                   {"cleaning_paid_by", "charterer"},
                   {"deposit_cents", 20000}});
    addCharter("c2", m_boatId, "2025-07-01", Row{{"cleaning_cents", 3000}, {"cleaning_paid_by", "owner"}});
    addCharter("c3", m_boatId, "2024-07-01");
    addCharter("c4", m_otherBoatId, "2025-07-01");
    // The month has one digit, so this is not a real day: the gross of 7777 stays out of the
    // income, but the deposit and the extra receipt still count.
    addCharter("c5", m_boatId, "2025-7-01", Row{{"gross_cents", 7777}, {"deposit_cents", 500}});
    // Receipts belong to a charter by its uuid. 250 and 100 make the 350 expected below, and the
    // 999 of c3 stays out with its year.
    db().execute(QStringLiteral("INSERT INTO charter_extra_receipts VALUES ('c1', 250), ('c5', 100), ('c3', 999)"));

    const FinancialOverview result = overview(true, false);
    EXPECT_EQ(result.income, 200000); // c1 + c2; c5's start is not a real day
    EXPECT_EQ(result.received, 20500); // the deposits of c1 and c5
    EXPECT_EQ(result.cashInHand, 350);
    EXPECT_EQ(centsOf(result, "Fuel"), 5000);
    EXPECT_EQ(centsOf(result, "Charter expenses"), 1000 + 3000); // c1's cleaning is the charterer's
    EXPECT_EQ(result.net, result.income - result.costs);
}

TEST_F(FinancialOverviewTest, PermissionsDecideWhatIsRead)
{
    addCharter("c1", m_boatId, "2025-06-01", Row{{"diesel_cents", 1000}});
    addBoatExpense("berth in Lavrio", 4000, "2025-03-01");
    // The total is left NULL, so the cost has to come from 40 litres at 1.85, which is 74.00 or
    // 7400 cents.
    test::addRow(db(), QStringLiteral("fuel_records"),
                 Row{{"boat_id", m_boatId},
                     {"fuel_date", "2025-05-05"},
                     {"liters", 40.0},
                     {"price_per_liter", 1.85},
                     {"total_cost", SqlValue()},
                     {"created_at", "t"}});

    const FinancialOverview chartersOnly = overview(true, false);
    EXPECT_EQ(chartersOnly.income, 100000);
    // Only the charter's own diesel, as the fuel record belongs to the expenses and was not read.
    EXPECT_EQ(centsOf(chartersOnly, "Fuel"), 1000);
    EXPECT_EQ(centsOf(chartersOnly, "Mooring / Marina"), 0);

    const FinancialOverview expensesOnly = overview(false, true);
    EXPECT_EQ(expensesOnly.income, 0);
    EXPECT_EQ(expensesOnly.received, 0);
    EXPECT_EQ(centsOf(expensesOnly, "Fuel"), 7400);
    EXPECT_EQ(centsOf(expensesOnly, "Mooring / Marina"), 4000);
    // No income, less 7400 for fuel and 4000 for the berth.
    EXPECT_EQ(expensesOnly.net, -11400);
}

TEST_F(FinancialOverviewTest, OnlyTheBoatsOwnRowsCountAlsoWhenItsIdIsStoredAsAReal)
{
    addCharter("c1", m_boatId, "2025-06-01");
    addCharter("c2", m_otherBoatId, "2025-06-01", Row{{"gross_cents", 7}});
    // An id stored with a fraction still counts as this boat's: .25 here, and .5 in the expense
    // below, which rounding would have moved to the next id.
    addCharter("c3", m_boatId, "2025-07-01", Row{{"boat_id", double(m_boatId) + 0.25}, {"gross_cents", 30000}});
    addBoatExpense("berth", 4000, "2025-03-01");
    test::addRow(db(), QStringLiteral("boat_finance_expenses"),
                 Row{{"boat_id", m_otherBoatId},
                     {"expense_date", "2025-03-01"},
                     {"title", "berth"},
                     {"category", ""},
                     {"amount_cents", 9}});
    test::addRow(db(), QStringLiteral("boat_finance_expenses"),
                 Row{{"boat_id", double(m_boatId) + 0.5},
                     {"expense_date", "2025-03-02"},
                     {"title", "berth"},
                     {"category", ""},
                     {"amount_cents", 600}});

    const FinancialOverview result = overview(true, true);
    // 100000 + 30000; the 7 of the other boat would show in the last digit, as its 9 would in the
    // 4600 below.
    EXPECT_EQ(result.income, 130000);
    EXPECT_EQ(centsOf(result, "Mooring / Marina"), 4600);
}

TEST_F(FinancialOverviewTest, ExpensesAreSortedIntoCategoriesInFirstSeenOrder)
{
    // Read newest first: the first-seen order follows the dates.
    addBoatExpense("Diesel top-up", 100, "2025-03-09");
    // The titles carry no category, so their wording decides; this one is expected under "Mooring
    // / Marina".
    addBoatExpense("annual report", 200, "2025-03-08");
    addBoatExpense("spare part", 300, "2025-03-07");
    addBoatExpense("Ασφάλιση", 400, "2025-03-06");
    // A category that is filled in decides by itself, whatever the title says.
    addBoatExpense("anything", 500, "2025-03-05", QStringLiteral("Καρνάγιο"));
    addBoatExpense("zero", 0, "2025-03-04");
    addBoatExpense("decimal", SqlValue(QStringLiteral("12,5")), "2025-03-03");
    addBoatExpense("last year", 999, "2024-12-31");
    // Dated later than the expenses above, yet its category stays third below: service costs are
    // added after the boat's expenses and join the entry already there.
    test::addRow(db(), QStringLiteral("service_history"),
                 Row{{"boat_id", m_boatId}, {"service_date", "2025-04-01"}, {"cost", 10.25}});

    const FinancialOverview english = overview(false, true);
    // Service adds 10.25, or 1025 cents, to the spare part, and "Other" takes the 12,5 rounded to
    // 13. The 999 of the year before is in none of them.
    std::vector<std::pair<QString, qint64>> expected{{"Fuel", 100},
                                                     {"Mooring / Marina", 200},
                                                     {"Engine maintenance / Service", 300 + 1025},
                                                     {"Other", 400 + 13},
                                                     {"Boatyard", 500}};
    EXPECT_EQ(english.categoryCents, expected);
    EXPECT_EQ(overview(false, true, QStringLiteral("el")).categoryCents[4].first, "Καρνάγιο");
}

TEST_F(FinancialOverviewTest, CompanyExpensesOfTheBoatOutsideASharedBoatOnly)
{
    // Company expenses name their boat by uuid, not by the numeric id of the boat's own tables, so
    // the text must match the one given in SetUp.
    test::addRow(db(), QStringLiteral("company_expenses"),
                 Row{{"boat_uuid", "boat-a"},
                     {"title", "Insurance renewal"},
                     {"expense_date", "2025-02-02"},
                     {"amount_cents", 9000}});
    test::addRow(
        db(), QStringLiteral("company_expenses"),
        Row{{"boat_uuid", "boat-b"}, {"title", "Insurance"}, {"expense_date", "2025-02-02"}, {"amount_cents", 1}});
    EXPECT_EQ(centsOf(overview(false, true), "Boat insurance"), 9000);

    // Declared before the service that is built on it, so it is destroyed after that service.
    const std::unique_ptr<Database> projection = taskResult(AccountDatabase::createSharedProjection());
    test::addRow(
        *projection, QStringLiteral("company_expenses"),
        Row{{"boat_uuid", "boat-a"}, {"title", "Insurance"}, {"expense_date", "2025-02-02"}, {"amount_cents", 9000}});
    const std::unique_ptr<AccountDatabase> shared = test::projectionService(*projection);
    // Calls readSources directly because overview() works on the account's own database. The row
    // matches boat and year, so only the shared boat can be the reason that nothing is read.
    FinancialOverviewSources sources = taskResult(
        financial_overview::readSources(*shared, m_boatId, 2025, false, true));
    EXPECT_TRUE(sources.companyExpenses.empty());
}

TEST_F(FinancialOverviewTest, ABadCharterFailsTheWholeOverview)
{
    // An unreadable gross would count as 0 on reading, but the payments are strict; the error
    // comes through, so the user gets no total that silently lacks a charter.
    addCharter("c1", m_boatId, "2025-06-01", Row{{"gross_cents", "abc"}});
    EXPECT_THROW(overview(true, false), FormatError);
}

TEST(ExpenseCategoryTest, DisplayedCategories)
{
    // A known category is stored under its Greek name and translated for display; a text that is
    // not known, like "other" below, is shown as it stands.
    EXPECT_EQ(financial_overview::displayExpenseCategory("Καρνάγιο", "en"), "Boatyard");
    EXPECT_EQ(financial_overview::displayExpenseCategory("Καρνάγιο", "el"), "Καρνάγιο");
    EXPECT_EQ(financial_overview::displayExpenseCategory("other", "en"), "other");
    const auto classified = [](const Row& expense, const char* language) {
        return financial_overview::classifyExpenseCategory(OverviewExpense::fromRow(expense),
                                                           QString::fromLatin1(language));
    };
    // A category of spaces counts as none, so the title is searched, and the cases below reach the
    // notes and the vendor too. The result is already in the language asked for.
    EXPECT_EQ(classified(Row{{"category", "  "}, {"title", "Λιμάνι"}}, "el"), "Ελλιμενισμός / Μαρίνα");
    EXPECT_EQ(classified(Row{{"title", "x"}, {"notes", "ΤΈΛΗ"}}, "en"), "Fees / Permits");
    EXPECT_EQ(classified(Row{{"title", "Ασφάλιση"}}, "en"), "Other");
    EXPECT_EQ(classified(Row{{"title", "x"}, {"vendor", "Marina Zeas"}}, "el"), "Ελλιμενισμός / Μαρίνα");
}

TEST_F(FinancialOverviewTest, SourcesHoldTheBoatsRowsOfTheYearAndEveryOddlyStoredBoat)
{
    addCharter("c1", m_boatId, "2025-06-01");
    addCharter("c2", m_boatId, "2024-06-01");
    addCharter("c3", m_otherBoatId, "2025-06-01");
    // The boat id is no number at all. readSources still hands the row over, and it is compute
    // that leaves it out.
    addCharter("c4", m_boatId, " 2025-08-01", Row{{"boat_id", "boat seven"}});
    addCharter("c5", m_boatId, "2025-09-01", Row{{"boat_id", double(m_boatId) + 0.25}});
    addCharter("c6", m_boatId, "2024-09-01", Row{{"boat_id", double(m_boatId) + 0.25}});
    addBoatExpense("berth", 4000, "2025-03-01");
    addBoatExpense("berth", 5000, "2024-03-01");
    for (const char* day : {"2025-05-05", "2024-05-05"})
        test::addRow(db(), QStringLiteral("fuel_records"),
                     Row{{"boat_id", m_boatId}, {"fuel_date", day}, {"liters", 40.0}, {"created_at", "t"}});

    const FinancialOverviewSources sources = taskResult(
        financial_overview::readSources(AccountDatabase::instance(), m_boatId, 2025, true, true));
    QStringList charters;
    for (const OverviewCharter& charter : sources.charters)
        charters << charter.uuid.value_or(QString());
    // Newest first, with the start compared as text: the leading space of c4 sorts before any
    // digit, which puts August behind June. c2 and c6 are of another year and c3 is of another
    // boat.
    EXPECT_EQ(charters, (QStringList{"c5", "c1", "c4"}));
    // Stops the test if the list is empty, since front() on an empty vector is undefined.
    ASSERT_EQ(sources.boatExpenses.size(), 1u);
    EXPECT_EQ(sources.boatExpenses.front().amountCents, 4000);
    ASSERT_EQ(sources.fuelRecords.size(), 1u);
    EXPECT_EQ(sources.fuelRecords.front().fuelDate, QStringLiteral("2025-05-05"));

    EXPECT_EQ(overview(true, true).income, 200000); // c1 and c5; c4's boat is no number
    EXPECT_EQ(overview(true, true, QStringLiteral("en"), 2024).income, 200000); // c2 and c6
}
