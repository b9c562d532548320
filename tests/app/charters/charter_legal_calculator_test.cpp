/*
 * Pins down how charter records turn into legal hours and days, and how typed amounts turn into
 * whole hundredths. Hours come from the clock period between start and end when it is complete and
 * valid, otherwise from the stored days and hours. The hours of all charters are summed first, and
 * only the total is rounded to days. Bad input must end in an error rather than a wrong number, so
 * refusals are checked as closely as results.
 */
#include "app/charters/charter_legal_calculator.h"

#include "app/core/errors.h"
#include "app/finance/charter_payment_totals.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>

using namespace pelorin;

namespace {

// The rules read no clock, but Athens local time is pinned so a summer-time change could show.
class CharterLegalCalculator : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        pinTimeZone();
    }
};

// A null time leaves its column out of the row altogether, which is how a charter without that
// time is represented here.
Row clcCharter(const char* start, const char* startTime, const char* end, const char* endTime, SqlValue days,
               SqlValue hours = SqlValue())
{
    Row row{{"start_date", start}, {"end_date", end}, {"charter_days", days}, {"charter_hours", hours}};
    if (startTime)
        row.set(QStringLiteral("start_time"), startTime);
    if (endTime)
        row.set(QStringLiteral("end_time"), endTime);
    return row;
}

// Returns an empty string when nothing is thrown. An exception of another type is not caught here
// and fails the test.
QString clcErrorOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const AppError& error) {
        return error.text();
    }
    return {};
}

} // namespace

TEST_F(CharterLegalCalculator, HoursOfOneCharter)
{
    struct HoursCase {
        const char* name;
        Row charter;
        qint64 hours;
    };
    // The stored days are mostly chosen to disagree with the clock, so each result shows which
    // source was used. In the first case 10:00 to 09:00 seven days later is 7 x 24 - 1 = 167
    // hours, while 3 stored days would give 72. For days with part hours, 2 x 24 + 3.5 = 51.5
    // drops to 51. Across the Athens summer-time changes the real time elapsed is 23 or 25 hours,
    // but 24 is expected.
    const HoursCase cases[] = {
        {"clock period wins over the days", clcCharter("2024-06-01", "10:00", "2024-06-08", "09:00", 3), 167},
        {"no times: the days", clcCharter("2024-06-01", nullptr, "2024-06-08", nullptr, 7, 0.0), 168},
        {"days and part hours", clcCharter("2024-06-01", nullptr, "2024-06-03", nullptr, 2, 3.5), 51},
        {"real days", clcCharter("2024-06-01", nullptr, "2024-06-03", nullptr, 1.5), 36},
        {"equal times fall back", clcCharter("2024-06-01", "10:00", "2024-06-01", "10:00", 2), 48},
        {"reversed period falls back", clcCharter("2024-06-08", "10:00", "2024-06-01", "10:00", 1), 24},
        {"only a start time falls back", clcCharter("2024-06-01", "10:00", "2024-06-02", nullptr, 4), 96},
        {"spring change is plain clock time", clcCharter("2024-03-30", "10:00", "2024-03-31", "10:00", 9), 24},
        {"autumn change is plain clock time", clcCharter("2024-10-26", "10:00", "2024-10-27", "10:00", 9), 24},
        {"part hours dropped", clcCharter("2024-06-01", "10:00", "2024-06-01", "15:59", 9), 5},
        {"a day that does not exist", clcCharter("2023-02-28", "10:00", "2023-02-29", "10:00", 2), 48},
        {"31 April does not exist", clcCharter("2024-04-30", "10:00", "2024-04-31", "10:00", 2), 48},
        {"29 February of a leap year", clcCharter("2024-02-28", "10:00", "2024-02-29", "10:00", 2), 24},
        {"24:00 refused", clcCharter("2024-06-01", "10:00", "2024-06-02", "24:00", 2), 48},
        {"7:30 refused", clcCharter("2024-06-01", "7:30", "2024-06-02", "10:00", 2), 48},
        {"non-ASCII digits refused", clcCharter("2024-06-01", "1\u0661:00", "2024-06-02", "10:00", 2), 48},
        {"nothing stored", Row{{"start_date", "2024-06-01"}}, 0},
    };
    for (const HoursCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(legalCharterHours({c.charter}), c.hours);
    }
    // An impossible date gives no duration at all, and that is what sends the hours calculation to
    // the stored days.
    EXPECT_FALSE(charterClockDuration(clcCharter("2023-02-29", "10:00", "2023-03-02", "10:00", 1)));
    EXPECT_EQ(charterClockDuration(clcCharter("2024-06-01", "10:00", "2024-06-08", "09:00", 1)),
              std::chrono::hours(167));
}

TEST_F(CharterLegalCalculator, SumsBeforeCountingDaysAndRefusesNegatives)
{
    // Two charters of 18 hours each: 36 hours together make 2 days, not 1 + 1 rounded apiece.
    const Rows two = {clcCharter("2024-06-01", "06:00", "2024-06-02", "00:00", 0),
                      clcCharter("2024-07-01", "06:00", "2024-07-02", "00:00", 0)};
    EXPECT_EQ(legalCharterHours(two), 36);
    EXPECT_EQ(legalCharterDays(legalCharterHours(two)), 2);
    EXPECT_EQ(legalCharterHours({}), 0);

    EXPECT_EQ(clcErrorOf([] { legalCharterHours({clcCharter("2024-06-01", nullptr, "2024-06-02", nullptr, -1)}); }),
              QStringLiteral("Bad state: Negative charter duration"));
    // The total of 1 day less half an hour would still be positive, so each stored part is checked
    // for a negative by itself.
    EXPECT_EQ(
        clcErrorOf([] { legalCharterHours({clcCharter("2024-06-01", nullptr, "2024-06-02", nullptr, 1, -0.5)}); }),
        QStringLiteral("Bad state: Negative charter duration"));
    // A complete clock period never reads the stored values.
    EXPECT_EQ(legalCharterHours({clcCharter("2024-06-01", "10:00", "2024-06-02", "10:00", -1)}), 24);
    // Casting NaN or 1e300 to a 64-bit integer is undefined in C++, so both must be refused before
    // the conversion. The check asks for some error text without fixing its wording.
    EXPECT_FALSE(clcErrorOf([] {
                     legalCharterHours({clcCharter("2024-06-01", nullptr, "2024-06-02", nullptr,
                                                   std::numeric_limits<double>::quiet_NaN())});
                 }).isEmpty());
    EXPECT_FALSE(clcErrorOf([] {
                     legalCharterHours({clcCharter("2024-06-01", nullptr, "2024-06-02", nullptr, 1e300)});
                 }).isEmpty());

    struct DaysCase {
        qint64 hours, days;
    };
    // A remainder of 12 hours or more adds a day: 35 hours is 1 day and 11 hours, so 1, while 36
    // is 1 day and 12 hours, so 2.
    for (const DaysCase c : {DaysCase{0, 0}, {11, 0}, {12, 1}, {35, 1}, {36, 2}, {167, 7}, {168, 7}}) {
        SCOPED_TRACE(c.hours);
        EXPECT_EQ(legalCharterDays(c.hours), c.days);
    }
    // The largest total has 7 hours over whole days, which round down.
    EXPECT_EQ(legalCharterDays(std::numeric_limits<qint64>::max()), std::numeric_limits<qint64>::max() / 24);
    EXPECT_EQ(clcErrorOf([] { legalCharterDays(-1); }),
              QStringLiteral("Invalid argument (hours): Must not be negative: -1"));
}

// One comma or dot may separate the decimals, with a digit before it and one or two after it.
// Signs, grouping and non-ASCII digits are refused, while blank text counts as zero.
TEST_F(CharterLegalCalculator, TypedAmountsInHundredths)
{
    struct AmountCase {
        const char* text;
        std::optional<qint64> hundredths; // none: refused
    };
    // The two longest decimals sit on either side of the limit: ending in .07 gives exactly the
    // largest 64-bit integer in hundredths, and ending in .08 is one too many.
    const AmountCase cases[] = {
        {"", 0},
        {"   ", 0},
        {"1,5", 150},
        {"1.50", 150},
        {"12,05", 1205},
        {"12", 1200},
        {"0.5", 50},
        {"007", 700},
        {" 3,10 ", 310},
        {"92233720368547758.07", 9223372036854775807},
        {"-5", {}},
        {"+5", {}},
        {".5", {}},
        {"5.", {}},
        {"1.234", {}},
        {"1,234", {}},
        {"1 000", {}},
        {"1.234,50", {}},
        {"abc", {}},
        {"\u0661\u0662", {}},
        {"1234567890123456789012345", {}},
        {"92233720368547758.08", {}},
    };
    for (const AmountCase& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.hundredths) {
            // Decoding as UTF-8 matters for the case with Arabic-Indic digits, which must reach
            // the parser as real digits to show that they are refused.
            EXPECT_EQ(parseCharterHundredths(QString::fromUtf8(c.text)), *c.hundredths);
        } else {
            EXPECT_THROW(parseCharterHundredths(QString::fromUtf8(c.text)), FormatError);
        }
    }
    EXPECT_EQ(clcErrorOf([] { parseCharterHundredths(QStringLiteral("-5")); }),
              QStringLiteral("Enter a non-negative number with up to 2 decimals"));
    // This text is well formed but far too long, so it gets its own message instead of the one
    // about the format.
    EXPECT_EQ(clcErrorOf([] { parseCharterHundredths(QStringLiteral("1234567890123456789012345")); }),
              QStringLiteral("Amount is too large"));
}
