/*
 * Fixes how typed amounts become whole cents and how cents and dates are written back, as tables
 * of inputs and expected results. Expense and payment amounts have separate parsers that differ at
 * the upper end: the first bounds the whole amount, the second just the euros before the mark.
 */
#include "app/companies/company_amounts.h"
#include "app/companies/company_money.h"
#include "app/core/money.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>
#include <limits>

using namespace pelorin;

namespace {

// An empty value means that the text must be refused. Zero amounts are refused too, so no row
// expects 0.
struct AmountsCase {
    const char* text;
    std::optional<qint64> cents;
};

} // namespace

TEST(CompanyAmounts, ExpenseAmountsReadWithEitherMarkAndCheckedBounds)
{
    // The largest amount is 90000000000000 euros, and one cent more is refused. Leading zeros do
    // not count towards the size. The last row is exactly 2^64 cents, which would wrap to 0
    // without a check before multiplying.
    const AmountsCase cases[] = {
        {"125,50", 12550},
        {"125.50", 12550},
        {"125,5", 12550},
        {"125", 12500},
        {" 7 ", 700},
        {"0,01", 1},
        {"007", 700},
        {"0", std::nullopt},
        {"0,00", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {"1.234,56", std::nullopt},
        {"1,234.56", std::nullopt},
        {"12,345", std::nullopt},
        {",5", std::nullopt},
        {"5,", std::nullopt},
        {"", std::nullopt},
        {"1 000", std::nullopt},
        {"١٢", std::nullopt}, // digits of another script
        {"90000000000000", 9'000'000'000'000'000},
        {"90000000000000,01", std::nullopt},
        {"90000000000001", std::nullopt},
        {"000000000000000000000000000000090000000000000", 9'000'000'000'000'000},
        {"123456789012345678901234567890", std::nullopt},
        {"184467440737095516,16", std::nullopt}, // wraps an unsigned 64-bit count of cents
    };
    for (const AmountsCase& c : cases)
        EXPECT_EQ(CompanyAmounts::parseAmountCents(QString::fromUtf8(c.text)), c.cents) << c.text;
}

TEST(CompanyAmounts, PaymentAmountsBoundTheWholeEuros)
{
    // 90000000000000,99 passes because its whole euros equal the bound, while 90000000000001 is
    // over it.
    const AmountsCase cases[] = {
        {"300", 30000},
        {"300,0", 30000},
        {"300.00", 30000},
        {"300,00", 30000},
        {" 250,01 ", 25001},
        {"0", std::nullopt},
        {"0,00", std::nullopt},
        {"1.000,00", std::nullopt},
        {"300,001", std::nullopt},
        {"90000000000001", std::nullopt},
        {"90000000000000,99", 9'000'000'000'000'099},
        {"123456789012345678901234567890", std::nullopt},
    };
    for (const AmountsCase& c : cases)
        EXPECT_EQ(CompanyAmounts::parseCents(QString::fromUtf8(c.text)), c.cents) << c.text;
}

// The company pages write money as every other page does: no grouping, the sign kept.
TEST(CompanyMoney, WritesTheOneMoneyFormatAndKeepsTheSign)
{
    // -1 has 0 whole euros, so its sign cannot come from the euro part. The smallest qint64 has no
    // positive counterpart, so simply negating it would overflow.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0,00 €"},
        {5, "0,05 €"},
        {123456, "1234,56 €"},
        {100000000, "1000000,00 €"},
        {-250, "-2,50 €"},
        {-1, "-0,01 €"},
        {100000, "1000,00 €"},
        {99999, "999,99 €"},
        {std::numeric_limits<qint64>::min(), "-92233720368547758,08 €"},
    };
    for (const auto& [cents, text] : cases)
        EXPECT_EQ(Money::fromCents(cents).text(), QString::fromUtf8(text)) << cents;
}

TEST(CompanyMoney, DatesAndEditableAmounts)
{
    EXPECT_EQ(companyDate(QDate(2025, 3, 7)), QStringLiteral("2025-03-07"));
    // A year below 1000 is padded to four digits.
    EXPECT_EQ(companyDate(QDate(987, 12, 31)), QStringLiteral("0987-12-31"));
    EXPECT_EQ(companyAmountText(12550), QStringLiteral("125,50"));
    EXPECT_EQ(companyAmountText(700), QStringLiteral("7,00"));
    EXPECT_EQ(companyAmountText(123456789), QStringLiteral("1234567,89"));
}
