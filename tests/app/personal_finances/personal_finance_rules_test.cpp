/*
 * Checks the rules behind the personal finance pages without a database or a screen: reading typed
 * amounts, writing money, choosing the entries of a period, adding them up and naming categories.
 * Most checks build a row like a stored one, turn it into an entry with fromRow() and hand it to
 * the rule, so the conversion is exercised along with it. Amounts are whole cents throughout, and
 * the cases lean on the edges: rounding, the largest values, NULL and unreadable text.
 */
#include "app/core/errors.h"
#include "app/core/money.h"
#include "app/personal_finances/personal_finance_categories.h"
#include "app/personal_finances/personal_finance_rules.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

Row personalRow(const char* date, const char* type, const char* category, qint64 cents)
{
    return Row{{"id", 1},   {"entry_date", date}, {"type", type}, {"category", category}, {"amount_cents", cents},
               {"note", ""}};
}

// Goes through fromRow() so that the rules see entries made the way stored rows make them.
PersonalFinanceEntry personalEntry(const char* date, const char* type, const char* category, qint64 cents)
{
    return PersonalFinanceEntry::fromRow(personalRow(date, type, category, cents));
}

} // namespace

TEST(PersonalFinanceRules, AmountsReadAsTheDialogReadsThem)
{
    struct Case {
        const char* text;
        // No value means the text was refused, which is different from an accepted amount that
        // comes to 0 cents.
        std::optional<qint64> cents;
    };
    // Comma and point both mark decimals and blanks around the number are dropped, so " 12,50 "
    // gives 1250. Grouping is refused, as in "1.234,56". The sign is judged before rounding: "0"
    // is refused, while "0,004" is above zero and passes as 0 cents. The upper bound lies between
    // 9999999999.99 and 10000000000.
    const Case cases[] = {
        {"2,5", 250},
        {"2.5", 250},
        {" 12,50 ", 1250},
        {"0,005", 1}, // halves away from zero
        {"0,004", 0}, // passes here; the table refuses it
        {"9999999999.99", 999999999999},
        {"10000000000", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"-1", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e300", std::nullopt},
        {"1.234,56", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(personalAmountCents(QString::fromUtf8(c.text)), c.cents) << c.text;
}

// The personal pages write money the one way the app does.
TEST(PersonalFinanceRules, MoneyHasTwoDecimalsACommaAndNoGrouping)
{
    EXPECT_EQ(Money::fromCents(123456).text(), QStringLiteral("1234,56 €"));
    EXPECT_EQ(Money::fromCents(5).text(), QStringLiteral("0,05 €"));
    EXPECT_EQ(Money::fromCents(-250).text(), QStringLiteral("-2,50 €"));
    EXPECT_EQ(Money::fromCents(0).text(), QStringLiteral("0,00 €"));
    // The smallest qint64 has no positive counterpart, so text made by negating the amount first
    // would overflow. The expected digits are -9223372036854775808 with the last two as cents.
    EXPECT_EQ(Money::fromCents(std::numeric_limits<qint64>::min()).text(), QStringLiteral("-92233720368547758,08 €"));
    // The plain form has a point and no currency sign, unlike text().
    EXPECT_EQ(Money::fromCents(1250).plainText(), QStringLiteral("12.50"));
}

TEST(PersonalFinanceRules, PeriodsFollowTheParsedDate)
{
    // The late hour on 31 March would move that entry into April if the date were shifted between
    // time zones. Each row has its own amount, which serves to identify it in the results.
    const std::vector<PersonalFinanceEntry> rows{personalEntry("2025-03-05", "expense", "Rent", 100),
                                                 personalEntry("2024-03-31T23:00:00", "income", "Salary", 200),
                                                 personalEntry("2025-04-01", "expense", "Rent", 300),
                                                 personalEntry("not a date", "expense", "Rent", 400),
                                                 personalEntry("", "expense", "Rent", 500)};
    // A year or month of 0 leaves that part open, so 0 and 3 together mean March of whatever year.
    struct Case {
        int year;
        int month;
        std::vector<qint64> cents;
    };
    const Case cases[] = {
        {0, 0, {100, 200, 300}}, // a date that does not read belongs to no period
        {0, 3, {100, 200}}, // every March
        {2025, 0, {100, 300}},   {2025, 3, {100}}, {2023, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<qint64> found;
        for (const PersonalFinanceEntry& entry : personalPeriodEntries(rows, c.year, c.month))
            found.push_back(entry.amountCents);
        EXPECT_EQ(found, c.cents) << c.year << "/" << c.month;
    }
    Row nullDate = personalRow("2025-03-05", "expense", "Rent", 100);
    // A NULL date belongs to no period either, not even to the one with year and month both open.
    nullDate.set(QStringLiteral("entry_date"), SqlValue());
    EXPECT_FALSE(personalEntryInPeriod(PersonalFinanceEntry::fromRow(nullDate), 0, 0));
}

TEST(PersonalFinanceRules, TotalsAndCategorySums)
{
    const PersonalTotals none = personalTotals({});
    EXPECT_EQ(none.income, 0);
    EXPECT_EQ(none.balance, 0);
    EXPECT_EQ(none.categorySum(QStringLiteral("Salary")), 0);

    // The category becomes NULL, not just empty. It reads as empty text, so its 7 cents are found
    // under the empty key below.
    Row noCategory = personalRow("2025-03-01", "expense", "", 7);
    noCategory.set(QStringLiteral("category"), SqlValue());
    const PersonalTotals totals = personalTotals(
        {personalEntry("2025-03-01", "income", "Salary", 10000), personalEntry("2025-03-02", "expense", "Rent", 10000),
         personalEntry("2025-03-03", "expense", "Boat club", 4000),
         personalEntry("2025-03-04", "expense", "Tips", 1000), PersonalFinanceEntry::fromRow(noCategory)});
    EXPECT_EQ(totals.income, 10000);
    // 10000 + 4000 + 1000 + 7 = 15007. The foreign and the NULL category count in the total like
    // the others, and the balance is 10000 - 15007 = -5007.
    EXPECT_EQ(totals.expenses, 15007);
    EXPECT_EQ(totals.balance, -5007);
    // By category text whatever the type: the expense under an income key adds to that key.
    EXPECT_EQ(totals.categorySum(QStringLiteral("Tips")), 1000);
    EXPECT_EQ(totals.categorySum(QStringLiteral("Boat club")), 4000);
    EXPECT_EQ(totals.categorySum(QString()), 7);

    // This is 2 to the power 62. Twice that is one more than the largest qint64, so the sum has to
    // be refused with an error, not wrapped into a negative income.
    const qint64 huge = std::numeric_limits<qint64>::max() / 2 + 1;
    EXPECT_THROW(personalTotals({personalEntry("2025-03-01", "income", "Salary", huge),
                                 personalEntry("2025-03-01", "income", "Salary", huge)}),
                 StateError);
}

TEST(PersonalFinanceRules, CategoriesInTableOrderWithForeignTextsRaw)
{
    const QStringList income = personalCategoryKeys(true);
    const QStringList expense = personalCategoryKeys(false);
    // These stop the test on a wrong size, so front() and back() below are not called on an empty
    // list.
    ASSERT_EQ(income.size(), 4);
    ASSERT_EQ(expense.size(), 25);
    EXPECT_EQ(income.front(), QStringLiteral("Salary"));
    EXPECT_EQ(expense.front(), QStringLiteral("Groceries"));
    EXPECT_EQ(expense.back(), QStringLiteral("Other expense"));
    // The stored key and the shown name differ: rows keep "Restaurants" while the page shows
    // "Dining / Coffee". Changing a shown name therefore leaves stored rows alone, but changing a
    // key would not.
    EXPECT_EQ(personalCategoryName(QStringLiteral("Restaurants"), QStringLiteral("en")),
              QStringLiteral("Dining / Coffee"));
    EXPECT_EQ(personalCategoryName(QStringLiteral("Water"), QStringLiteral("el")), QStringLiteral("Νερό / ΕΥΔΑΠ"));
    // A text that is no known key comes back unchanged, whatever the language.
    EXPECT_EQ(personalCategoryName(QStringLiteral("Boat club"), QStringLiteral("el")), QStringLiteral("Boat club"));
}

// What the screen, its cards and the report see of a stored row.
TEST(PersonalFinanceRules, AStoredRowReadsAsItsEntry)
{
    struct Case {
        const char* name;
        Row row;
        qint64 id;
        QString date;
        QString category;
        qint64 cents;
        QString note;
    };
    // Reading a row does not fail on odd content: NULL or absent texts become empty, absent
    // numbers become 0, and a number kept as text is converted, so "1250" gives 1250.
    const Case cases[] = {
        {"plain",
         Row{{"id", 4},
             {"entry_date", "2025-03-05"},
             {"type", "income"},
             {"category", "Tips"},
             {"amount_cents", 250},
             {"note", "bar"}},
         4, "2025-03-05", "Tips", 250, "bar"},
        {"NULL texts read empty",
         Row{{"id", 5},
             {"entry_date", SqlValue()},
             {"category", SqlValue()},
             {"note", SqlValue()},
             {"amount_cents", 1}},
         5, "", "", 1, ""},
        {"numbers held as text", Row{{"id", "6"}, {"amount_cents", "1250"}, {"category", "Rent"}}, 6, "", "Rent", 1250,
         ""},
        {"missing columns", Row{}, 0, "", "", 0, ""},
    };
    for (const Case& c : cases) {
        const PersonalFinanceEntry entry = PersonalFinanceEntry::fromRow(c.row);
        EXPECT_EQ(entry.id, c.id) << c.name;
        EXPECT_EQ(entry.entryDate, c.date) << c.name;
        EXPECT_EQ(entry.category, c.category) << c.name;
        EXPECT_EQ(entry.amountCents, c.cents) << c.name;
        EXPECT_EQ(entry.note, c.note) << c.name;
    }
    // The type is not part of the case table, so it is checked here for a row that has it and for
    // one without the column.
    EXPECT_EQ(PersonalFinanceEntry::fromRow(cases[0].row).type, QStringLiteral("income"));
    EXPECT_TRUE(PersonalFinanceEntry::fromRow(cases[1].row).type.isEmpty());
}
