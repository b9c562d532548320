/*
 * Checks how expense, payment and category rows become the company expense overview, mostly with
 * hand-built rows and no database. CompanyExpensesLoad::build sums a scope's rows into
 * CompanyOverviewData, and CompanyExpenseOverview::derive turns such data plus filters into lists,
 * options, tiles and totals. Most tests fill the data directly and look at derive alone; build has
 * its own test, with the sums that do not fit. Amounts are whole cents throughout, and the year
 * 2026 is passed in as the current one, so the results do not depend on the clock.
 */
#include "app/companies/company_category_store.h"
#include "app/companies/company_expense_overview.h"
#include "app/companies/company_expenses_load.h"
#include "app/finance/boat_finances_money.h"
#include "app/store/database.h"
#include "app/store/schema_finance_tables.h"
#include "tests/app/finance/finance_test.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The date is plain text, so tests can also pass a month alone or an empty string. What was paid
// is not part of the row; it comes separately through paidByExpense.
Row overviewExpense(const QString& uuid, const QString& code, const QString& date, qint64 amount)
{
    return Row{
        {"uuid", uuid},         {"category_code", code}, {"subcategory_code", nullptr}, {"title", "Expense " + uuid},
        {"expense_date", date}, {"amount_cents", amount}};
}

// Unlike an expense, a vehicle row carries its paid sum itself. The company is always 1, which
// matters where build keeps the rows of one company.
Row overviewVehicleRow(const QString& date, qint64 amount, qint64 paid)
{
    return Row{{"company_id", qint64(1)}, {"vehicle_id", qint64(9)}, {"title", "Van · Service"},
               {"expense_date", date},    {"amount_cents", amount},  {"paid_cents", paid}};
}

// is_custom is 0 in every row built here, also for codes that begin with "custom_", so no result
// in these tests rests on that flag being set.
Row overviewCategory(const QString& code, const QString& nameEl, const QString& nameEn)
{
    return Row{{"code", code}, {"name_el", nameEl}, {"name_en", nameEn}, {"is_custom", qint64(0)}};
}

// The payments as the load hands them to the overview, one at a time.
std::function<void(const CompanyExpensesLoad::PaymentVisit&)> overviewPayments(Rows payments)
{
    // The closure owns the rows, so it stays valid after the caller's argument is gone and can be
    // run more than once.
    return [payments = std::move(payments)](const CompanyExpensesLoad::PaymentVisit& visit) {
        for (const Row& payment : payments)
            visit(payment.value(QStringLiteral("expense_uuid")), payment.value(QStringLiteral("amount_cents")));
    };
}

// Takes pointers because the overview lists its expenses that way. The rows must outlive the call;
// the returned texts no longer depend on them.
QStringList overviewUuids(const std::vector<const Row*>& rows)
{
    QStringList uuids;
    for (const Row* row : rows)
        uuids << row->value(QStringLiteral("uuid")).toText();
    return uuids;
}

// GoogleTest builds a new fixture for each test, so data and filters start out at their defaults.
// Within one test they carry over from one derive() to the next, and several tests use this to
// change a single filter.
class CompanyExpenseOverviewTest : public ::testing::Test {
protected:
    CompanyOverviewData data;
    CompanyOverviewFilters filters;

    CompanyOverview derive(const QString& language = QStringLiteral("en")) const
    {
        return CompanyExpenseOverview::derive(data, filters, 2026, language);
    }
};

} // namespace

// One expense of 100,00 € is paid in part, in full, not at all and in excess. Paying 4000 of 10000
// cents leaves "60,00 €". Paying 12000 still counts as Paid, and the surplus shows as -20,00 € in
// the outstanding total instead of being cut off at zero.
TEST_F(CompanyExpenseOverviewTest, PaymentsDecideStatusBalanceAndTheOutstandingTotal)
{
    struct Case {
        // Empty means that the expense has no entry in paidByExpense at all, which must read as
        // nothing paid.
        std::optional<qint64> paid;
        CompanyPaymentStatus status;
        const char* balance;
        const char* outstanding;
    };
    const Case cases[] = {
        {10000, CompanyPaymentStatus::Paid, "0,00 €", "0,00 €"},
        {4000, CompanyPaymentStatus::Partial, "60,00 €", "60,00 €"},
        {std::nullopt, CompanyPaymentStatus::Unpaid, "100,00 €", "100,00 €"},
        {12000, CompanyPaymentStatus::Paid, "-20,00 €", "-20,00 €"},
    };
    for (const Case& c : cases) {
        // Reset in each pass, or the payment of the case before would still be there for the
        // unpaid one.
        data = {};
        data.expenses = {overviewExpense("e1", "taxes", "2025-03-01", 10000)};
        if (c.paid)
            data.paidByExpense.insert(QStringLiteral("e1"), *c.paid);
        const qint64 paid = CompanyExpenseOverview::paidOf(data, data.expenses.front());
        EXPECT_EQ(CompanyExpenseOverview::status(10000, paid), c.status);
        EXPECT_EQ(BoatFinancesMoney::money(10000 - paid), QString::fromUtf8(c.balance));
        EXPECT_EQ(BoatFinancesMoney::money(derive().totals.outstanding()), QString::fromUtf8(c.outstanding));
    }
}

// The status filter works on expenses alone. The vehicle rows stay under all four values, so their
// sums never move: 5000 + 700 = 5700 charged and 5000 paid, although the second one is unpaid.
TEST_F(CompanyExpenseOverviewTest, TheStatusFilterKeepsMatchingExpensesAndEveryVehicleRow)
{
    data.expenses = {overviewExpense("paid", "taxes", "2025-03-03", 100),
                     overviewExpense("part", "taxes", "2025-03-02", 100),
                     overviewExpense("none", "taxes", "2025-03-01", 100)};
    // "none" has no entry and counts as unpaid; "part" has 40 of 100.
    data.paidByExpense = {{"paid", 100}, {"part", 40}};
    data.vehicleExpenses = {overviewVehicleRow("2025-02-01", 5000, 5000), overviewVehicleRow("2025-02-02", 700, 0)};
    const std::pair<const char*, QStringList> cases[] = {
        {"all", {"paid", "part", "none"}}, {"paid", {"paid"}}, {"partial", {"part"}}, {"unpaid", {"none"}}};
    for (const auto& [status, expected] : cases) {
        filters.status = QString::fromUtf8(status);
        const CompanyOverview view = derive();
        EXPECT_EQ(overviewUuids(view.expenses), expected) << status;
        EXPECT_EQ(view.vehicleRows.size(), 2u) << status;
        EXPECT_EQ(view.totals.vehicleCharged, 5700) << status;
        EXPECT_EQ(view.totals.vehiclePaid, 5000) << status;
    }
}

// "vehicle_expenses" works as a category filter although no category row has that code. With it
// the totals leave out the 100 of the tax expense, giving 5000 charged and 1000 paid.
TEST_F(CompanyExpenseOverviewTest, TheVehicleCategoryKeepsOnlyVehicleRowsAndTheVehicleTile)
{
    data.categoryRows = {overviewCategory("taxes", "Φόροι", "Taxes"), overviewCategory("other", "Λοιπά", "Other")};
    data.expenses = {overviewExpense("e1", "taxes", "2025-03-01", 100)};
    data.vehicleExpenses = {overviewVehicleRow("2025-02-01", 5000, 1000)};
    filters.category = QStringLiteral("vehicle_expenses");
    const CompanyOverview view = derive();
    EXPECT_EQ(view.effective.category, QStringLiteral("vehicle_expenses"));
    EXPECT_TRUE(view.expenses.empty());
    EXPECT_EQ(view.vehicleRows.size(), 1u);
    EXPECT_TRUE(view.groupTiles.isEmpty());
    EXPECT_TRUE(view.vehicleTile);
    EXPECT_EQ(view.totals.total(), 5000);
    EXPECT_EQ(view.totals.paid(), 1000);
    // The cards list the categories themselves and ignore the filter, unlike the tiles, which are
    // empty here.
    EXPECT_EQ(view.groupCards, (QStringList{"taxes", "other"}));

    // A group filter hides the vehicle rows and their tile.
    filters.category = QStringLiteral("taxes");
    const CompanyOverview taxes = derive();
    EXPECT_TRUE(taxes.vehicleRows.empty());
    EXPECT_FALSE(taxes.vehicleTile);
    EXPECT_EQ(taxes.groupTiles, QStringList{"taxes"});
}

// Codes outside the groups still count somewhere: "registry" goes to taxes, and "custom_5", which
// has no category row, goes to other. No amount drops out of the group sums this way, and the
// filter options name groups, not raw codes.
TEST_F(CompanyExpenseOverviewTest, LegacyAndUnknownCodesAreCountedInTheirGroups)
{
    data.categoryRows = {overviewCategory("registry", "ΓΕΜΗ", "Registry"), overviewCategory("taxes", "Φόροι", "Taxes"),
                         overviewCategory("other", "Λοιπά", "Other")};
    data.expenses = {overviewExpense("reg", "registry", "2025-03-02", 300),
                     overviewExpense("gone", "custom_5", "2025-03-01", 50)};
    const CompanyOverview view = derive();
    EXPECT_EQ(view.categoryOptions, (QStringList{"other", "taxes"}));
    EXPECT_EQ(view.totals.perGroup.value("taxes"), 300);
    EXPECT_EQ(view.totals.perGroup.value("other"), 50);
    EXPECT_EQ(view.totals.perGroup.value("personnel"), 0);
    EXPECT_EQ(overviewUuids(view.expensesOf("taxes")), QStringList{"reg"});
    EXPECT_EQ(overviewUuids(view.expensesOf("other")), QStringList{"gone"});
    // Only the expense without a category row is listed again as unknown.
    EXPECT_EQ(overviewUuids(view.unknownCategory), QStringList{"gone"});
    // No card for the legacy row.
    EXPECT_EQ(view.groupCards, (QStringList{"taxes", "other"}));

    // The filter compares groups, so it finds the expense whose stored code is "registry".
    filters.category = QStringLiteral("taxes");
    EXPECT_EQ(overviewUuids(derive().expenses), QStringList{"reg"});
}

// Options come from the dates in the data, and a held filter that is not on offer counts as "all"
// without being overwritten.
TEST_F(CompanyExpenseOverviewTest, OptionsAndHeldFiltersThatAreNotOffered)
{
    data.expenses = {overviewExpense("a", "taxes", "2025-03-09", 100), overviewExpense("b", "taxes", "2024-11-30", 100),
                     overviewExpense("c", "taxes", "2023-07", 100), overviewExpense("d", "taxes", "", 100)};
    // A vehicle row adds its year, month and category to the options just as an expense does.
    data.vehicleExpenses = {overviewVehicleRow("2022-01-15", 100, 0)};
    CompanyOverview view = derive();
    // The current year always; a month-only date gives a month but no year.
    EXPECT_EQ(view.yearOptions, (QStringList{"2026", "2025", "2024", "2022"}));
    EXPECT_EQ(view.monthOptions, (QStringList{"2025-03", "2024-11", "2023-07", "2022-01"}));
    EXPECT_EQ(view.categoryOptions, (QStringList{"taxes", "vehicle_expenses"}));

    filters.year = QStringLiteral("2024");
    // The year narrows the months on offer to 2024-11, so the held month 2025-03 falls back to
    // "all" and the year alone selects "b".
    filters.month = QStringLiteral("2025-03");
    view = derive();
    EXPECT_EQ(view.monthOptions, QStringList{"2024-11"});
    EXPECT_EQ(view.effective.month, QStringLiteral("all"));
    EXPECT_EQ(overviewUuids(view.expenses), QStringList{"b"});
    EXPECT_TRUE(view.vehicleRows.empty());

    // A year that the data does not offer counts as all and stays held.
    filters.year = QStringLiteral("2019");
    view = derive();
    EXPECT_EQ(view.effective.year, QStringLiteral("all"));
    EXPECT_EQ(view.effective.month, QStringLiteral("2025-03"));
    EXPECT_EQ(overviewUuids(view.expenses), QStringList{"a"});
    EXPECT_EQ(filters.year, QStringLiteral("2019"));
}

// Three of twelve expenses are "personnel". The vehicle row is in neither number, or the line
// would end in 13.
TEST_F(CompanyExpenseOverviewTest, TheCountLineCountsFilteredExpensesOfAllInScope)
{
    for (int i = 0; i < 12; ++i)
        data.expenses.push_back(overviewExpense(QString::number(i), i < 3 ? "personnel" : "taxes", "2025-01-01", 100));
    data.vehicleExpenses = {overviewVehicleRow("2025-01-01", 100, 0)};
    filters.category = QStringLiteral("personnel");
    const CompanyOverview view = derive();
    EXPECT_EQ(CompanyExpenseOverview::countLine(view, data, QStringLiteral("en")), QStringLiteral("Showing 3 / 12"));
    EXPECT_EQ(CompanyExpenseOverview::countLine(view, data, QStringLiteral("el")),
              QStringLiteral("Εμφανίζονται 3 / 12"));
}

// The order of preference shows in the Greek names: "other" has a stored name but the built-in one
// wins, "custom_1" falls through to its stored name, and "custom_2" with blank names ends at its
// code.
TEST_F(CompanyExpenseOverviewTest, NamesPreferTheVocabularyThenTheStoredNameThenTheCode)
{
    const Rows rows = {overviewCategory("other", "Λοιπά Έξοδα", "Other Expenses"),
                       overviewCategory("custom_1", "Μαρίνα", "Marina"), overviewCategory("custom_2", "", "")};
    const QHash<QString, QString> greek = CompanyExpenseOverview::names(rows, QStringLiteral("el"));
    EXPECT_EQ(greek.value("other"), QStringLiteral("Λειτουργικά & Λοιπά Έξοδα"));
    EXPECT_EQ(greek.value("custom_1"), QStringLiteral("Μαρίνα"));
    EXPECT_EQ(greek.value("custom_2"), QStringLiteral("custom_2"));
    // Named although no row was passed for it.
    EXPECT_EQ(greek.value("vehicle_expenses"), QStringLiteral("Έξοδα Οχημάτων"));
    EXPECT_EQ(CompanyExpenseOverview::names(rows, QStringLiteral("en")).value("custom_1"), QStringLiteral("Marina"));
}

// Uses the rows that creating the table puts in. The cards follow the order of categoryRows: here
// "other" comes before "taxes", while the hand-built rows above list them the other way round and
// get that order back. The sorting therefore happens where the categories are read, not in derive.
TEST(CompanyExpenseOverviewCardsTest, TheDefaultRowsGiveTheGroupCardsInGreekNameOrder)
{
    Database db = Database::openInMemory();
    SchemaFinanceTables::createCompanyExpenseCategoriesTable(db);
    CompanyOverviewData data;
    data.categoryRows = CompanyCategoryStore::all(db);
    const CompanyOverview view = CompanyExpenseOverview::derive(data, {}, 2026, QStringLiteral("en"));
    EXPECT_EQ(
        view.groupCards,
        (QStringList{"professional_fees", "other", "third_party_services", "personnel", "finance_costs", "taxes"}));
}

// build limits the sums to the scope it is given and refuses amounts that are negative or whose
// sum leaves the 64-bit range.
TEST(CompanyExpensesLoadBuildTest, SumsOfTheScopeAndSumsThatDoNotFit)
{
    const Rows expenses = {overviewExpense("mine", "taxes", "2025-03-01", 10000),
                           overviewExpense("also", "other", "2025-03-01", 700)};
    // Two payments for "mine" add up to 4000 + 1000 = 5000. The 300 belongs to an expense outside
    // the scope and must not reach the paid total.
    const Rows payments = {Row{{"expense_uuid", "mine"}, {"amount_cents", qint64(4000)}},
                           Row{{"expense_uuid", "mine"}, {"amount_cents", qint64(1000)}},
                           Row{{"expense_uuid", "elsewhere"}, {"amount_cents", qint64(300)}}};
    const Rows vehicles = {overviewVehicleRow("2025-01-01", 300, 300),
                           Row{{"company_id", qint64(2)}, {"amount_cents", qint64(900)}, {"paid_cents", qint64(0)}}};

    // The 3 is the number of unassigned expenses and is passed through as it is. The total is
    // 10000 + 700 = 10700, without the vehicle costs, and the vehicle row of company 2 is dropped.
    const CompanyOverviewData mine = CompanyExpensesLoad::build(expenses, 3, {}, overviewPayments(payments), vehicles,
                                                                1);
    EXPECT_EQ(overviewUuids({&mine.expenses[0], &mine.expenses[1]}), (QStringList{"mine", "also"}));
    EXPECT_EQ(mine.paidByExpense.value("mine"), 5000);
    EXPECT_EQ(mine.total, 10700);
    EXPECT_EQ(mine.paid, 5000);
    EXPECT_EQ(mine.vehicleExpenses.size(), 1u);
    EXPECT_EQ(mine.unassignedCount, 3);

    // Without a company there is nothing for vehicle rows to belong to, so none are kept, while
    // both expenses stay.
    const CompanyOverviewData none = CompanyExpensesLoad::build(expenses, 2, {}, overviewPayments(payments), vehicles,
                                                                std::nullopt);
    EXPECT_EQ(none.expenses.size(), 2u);
    EXPECT_TRUE(none.vehicleExpenses.empty());

    // Ten below the largest value, so the amount is valid alone and adding 20 goes over by ten.
    const qint64 huge = std::numeric_limits<qint64>::max() - 10;
    const Rows overflowing = {overviewExpense("a", "taxes", "2025-03-01", huge),
                              overviewExpense("b", "taxes", "2025-03-01", 20)};
    EXPECT_EQ(
        test::errorOf([&] { CompanyExpensesLoad::build(overflowing, 0, {}, overviewPayments({}), {}, std::nullopt); }),
        QStringLiteral("Invalid amount: amount_cents"));
    // A negative payment is refused with the same message as a sum that does not fit.
    const Rows negativePayment = {Row{{"expense_uuid", "mine"}, {"amount_cents", qint64(-1)}}};
    EXPECT_EQ(
        test::errorOf([&] { CompanyExpensesLoad::build(expenses, 0, {}, overviewPayments(negativePayment), {}, 1); }),
        QStringLiteral("Invalid amount: amount_cents"));
    // Charges that fit alone but not beside the vehicle costs.
    const Rows vehicleHuge = {Row{{"company_id", qint64(1)}, {"amount_cents", huge}, {"paid_cents", qint64(0)}}};
    // The charges come to 10700 and the vehicle cost is ten below the limit. Each fits alone, but
    // together they do not. Only the fact of an error is checked here, not its text.
    EXPECT_FALSE(test::errorOf([&] {
                     CompanyExpensesLoad::build(expenses, 0, {}, overviewPayments({}), vehicleHuge, 1);
                 }).isEmpty());
}

// Tests both sides of the limit: 660 itself already gets three tiles.
TEST(CompanyExpenseOverviewLayoutTest, ThreeTilesARowFrom660Pixels)
{
    EXPECT_EQ(CompanyExpenseOverview::tilesPerRow(659), 2);
    EXPECT_EQ(CompanyExpenseOverview::tilesPerRow(660), 3);
}
