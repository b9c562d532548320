/*
 * Pins how money is read from typed text, rounded to whole cents, written out and added. Amounts
 * are counted in qint64 cents, and an operation whose result does not fit gives an empty optional
 * instead of wrapping.
 */
#include "app/core/money.h"

#include <gtest/gtest.h>
#include <limits>

using namespace pelorin;

TEST(Money, TypedTextIsReadWithOneRule)
{
    struct Case {
        const char* typed;
        std::optional<qint64> cents;
    };
    // Comma and dot both serve as the decimal mark, so 1.234,56 has two of them and is refused.
    // Half a cent rounds up: 2,675 is 267.5 cents and gives 268. The last amount passes the qint64
    // range.
    const Case cases[] = {
        {"125,50", 12550},
        {"125.50", 12550},
        {" 7 ", 700},
        {"007", 700},
        {"0,005", 1},
        // Counted in double precision: 1.005 × 100 lands just below the half, the others on it.
        {"1,005", 100},
        {"0,015", 2},
        {"2,675", 268},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"-5", std::nullopt},
        {"1.234,56", std::nullopt},
        {"1e5", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {",", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Money> money = Money::parse(QString::fromUtf8(c.typed));
        ASSERT_EQ(money.has_value(), c.cents.has_value()) << c.typed;
        if (money) {
            EXPECT_EQ(money->cents(), *c.cents) << c.typed;
        }
    }
}

TEST(Money, WrittenWithADecimalCommaAndCheckedSums)
{
    EXPECT_EQ(Money::fromCents(123456).text(), QStringLiteral("1234,56 €"));
    EXPECT_EQ(Money::fromCents(5).text(), QStringLiteral("0,05 €"));
    EXPECT_EQ(Money::fromCents(-5).text(), QStringLiteral("-0,05 €"));
    // The magnitude of this amount does not fit in a qint64, so negating it before writing would
    // overflow.
    EXPECT_EQ(Money::fromCents(std::numeric_limits<qint64>::min()).plainText(),
              QStringLiteral("-92233720368547758.08"));
    // A half rounds away from zero on the negative side too: -0.5 cents becomes -1, not 0.
    EXPECT_EQ(Money::fromEuros(-0.005)->cents(), -1);
    EXPECT_FALSE(Money::fromEuros(1e300));
    const Money top = Money::fromCents(std::numeric_limits<qint64>::max());
    EXPECT_FALSE(top.plus(Money::fromCents(1)));
    EXPECT_FALSE(Money::fromCents(std::numeric_limits<qint64>::min()).minus(Money::fromCents(1)));
    // 250 - 300 is -50 cents. The euro part is 0 and carries no sign, so the minus has to be
    // written separately.
    EXPECT_EQ(Money::fromCents(250).plus(Money::fromCents(-300))->text(), QStringLiteral("-0,50 €"));
}
