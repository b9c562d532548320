/*
 * Checks the APA rules on plain values, with no page and no database. Ledger entries go in and
 * figures, labels and money text come out, while form text either becomes a Row ready to store or
 * raises an AppError. Amounts are whole cents throughout, and turn into decimals only as text. The
 * page tests build on the same results, such as the category order and the error messages.
 */
#include "app/charters/charter_apa_rules.h"
#include "app/core/errors.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Without a category the kind is used for both, as in stored initial, top-up and refund rows.
// Expenses pass a category of their own.
CharterApaEntry apaEntry(const char* kind, qint64 cents, const char* category = nullptr)
{
    CharterApaEntry entry;
    entry.kind = QString::fromLatin1(kind);
    entry.category = QString::fromLatin1(category ? category : kind);
    entry.amountCents = cents;
    return entry;
}

// Everything but the amount is valid, so an error can only be about the amount. The language is
// chosen when the text is read, after the throw. An empty result means the entry was accepted.
QString newEntryError(const QString& amount, const QString& language = QStringLiteral("en"))
{
    CharterApaEntryForm form;
    form.charterUuid = QStringLiteral("c-1");
    form.date = QDate(2025, 6, 1);
    form.amount = amount;
    try {
        CharterApaRules::newEntry(form);
    } catch (const AppError& error) {
        return error.text(language);
    }
    return {};
}

} // namespace

// The settlement is received less expenses less refunds, where received is the agreed amount plus
// top-ups. In the last case 700.00 - 600.00 - 100.00 gives 0, so a refund already paid settles the
// ledger.
TEST(CharterApaRulesTest, SettlementFollowsReceivedLessExpensesAndRefunds)
{
    const struct {
        qint64 expenses;
        qint64 refunded;
        const char* label;
        const char* amount;
    } cases[] = {
        {65000, 0, "Refund due to client", "50.00"},
        {75000, 0, "Client owes the yacht", "50.00"},
        {70000, 0, "APA settled", "0.00"},
        {60000, 10000, "APA settled", "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expenses);
        std::vector<CharterApaEntry> entries{apaEntry("initial", 50000), apaEntry("topup", 20000),
                                             apaEntry("expense", c.expenses, "fuel")};
        if (c.refunded > 0)
            entries.push_back(apaEntry("refund", c.refunded));
        const CharterApaFigures figures = CharterApaFigures::of(entries);
        EXPECT_EQ(qint64(figures.agreed), 50000);
        EXPECT_EQ(qint64(figures.topups()), 20000);
        EXPECT_EQ(qint64(figures.received), 70000);
        EXPECT_EQ(qint64(figures.refunded), c.refunded);
        const __int128 settlement = figures.settlement();
        EXPECT_EQ(CharterApaRules::settlementLabel(settlement, QStringLiteral("en")), QLatin1String(c.label));
        // money gets the absolute value, because the label already says who owes whom.
        EXPECT_EQ(CharterApaRules::money(settlement < 0 ? -settlement : settlement), QLatin1String(c.amount));
    }
    // A single cent below zero is enough to make the client the debtor.
    EXPECT_EQ(CharterApaRules::settlementLabel(-1, QStringLiteral("el")),
              QStringLiteral("Οφειλή πελάτη προς το σκάφος"));
}

// Two top-ups of 2^63 - 1 less one cent make 2^64 - 3, or 18446744073709551613 cents. That is
// beyond qint64, hence the 128-bit sum, and a double would lose the last digits.
TEST(CharterApaRulesTest, HugeLedgersNeitherWrapNorLoseCents)
{
    const qint64 most = std::numeric_limits<qint64>::max();
    const CharterApaFigures figures = CharterApaFigures::of(
        {apaEntry("topup", most), apaEntry("topup", most), apaEntry("expense", 1)});
    EXPECT_GT(figures.settlement(), __int128(most));
    EXPECT_EQ(CharterApaRules::money(figures.settlement()), QStringLiteral("184467440737095516.13"));
}

TEST(CharterApaRulesTest, MoneyAndDatesAsThePageWritesThem)
{
    EXPECT_EQ(CharterApaRules::money(123456), QStringLiteral("1234.56"));
    // Cents are padded to two digits, so 5 must not come out as "0.5".
    EXPECT_EQ(CharterApaRules::money(5), QStringLiteral("0.05"));
    EXPECT_EQ(CharterApaRules::money(0), QStringLiteral("0.00"));
    EXPECT_EQ(CharterApaRules::dateText(QStringLiteral("2025-06-01")), QStringLiteral("01/06/2025"));
    // Text that is not exactly a calendar date comes back unchanged: a word, a day that does not
    // exist, a date with a time, and nothing at all.
    for (const char* stored : {"soon", "2025-02-30", "2025-06-01T10:00:00Z", ""})
        EXPECT_EQ(CharterApaRules::dateText(QLatin1String(stored)), QLatin1String(stored)) << stored;
}

TEST(CharterApaRulesTest, CategoriesInListOrderWithTheirLabels)
{
    // The order is part of the contract, since the page test picks berthing by its position.
    EXPECT_EQ(CharterApaRules::expenseCategories(),
              QStringList({"fuel", "supermarket", "provisioning_fee", "provisions", "berthing", "utilities",
                           "transport", "other"}));
    const struct {
        const char* key;
        const char* greek;
        const char* english;
    } cases[] = {
        {"supermarket", "Super Market", "Supermarket"},  {"berthing", "Λιμενικά", "Berthing"},
        {"initial", "Αρχικό APA", "Initial APA"},        {"topup", "Επιπλέον κατάθεση", "Top-up"},
        {"refund", "Επιστροφή πελάτη", "Client refund"}, {"laundry", "laundry", "laundry"},
    };
    for (const auto& c : cases) {
        // The Greek literals are UTF-8 with several bytes to a letter, so Latin-1 would garble
        // them. A key without a label, such as laundry, is returned as it is in both languages.
        EXPECT_EQ(CharterApaRules::categoryName(QLatin1String(c.key), QStringLiteral("el")),
                  QString::fromUtf8(c.greek));
        EXPECT_EQ(CharterApaRules::categoryName(QLatin1String(c.key), QStringLiteral("en")), QLatin1String(c.english));
    }
}

TEST(CharterApaRulesTest, NewEntryTakesOnlyAPositiveAmountWithTwoDecimals)
{
    // Kind and category are left alone, so the expense and fuel expected below are the defaults of
    // the form.
    CharterApaEntryForm form;
    form.charterUuid = QStringLiteral("c-1");
    form.date = QDate(2025, 6, 1);
    form.amount = QStringLiteral(" 12,5 ");
    form.location = QStringLiteral(" Mykonos ");
    const Row entry = CharterApaRules::newEntry(form);
    EXPECT_EQ(entry.value("amount_cents").toInt(), 1250);
    EXPECT_EQ(entry.value("kind").toText(), QStringLiteral("expense"));
    EXPECT_EQ(entry.value("category").toText(), QStringLiteral("fuel"));
    EXPECT_EQ(entry.value("entry_date").toText(), QStringLiteral("2025-06-01"));
    EXPECT_EQ(entry.value("location").toText(), QStringLiteral("Mykonos"));
    // 32 hex digits and 4 hyphens, so the id is stored without braces.
    EXPECT_EQ(entry.value("uuid").toText().size(), 36);

    // "0,00" is well formed but not positive, and "1.234,50" fails because grouping of thousands
    // is not accepted.
    for (const char* amount : {"12.345", "-1", "twelve", "", "  ", "0", "0,00", "1.234,50"})
        EXPECT_EQ(newEntryError(QLatin1String(amount)), QStringLiteral("Enter a valid amount.")) << amount;
    EXPECT_EQ(newEntryError(QStringLiteral("0"), QStringLiteral("el")), QStringLiteral("Συμπλήρωσε έγκυρο ποσό."));
}

TEST(CharterApaRulesTest, TopUpIsStoredUnderItsOwnCategory)
{
    CharterApaEntryForm form;
    form.kind = QStringLiteral("topup");
    // A leftover category, as when the user switches the kind after choosing one. The top-up must
    // override it.
    form.category = QStringLiteral("berthing");
    form.date = QDate(2025, 6, 1);
    form.amount = QStringLiteral("200");
    const Row entry = CharterApaRules::newEntry(form);
    EXPECT_EQ(entry.value("kind").toText(), QStringLiteral("topup"));
    EXPECT_EQ(entry.value("category").toText(), QStringLiteral("topup"));
}

// Unlike a new entry, the agreed amount accepts empty text and reads it as 0. "1.234" is refused
// as three decimals, not read as a thousand and more.
TEST(CharterApaRulesTest, AgreedAmountMayBeEmptyButNotMalformed)
{
    EXPECT_EQ(CharterApaRules::initialAmount(QStringLiteral("")), 0);
    EXPECT_EQ(CharterApaRules::initialAmount(QStringLiteral(" 500,5 ")), 50050);
    for (const char* typed : {"abc", "-5", "1.234"}) {
        try {
            CharterApaRules::initialAmount(QLatin1String(typed));
            // Reached only when nothing was thrown, so accepted text fails the test by name.
            ADD_FAILURE() << typed;
        } catch (const AppError& error) {
            EXPECT_EQ(error.text(), QStringLiteral("Enter a valid initial APA."));
        }
    }
}

// The kind alone decides here, as the amount is the same in all four.
TEST(CharterApaRulesTest, OnlyTopUpsAndExpensesCanBeDeleted)
{
    EXPECT_TRUE(CharterApaRules::deletable(apaEntry("topup", 1)));
    EXPECT_TRUE(CharterApaRules::deletable(apaEntry("expense", 1)));
    EXPECT_FALSE(CharterApaRules::deletable(apaEntry("initial", 1)));
    EXPECT_FALSE(CharterApaRules::deletable(apaEntry("refund", 1)));
    CharterApaEntry entry;
    entry.location = QStringLiteral("Hydra");
    entry.receiptReference = QStringLiteral("A-17");
    EXPECT_EQ(CharterApaRules::cardSubtitle(entry, QStringLiteral("en")), QStringLiteral("Hydra • Receipt: A-17"));
}
