/*
 * Pins down the small conversions the dashboard's figures rest on: a day from the start of a text,
 * a number from a database value, and numbers back to display text. The readers return an optional
 * that is empty for unreadable input, while the formatters work on cents or plain doubles.
 */
#include "app/dashboard/dashboard_values.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

TEST(DashboardValuesTest, CalendarDayReadsOnlyRealDaysAtTheStart)
{
    // Leading spaces are skipped, but month and day need two digits, and after the day only the
    // end, a "T" or a space is accepted here; "2025-06-01x" is therefore refused.
    const struct {
        const char* text;
        QDate expected;
    } cases[] = {
        {"2025-06-01", QDate(2025, 6, 1)},
        {"2025-06-01T00:00:00", QDate(2025, 6, 1)},
        {"  2025-06-01 10:30", QDate(2025, 6, 1)},
        {"2025-02-30", QDate()},
        {"2025-13-01", QDate()},
        {"2025-6-01", QDate()},
        {"2025-06-01x", QDate()},
        {"", QDate()},
        {"01/06/2025", QDate()},
    };
    for (const auto& c : cases) {
        const std::optional<QDate> day = dashboard_values::calendarDay(QString::fromUtf8(c.text));
        // An invalid QDate stands for "no day" in the table, so an empty optional is turned into
        // one before comparing.
        EXPECT_EQ(day.value_or(QDate()), c.expected) << c.text;
    }
}

TEST(DashboardValuesTest, NumberReadsNumbersAndDecimalTexts)
{
    EXPECT_EQ(dashboard_values::number(SqlValue(qint64(3))), 3.0);
    EXPECT_EQ(dashboard_values::number(SqlValue(2.5)), 2.5);
    EXPECT_EQ(dashboard_values::number(SqlValue(QStringLiteral(" 12,5 "))), 12.5);
    EXPECT_EQ(dashboard_values::number(SqlValue(QStringLiteral("-3"))), -3.0);
    EXPECT_FALSE(dashboard_values::number(SqlValue(QStringLiteral(""))));
    EXPECT_FALSE(dashboard_values::number(SqlValue(QStringLiteral("abc"))));
    // Too large for a double; it is refused, as "nan" is, so neither can spoil a sum.
    EXPECT_FALSE(dashboard_values::number(SqlValue(QStringLiteral("1e999"))));
    EXPECT_FALSE(dashboard_values::number(SqlValue(QStringLiteral("nan"))));
    EXPECT_FALSE(dashboard_values::number(SqlValue()));
}

TEST(DashboardValuesTest, CompactMoneyAndPlainNumbers)
{
    EXPECT_EQ(dashboard_values::compactMoney(12345), "123 €");
    // 9999.99 € is still written in full and rounds up to 10000 €, whereas 12345.67 € below is
    // shortened to thousands with one decimal.
    EXPECT_EQ(dashboard_values::compactMoney(999999), "10000 €");
    EXPECT_EQ(dashboard_values::compactMoney(1234567), "12,3 χιλ. €");
    EXPECT_EQ(dashboard_values::compactMoney(250000000), "2,5 εκ. €");
    EXPECT_EQ(dashboard_values::compactMoney(-2000000), "-20,0 χιλ. €");
    EXPECT_EQ(dashboard_values::compactMoney(-150), "-2 €");
    EXPECT_EQ(dashboard_values::plainNumber(3.0), "3");
    EXPECT_EQ(dashboard_values::plainNumber(2.5), "2.5");
    EXPECT_EQ(dashboard_values::plainNumber(-0.1), "-0.1");
}
