/*
 * Runs the company expenses reads and changes against an account database and checks both the rows
 * and the backups they cause. The fixture writes rows straight into the tables, so an expense
 * starts without a company; loading the company list or an explicit assign puts it under one.
 * Overviews are then read back per company, or with std::nullopt for the expenses of no company.
 * backupsAfterDebounce() reports only the backups since its previous call and moves the fake
 * clock, so the order of those calls matters. The last two tests check how stored category and
 * payment rows are read, with no database.
 */
#include "app/companies/company_category_store.h"
#include "app/companies/company_expense_payment.h"
#include "app/companies/company_expense_records.h"
#include "app/companies/company_expenses_load.h"
#include "app/companies/company_store.h"
#include "app/store/database.h"
#include "tests/app/finance/finance_test.h"
#include "tests/support/task_result.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The company expenses screen's reads and changes over a signed-in account's database.
class CompanyExpenseRecordsTest : public test::FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        // The clock is set in local time while created_at is stored in UTC, so the zone has to be
        // fixed: 14:03:22.125 in Athens on this date is 12:03:22.125Z, which the category test
        // builds on.
        pinTimeZone("Europe/Athens");
        time().setNow(QDateTime(QDate(2025, 3, 5), QTime(14, 3, 22, 125)));
    }

    qint64 addCompany(const char* name) { return CompanyStore::insert(db(), {{"name", QString::fromUtf8(name)}}); }
    // Writes no assignment, so the expense belongs to no company until companies() or assign()
    // gives it one. The default of 10000 cents is 100.00.
    void addExpense(const char* uuid, qint64 amount = 10000)
    {
        test::addRow(db(), QStringLiteral("company_expenses"),
                     Row{{"uuid", uuid},
                         {"category_code", "taxes"},
                         {"expense_date", "2025-03-01"},
                         {"amount_cents", amount},
                         {"recurrence", "none"}});
    }
    // A null cancelledAt makes an active payment of 100 cents, a timestamp a cancelled one. The
    // expense need not exist: one test pays for a uuid that has no expense row.
    void addPayment(const char* expense, const SqlValue& cancelledAt)
    {
        test::addRow(db(), QStringLiteral("company_expense_payments"),
                     Row{{"expense_uuid", expense},
                         {"payment_date", "2025-03-02"},
                         {"amount_cents", qint64(100)},
                         {"cancelled_at", cancelledAt}});
    }
    // The uuids are sorted so that comparisons don't depend on the order in which the overview
    // lists them.
    QStringList uuidsOf(std::optional<qint64> company)
    {
        QStringList uuids;
        for (const Row& row : test::taskResult(CompanyExpensesLoad::overview(company)).expenses)
            uuids << row.value(QStringLiteral("uuid")).toText();
        uuids.sort();
        return uuids;
    }
    // More than a read: when exactly one company exists, loading the list also assigns the
    // unassigned expenses to it. Several tests call it for that effect alone and drop the result.
    std::vector<Company> companies() { return test::taskResult(CompanyExpensesLoad::companies()); }
    // A table name can't be bound as an SQL parameter, so it is put into the statement's text;
    // callers pass literals.
    qint64 count(const char* table)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
    }
};

} // namespace

TEST_F(CompanyExpenseRecordsTest, WithoutCompaniesTheExpensesOfNoCompanyShowAndNoVehicleRows)
{
    addExpense("e1");
    // Both tables are rebuilt with known columns, then given a paid obligation on a vehicle owned
    // by company 7. With no company chosen it must stay out of vehicleExpenses, although the row
    // exists.
    db().executeScript(
        "DROP TABLE personal_vehicles; DROP TABLE personal_vehicle_obligations;"
        "CREATE TABLE personal_vehicles (id INTEGER PRIMARY KEY, make TEXT, model TEXT, owner_company_id INTEGER);"
        "CREATE TABLE personal_vehicle_obligations (id INTEGER PRIMARY KEY, vehicle_id INTEGER, kind TEXT, "
        "due_date TEXT, amount REAL, paid INTEGER);"
        "INSERT INTO personal_vehicles VALUES (1, 'Fiat', 'Panda', 7);"
        "INSERT INTO personal_vehicle_obligations VALUES (1, 1, 'inspection', '2025-05-01', 60, 1);");
    EXPECT_TRUE(companies().empty());
    const CompanyOverviewData data = test::taskResult(CompanyExpensesLoad::overview(std::nullopt));
    ASSERT_EQ(data.expenses.size(), 1u);
    EXPECT_TRUE(data.vehicleExpenses.empty());
    // The test adds no category, so these eight are the ones the account database starts with.
    EXPECT_EQ(data.categoryRows.size(), 8u);
    // With no company to assign e1 to, the reads write nothing and so cause no backup.
    EXPECT_EQ(backupsAfterDebounce(), 0);
}

TEST_F(CompanyExpenseRecordsTest, ASoleCompanyTakesTheUnassignedExpensesOnceWithOneBackup)
{
    const qint64 only = addCompany("Alpha");
    for (const char* uuid : {"e1", "e2", "e3"})
        addExpense(uuid);
    // This call does the assigning: three expenses get a company, yet only one backup follows.
    EXPECT_EQ(companies().size(), 1u);
    EXPECT_EQ(backupsAfterDebounce(), 1);
    EXPECT_EQ(uuidsOf(only), (QStringList{"e1", "e2", "e3"}));
    EXPECT_TRUE(uuidsOf(std::nullopt).isEmpty());

    // A second load finds nothing unassigned, so it must neither add rows nor cause a backup.
    companies();
    EXPECT_EQ(backupsAfterDebounce(), 0);
    EXPECT_EQ(count("company_expense_assignments"), 3);
}

TEST_F(CompanyExpenseRecordsTest, WithTwoCompaniesAnUnassignedExpenseWaitsUnderNoCompanyUntilAssigned)
{
    const qint64 beta = addCompany("beta");
    const qint64 alpha = addCompany("Alpha");
    addExpense("loose");
    const std::vector<Company> listed = companies();
    ASSERT_EQ(listed.size(), 2u);
    // beta was inserted first, so Alpha at the front shows that the list isn't in insertion order.
    EXPECT_EQ(listed.front().id, alpha);
    // With two companies the owner is ambiguous, so loading the list assigned nothing.
    EXPECT_EQ(backupsAfterDebounce(), 0);
    EXPECT_TRUE(uuidsOf(alpha).isEmpty());
    EXPECT_TRUE(uuidsOf(beta).isEmpty());
    EXPECT_EQ(uuidsOf(std::nullopt), QStringList{"loose"});
    // Alpha's overview counts the loose expense without listing it among Alpha's own.
    EXPECT_EQ(test::taskResult(CompanyExpensesLoad::overview(alpha)).unassignedCount, 1);

    test::taskResult(CompanyExpenseRecords::assign(service(), QStringLiteral("loose"), beta));
    EXPECT_EQ(backupsAfterDebounce(), 1);
    EXPECT_EQ(uuidsOf(beta), QStringList{"loose"});
    EXPECT_TRUE(uuidsOf(std::nullopt).isEmpty());
    // Assigning again replaces the row.
    test::taskResult(CompanyExpenseRecords::assign(service(), QStringLiteral("loose"), alpha));
    EXPECT_EQ(uuidsOf(alpha), QStringList{"loose"});
    // One row after two assigns: an expense has at most one company, so moving it to Alpha took it
    // away from beta.
    EXPECT_EQ(count("company_expense_assignments"), 1);
}

TEST_F(CompanyExpenseRecordsTest, TheOverviewSumsOnlyPaymentsNotCancelled)
{
    const qint64 only = addCompany("Alpha");
    addExpense("e1");
    addExpense("e2");
    addPayment("e1", nullptr);
    addPayment("e1", nullptr);
    addPayment("e2", "2025-03-03T09:00:00Z");
    // Alpha is the sole company, so this moves both expenses under it and the overview below has
    // them in scope.
    companies();
    const CompanyOverviewData data = test::taskResult(CompanyExpensesLoad::overview(only));
    EXPECT_EQ(data.paidByExpense.value("e1"), 200);
    // A cancelled payment leaves no entry at all rather than a zero, so e2 is missing from the
    // map, while e1 has 2 × 100 = 200.
    EXPECT_FALSE(data.paidByExpense.contains("e2"));
    EXPECT_EQ(data.paid, 200);
    EXPECT_EQ(data.unassignedCount, 0);
}

// Uuids short enough to sit in a value and long ones kept beside it; payments of expenses out of
// the scope and of none still count under their own uuid.
TEST_F(CompanyExpenseRecordsTest, EveryPaymentCountsForItsOwnExpenseHoweverLongItsUuid)
{
    const qint64 alpha = addCompany("Alpha");
    const qint64 beta = addCompany("Beta");
    const char* const longUuid = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
    addExpense("e1");
    addExpense(longUuid, 500);
    addExpense("theirs");
    // With two companies nothing is assigned automatically, so each expense is placed by hand. The
    // first element's std::pair fixes the list's type, and the braced ones after it convert to
    // that.
    for (const auto& [uuid, company] : {std::pair{"e1", alpha}, {longUuid, alpha}, {"theirs", beta}})
        test::taskResult(CompanyExpenseRecords::assign(service(), QString::fromLatin1(uuid), company));
    for (const char* expense : {"e1", longUuid, longUuid, "theirs", "gone"})
        addPayment(expense, nullptr);

    const CompanyOverviewData data = test::taskResult(CompanyExpensesLoad::overview(alpha));
    ASSERT_EQ(data.expenses.size(), 2u);
    // The map covers payments outside the scope too, while the totals cover Alpha's expenses:
    // total is 10000 + 500 = 10500 and paid is 100 + 2 × 100 = 300, without the 100 for theirs and
    // the 100 for gone.
    const std::pair<const char*, qint64> paid[] = {{"e1", 100}, {longUuid, 200}, {"theirs", 100}, {"gone", 100}};
    for (const auto& [uuid, cents] : paid)
        EXPECT_EQ(data.paidByExpense.value(QString::fromLatin1(uuid)), cents) << uuid;
    EXPECT_EQ(data.total, 10500);
    EXPECT_EQ(data.paid, 300);
    // The date 2025-03-01 gives the year 2025 and the month key 2025 × 100 + 3 = 202503.
    for (const CompanyOverviewExpense& expense : data.expenses) {
        EXPECT_EQ(expense.code, QStringLiteral("taxes"));
        EXPECT_EQ(expense.leadingYear, 2025);
        EXPECT_EQ(expense.year, 2025);
        EXPECT_EQ(expense.month, 202503);
    }
}

TEST_F(CompanyExpenseRecordsTest, AnExpenseWithAnyPaymentHistoryIsKept)
{
    const qint64 company = addCompany("Alpha");
    addExpense("e1");
    companies();
    // Uses up the backup caused by the assignment above, so that the zero expected later speaks
    // for the removal alone.
    backupsAfterDebounce();
    // Even a cancelled payment is history: it adds nothing to the paid sum but still blocks the
    // removal.
    addPayment("e1", "2025-03-03T09:00:00Z");
    const Rows expenses = snapshot(QStringLiteral("company_expenses"));
    const Rows assignments = snapshot(QStringLiteral("company_expense_assignments"));

    EXPECT_EQ(test::taskResult(CompanyExpenseRecords::removeExpense(service(), QStringLiteral("e1"))),
              CompanyExpenseRemoval::HasPaymentHistory);
    // A refusal must leave both tables as they were; comparing snapshots also catches changed
    // values that a row count would miss.
    EXPECT_EQ(snapshot(QStringLiteral("company_expenses")), expenses);
    EXPECT_EQ(snapshot(QStringLiteral("company_expense_assignments")), assignments);
    EXPECT_EQ(backupsAfterDebounce(), 0);
    EXPECT_EQ(uuidsOf(company), QStringList{"e1"});
}

TEST_F(CompanyExpenseRecordsTest, AnExpenseWithoutPaymentsGoesWithItsAssignment)
{
    const qint64 company = addCompany("Alpha");
    addExpense("e1");
    addExpense("e2");
    companies();
    backupsAfterDebounce();

    EXPECT_EQ(test::taskResult(CompanyExpenseRecords::removeExpense(service(), QStringLiteral("e1"))),
              CompanyExpenseRemoval::Removed);
    EXPECT_EQ(backupsAfterDebounce(), 1);
    EXPECT_EQ(uuidsOf(company), QStringList{"e2"});
    // Only e2's assignment is left, so removing e1 took its assignment row along.
    EXPECT_EQ(count("company_expense_assignments"), 1);

    // Deleted elsewhere meanwhile: nothing is written and the assignment stays.
    db().execute(QStringLiteral("DELETE FROM company_expenses WHERE uuid = 'e2'"));
    EXPECT_EQ(test::taskResult(CompanyExpenseRecords::removeExpense(service(), QStringLiteral("e2"))),
              CompanyExpenseRemoval::NotFound);
    EXPECT_EQ(count("company_expense_assignments"), 1);
    EXPECT_EQ(backupsAfterDebounce(), 0);
}

TEST_F(CompanyExpenseRecordsTest, CustomCategoriesRefuseTakenNamesAndAreDeletedOnce)
{
    // Neither name was added by this test, so each collides with a category already stored. A
    // Greek and an English name are both refused.
    EXPECT_EQ(test::taskResult(CompanyExpenseRecords::addCategory(service(), QStringLiteral("λοιπά έξοδα"))),
              CompanyCategoryAddition::Duplicate);
    EXPECT_EQ(test::taskResult(CompanyExpenseRecords::addCategory(service(), QStringLiteral("other EXPENSES"))),
              CompanyCategoryAddition::Duplicate);
    EXPECT_EQ(backupsAfterDebounce(), 0);

    // Three seconds on from the fake now: the debounce above moved the clock.
    const QString longest = QStringLiteral("Μ").repeated(80);
    // The blanks around the name are stripped before storing: the 80 letters come back below
    // without them, in both the Greek and the English column.
    EXPECT_EQ(test::taskResult(CompanyExpenseRecords::addCategory(service(), "  " + longest + " ")),
              CompanyCategoryAddition::Added);
    EXPECT_EQ(backupsAfterDebounce(), 1);
    const Rows custom = db().query(QStringLiteral("SELECT * FROM company_expense_categories WHERE is_custom = 1"));
    ASSERT_EQ(custom.size(), 1u);
    const Row& row = custom.front();
    // The code is custom_ plus the creation time in microseconds since the epoch: 12:03:25.125Z
    // gives 1741176205125000, the same moment created_at holds.
    EXPECT_EQ(row.value("code").toText(), QStringLiteral("custom_1741176205125000"));
    EXPECT_EQ(row.value("name_el").toText(), longest);
    EXPECT_EQ(row.value("name_en").toText(), longest);
    EXPECT_EQ(row.value("is_active").toInt(), 1);
    EXPECT_EQ(row.value("created_at").toText(), QStringLiteral("2025-03-05T12:03:25.125Z"));
    // The new name now counts in the duplicate check, whatever its case.
    EXPECT_EQ(test::taskResult(CompanyExpenseRecords::addCategory(service(), longest.toLower())),
              CompanyCategoryAddition::Duplicate);

    EXPECT_TRUE(CompanyCategoryStore::isDeletable(row));
    EXPECT_EQ(test::taskResult(CompanyExpenseRecords::deleteCategory(service(), CompanyCategory::fromRow(row))), 1);
    EXPECT_EQ(backupsAfterDebounce(), 1);
    // The row is already gone, so the same delete returns 0 and causes no backup.
    EXPECT_EQ(test::taskResult(CompanyExpenseRecords::deleteCategory(service(), CompanyCategory::fromRow(row))), 0);
    EXPECT_EQ(backupsAfterDebounce(), 0);
}

TEST(CompanyCategoryStoreTest, OnlyCustomRowsWithTheirPrefixMayBeDeleted)
{
    const Row good{{"id", qint64(9)}, {"code", "custom_1"}, {"is_custom", qint64(1)}};
    EXPECT_TRUE(CompanyCategoryStore::isDeletable(good));
    // Each row misses a condition that good meets: the code lacks the custom_ prefix, the flag is
    // 0, the id is text instead of an integer, and the last has neither prefix nor flag.
    const Row cases[] = {
        Row{{"id", qint64(9)}, {"code", "marina"}, {"is_custom", qint64(1)}},
        Row{{"id", qint64(9)}, {"code", "custom_1"}, {"is_custom", qint64(0)}},
        Row{{"id", "9"}, {"code", "custom_1"}, {"is_custom", qint64(1)}},
        Row{{"id", qint64(9)}, {"code", "taxes"}, {"is_custom", qint64(0)}},
    };
    for (const Row& row : cases)
        EXPECT_FALSE(CompanyCategoryStore::isDeletable(row)) << row.value("code").toText().toStdString();
}

// What the expense screens see of stored category and payment rows.
TEST(CompanyCategoryStoreTest, StoredRowsReadAsTheirCategoriesAndPayments)
{
    struct CategoryCase {
        const char* name;
        Row row;
        bool custom;
        bool active;
        bool deletable;
    };
    // Display and deletion read the flag differently: the text "1" is enough to show a category as
    // custom, but deletable needs the integer 1. Missing columns read as false for all three.
    const CategoryCase categories[] = {
        {"custom", Row{{"id", qint64(9)}, {"code", "custom_1"}, {"is_custom", qint64(1)}, {"is_active", qint64(1)}},
         true, true, true},
        {"a flag held as text shows as custom but may not be deleted",
         Row{{"id", qint64(9)}, {"code", "custom_1"}, {"is_custom", "1"}, {"is_active", "0"}}, true, false, false},
        {"default", Row{{"id", qint64(2)}, {"code", "taxes"}, {"is_custom", qint64(0)}, {"is_active", qint64(1)}},
         false, true, false},
        {"missing columns", Row{}, false, false, false},
    };
    for (const CategoryCase& c : categories) {
        const CompanyCategory category = CompanyCategory::fromRow(c.row);
        EXPECT_EQ(category.custom, c.custom) << c.name;
        EXPECT_EQ(category.active, c.active) << c.name;
        EXPECT_EQ(category.deletable, c.deletable) << c.name;
    }
    // A null name column reads as an empty string.
    const CompanyCategory named = CompanyCategory::fromRow(
        Row{{"code", "custom_1"}, {"name_el", "Μαρίνα"}, {"name_en", SqlValue()}});
    EXPECT_EQ(named.nameEl, QStringLiteral("Μαρίνα"));
    EXPECT_TRUE(named.nameEn.isEmpty());

    // An amount stored as text still reads as a number, "2500" as 2500 cents, and a null
    // cancelled_at means the payment stands.
    const CompanyExpensePayment active = CompanyExpensePayment::fromRow(
        Row{{"uuid", "p1"}, {"amount_cents", "2500"}, {"payment_method", SqlValue()}, {"cancelled_at", SqlValue()}});
    EXPECT_EQ(active.amountCents, 2500);
    EXPECT_TRUE(active.paymentMethod.isEmpty());
    EXPECT_FALSE(active.cancelled());
    const CompanyExpensePayment cancelled = CompanyExpensePayment::fromRow(
        Row{{"uuid", "p2"}, {"cancelled_at", "2025-03-01T10:00:00Z"}, {"cancellation_reason", "typo"}});
    EXPECT_TRUE(cancelled.cancelled());
    EXPECT_EQ(cancelled.cancellationReason, QStringLiteral("typo"));
    EXPECT_FALSE(CompanyExpensePayment::fromRow(Row{{"cancelled_at", ""}}).cancelled());
}
