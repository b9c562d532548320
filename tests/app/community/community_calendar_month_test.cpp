/*
 * Checks the calendar's month arithmetic and wording through static calls, with no widget built.
 * One test turns two dates into a month offset and back into the month shown, one lays months out
 * as grid cells over a published calendar, and one reads titles, weekday letters and status labels
 * in Greek and English. The tests share no state. Each runs a table and traces the row's text, so
 * a failure names its case.
 */
#include "app/community/community_calendar_month.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

TEST(CommunityCalendarMonthTest, TheOpeningMonthIsTodaysHeldWithinTheTwelveMonthsFromTheFirst)
{
    // The offset counts calendar months with the year included: October 2026 to February 2027 is
    // 12 + (2 - 10) = 4, whatever the day of the month. It is then held to 0..11, so 28 months on
    // gives 11 and one month before gives 0.
    struct Case {
        const char* what;
        QDate first;
        QDate today;
        int offset;
        QDate shown;
    };
    const Case cases[] = {
        {"inside the window", QDate(2026, 1, 1), QDate(2026, 5, 31), 4, QDate(2026, 5, 1)},
        {"two years on: the twelfth month", QDate(2026, 1, 1), QDate(2028, 5, 3), 11, QDate(2026, 12, 1)},
        {"before the window: the first month", QDate(2026, 1, 1), QDate(2025, 12, 31), 0, QDate(2026, 1, 1)},
        {"years apart, months back", QDate(2026, 10, 1), QDate(2027, 2, 14), 4, QDate(2027, 2, 1)},
        {"the last month inside", QDate(2026, 10, 1), QDate(2027, 9, 30), 11, QDate(2027, 9, 1)},
        {"one month past it", QDate(2026, 10, 1), QDate(2027, 10, 1), 11, QDate(2027, 9, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int offset = CommunityCalendarMonth::openingOffset(c.first, c.today);
        EXPECT_EQ(offset, c.offset);
        EXPECT_EQ(CommunityCalendarMonth::shownMonth(c.first, offset), c.shown);
    }
}

TEST(CommunityCalendarMonthTest, AMonthsGridStartsOnMondayWithItsBlanksThenEveryDayWithItsStatus)
{
    struct Case {
        const char* what;
        QDate month;
        int blanks;
        int days;
    };
    const Case cases[] = {
        {"starts on a Sunday", QDate(2026, 3, 1), 6, 31},
        {"starts on a Monday", QDate(2026, 6, 1), 0, 30},
        {"a leap February", QDate(2028, 2, 1), 1, 29},
        {"a common February", QDate(2027, 2, 1), 0, 28},
    };
    // The window's first day is 1 February 2026; days 3 and 4 of March are marked.
    PublishedCalendar calendar{QDate(2026, 2, 1), {}};
    // Entries are indexed by days from the first day. February 2026 has 28 days, so 4 March is 31
    // days on and 32 entries are needed; 3 March is entry 30.
    calendar.days.resize(std::size_t(QDate(2026, 2, 1).daysTo(QDate(2026, 3, 4)) + 1));
    calendar.days[std::size_t(QDate(2026, 2, 1).daysTo(QDate(2026, 3, 3)))] = AvailabilityStatus::Booked;
    calendar.days.back() = AvailabilityStatus::Off;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CommunityCalendarMonth::leadingBlanks(c.month), c.blanks);
        const auto cells = CommunityCalendarMonth::cells(calendar, c.month);
        // No blanks follow the last day: March 2026 gives 6 + 31 = 37 cells. The other three
        // months lie wholly past the calendar's last entry and must still get every day.
        ASSERT_EQ(int(cells.size()), c.blanks + c.days);
        for (int index = 0; index < c.blanks; ++index)
            EXPECT_FALSE(cells[std::size_t(index)]);
        ASSERT_TRUE(cells[std::size_t(c.blanks)]);
        EXPECT_EQ(cells[std::size_t(c.blanks)]->day, c.month);
        EXPECT_EQ(cells.back()->day, c.month.addMonths(1).addDays(-1));
    }
    const auto march = CommunityCalendarMonth::cells(calendar, QDate(2026, 3, 1));
    // After six blanks, day d sits at index 6 + d - 1, so this is 2 March.
    EXPECT_EQ(march[6 + 1]->status, AvailabilityStatus::None);
    EXPECT_EQ(march[6 + 2]->status, AvailabilityStatus::Booked);
    EXPECT_EQ(march[6 + 3]->status, AvailabilityStatus::Off);
    // 5 March would be entry 32, one past the end, and reads as undeclared.
    EXPECT_EQ(march[6 + 4]->status, AvailabilityStatus::None);
}

TEST(CommunityCalendarMonthTest, TitlesLettersAndStatusLabelsSpeakTheLanguage)
{
    EXPECT_EQ(CommunityCalendarMonth::title(QDate(2026, 5, 1), QStringLiteral("el")), QStringLiteral("Μάιος 2026"));
    EXPECT_EQ(CommunityCalendarMonth::title(QDate(2027, 2, 1), QStringLiteral("en")), QStringLiteral("February 2027"));
    EXPECT_EQ(CommunityCalendarMonth::weekdayLetters(QStringLiteral("el")).join(QString()), QStringLiteral("ΔΤΤΠΠΣΚ"));
    EXPECT_EQ(CommunityCalendarMonth::weekdayLetters(QStringLiteral("en")).join(QString()), QStringLiteral("MTWTFSS"));

    struct Case {
        const char* status;
        const char* greek;
        const char* english;
    };
    // Statuses match exactly: a capital letter or an unknown word falls back to the undeclared
    // label.
    const Case cases[] = {
        {"available", "Διαθέσιμη", "Available"},        {"booked", "Κλεισμένη", "Booked"},
        {"off", "Μη διαθέσιμη", "Unavailable"},         {"", "Χωρίς δήλωση", "Not specified"},
        {"Available", "Χωρίς δήλωση", "Not specified"}, {"maybe", "Χωρίς δήλωση", "Not specified"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(calendarStatusLabel(QString::fromUtf8(c.status), QStringLiteral("el")), QString::fromUtf8(c.greek));
        EXPECT_EQ(calendarStatusLabel(QString::fromUtf8(c.status), QStringLiteral("en")), QString::fromUtf8(c.english));
    }
}
