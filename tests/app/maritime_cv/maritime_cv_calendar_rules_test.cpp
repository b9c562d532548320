/*
 * Drives the CV calendar's rules without a screen: taps, long presses, brush choices and month
 * moves act on a calendar object and on a form that holds the days and the booking details as
 * JSON. The calendar keeps the month shown, a started range and the selected booked days, while
 * the form receives the marks. The main test plays short lists of steps and compares both objects
 * afterwards. JSON is compared in serialized form, so the order in which keys were first set
 * counts as well. Other tests cover the selection counter, booking details shared by several days,
 * and what is handed on for display.
 */
#include "app/maritime_cv/maritime_cv_calendar_rules.h"
#include "app/maritime_cv/maritime_cv_form.h"
#include "tests/support/test_environment.h"

#include <QDateTime>
#include <QTimeZone>

using namespace pelorin;

namespace {

// The calendar works with local days; the zone is pinned so a summer-time change lies inside
// the ranges below.
class MaritimeCvCalendarRulesTest : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        pinTimeZone();
    }
};

// Reads a yyyy-MM-dd key; a text that is no date gives an invalid QDate.
QDate calendarDay(const char* key)
{
    return QDate::fromString(QLatin1String(key), Qt::ISODate);
}

// One user action: t tap, p long press, m move by months, b choose a brush.
struct CalendarStep {
    char action;
    const char* argument;
};

struct CalendarCase {
    const char* name;
    const char* month; // the month shown at first
    const char* dates; // stored before the steps
    const char* bookingDetails; // stored before the steps
    std::vector<CalendarStep> steps;
    const char* expectedDates;
    const char* expectedDetails;
    // Holds days only where the booked brush was used last; available and off ranges leave it
    // empty.
    QStringList expectedSelection;
    const char* expectedRangeStart; // "" for none
    const char* expectedMonth;
    // Empty for no selection, one date for a single day, otherwise the first and last day joined
    // by an en dash, even when a day between them has been cleared.
    QString expectedRangeLine;
};

void runCalendarStep(MaritimeCvCalendar& calendar, MaritimeCvForm& form, const CalendarStep& step)
{
    // A letter outside these four changes nothing, so a mistyped step shows up only as a failed
    // comparison.
    switch (step.action) {
    case 't':
        calendar.selectDay(form, calendarDay(step.argument));
        break;
    case 'p':
        calendar.clearDay(form, calendarDay(step.argument));
        break;
    case 'm':
        calendar.moveMonth(QByteArray(step.argument).toInt());
        break;
    case 'b':
        calendar.chooseBrush(QLatin1String(step.argument));
        break;
    }
}

} // namespace

// The first tap marks its day and remembers it as the start; the second fills everything between,
// in whichever direction, and ends the range. For taps on 2 January and then 30 December the JSON
// keeps the tapped day first and then adds 30 December, 31 December and 1 January, while the
// selection is in date order. Without a brush step the marks are "available".
TEST_F(MaritimeCvCalendarRulesTest, TapsLongPressesBrushesAndMonthsChangeTheDaysAndTheSelection)
{
    // Serves as the stored details and, where the day stays booked, as the expected ones too,
    // which shows that they are kept unchanged.
    const char* aura = R"({"2027-07-10":{"vessel":"Aura","amount":"900"}})";
    // Choosing a brush or pressing long ends a started range. In the last case the tap on the 5th
    // therefore starts anew after the 2nd, and the 3rd and 4th stay unmarked. Details go as soon
    // as their day stops being booked, while a booked neighbour keeps its own.
    const std::vector<CalendarCase> cases{
        {"one day tapped twice",
         "2027-07-01",
         "{}",
         "{}",
         {{'b', "booked"}, {'t', "2027-07-10"}, {'t', "2027-07-10"}},
         R"({"2027-07-10":"booked"})",
         "{}",
         {"2027-07-10"},
         "",
         "2027-07-01",
         "2027-07-10"},
        {"the first tap alone marks its day and starts a range",
         "2027-07-01",
         "{}",
         "{}",
         {{'b', "off"}, {'t', "2027-07-10"}},
         R"({"2027-07-10":"off"})",
         "{}",
         {},
         "2027-07-10",
         "2027-07-01",
         ""},
        {"the 28th, next month, the 3rd",
         "2027-07-01",
         "{}",
         "{}",
         {{'t', "2027-07-28"}, {'m', "1"}, {'t', "2027-08-03"}},
         R"({"2027-07-28":"available","2027-07-29":"available","2027-07-30":"available","2027-07-31":"available",)"
         R"("2027-08-01":"available","2027-08-02":"available","2027-08-03":"available"})",
         "{}",
         {},
         "",
         "2027-08-01",
         ""},
        {"a range tapped backwards across the year's end",
         "2028-01-01",
         "{}",
         "{}",
         {{'b', "booked"}, {'t', "2028-01-02"}, {'m', "-1"}, {'t', "2027-12-30"}},
         R"({"2028-01-02":"booked","2027-12-30":"booked","2027-12-31":"booked","2028-01-01":"booked"})",
         "{}",
         {"2027-12-30", "2027-12-31", "2028-01-01", "2028-01-02"},
         "",
         "2027-12-01",
         "2027-12-30 – 2028-01-02"},
        {"spring summer-time change, each day once",
         "2027-03-01",
         "{}",
         "{}",
         {{'b', "booked"}, {'t', "2027-03-26"}, {'t', "2027-03-30"}},
         R"({"2027-03-26":"booked","2027-03-27":"booked","2027-03-28":"booked","2027-03-29":"booked","2027-03-30":"booked"})",
         "{}",
         {"2027-03-26", "2027-03-27", "2027-03-28", "2027-03-29", "2027-03-30"},
         "",
         "2027-03-01",
         "2027-03-26 – 2027-03-30"},
        {"autumn summer-time change, each day once",
         "2027-10-01",
         "{}",
         "{}",
         {{'b', "off"}, {'t', "2027-10-30"}, {'m', "1"}, {'t', "2027-11-01"}},
         R"({"2027-10-30":"off","2027-10-31":"off","2027-11-01":"off"})",
         "{}",
         {},
         "",
         "2027-11-01",
         ""},
        {"a booked day re-marked available loses its details",
         "2027-07-01",
         R"({"2027-07-10":"booked"})",
         aura,
         {{'t', "2027-07-10"}, {'t', "2027-07-10"}},
         R"({"2027-07-10":"available"})",
         "{}",
         {},
         "",
         "2027-07-01",
         ""},
        {"a booked day inside an unavailable range loses its details",
         "2027-07-01",
         R"({"2027-07-10":"booked","2027-07-12":"booked"})",
         R"({"2027-07-10":{"vessel":"Aura"},"2027-07-12":{"vessel":"Blue"}})",
         {{'b', "off"}, {'t', "2027-07-09"}, {'t', "2027-07-11"}},
         R"({"2027-07-10":"off","2027-07-12":"booked","2027-07-09":"off","2027-07-11":"off"})",
         R"({"2027-07-12":{"vessel":"Blue"}})",
         {},
         "",
         "2027-07-01",
         ""},
        {"a booked day re-marked booked keeps its details",
         "2027-07-01",
         R"({"2027-07-10":"booked"})",
         aura,
         {{'b', "booked"}, {'t', "2027-07-09"}, {'t', "2027-07-10"}},
         R"({"2027-07-10":"booked","2027-07-09":"booked"})",
         aura,
         {"2027-07-09", "2027-07-10"},
         "",
         "2027-07-01",
         "2027-07-09 – 2027-07-10"},
        {"a long press inside the booked selection narrows it",
         "2027-07-01",
         "{}",
         "{}",
         {{'b', "booked"}, {'t', "2027-07-01"}, {'t', "2027-07-04"}, {'p', "2027-07-04"}, {'p', "2027-07-02"}},
         R"({"2027-07-01":"booked","2027-07-03":"booked"})",
         "{}",
         {"2027-07-01", "2027-07-03"},
         "",
         "2027-07-01",
         "2027-07-01 – 2027-07-03"},
        {"long presses empty the selection",
         "2027-07-01",
         "{}",
         "{}",
         {{'b', "booked"}, {'t', "2027-07-01"}, {'t', "2027-07-02"}, {'p', "2027-07-01"}, {'p', "2027-07-02"}},
         "{}",
         "{}",
         {},
         "",
         "2027-07-01",
         ""},
        {"a long press ends a started range; a cleared day marked again moves to the end",
         "2027-07-01",
         R"({"2027-07-05":"off","2027-07-06":"off"})",
         "{}",
         {{'t', "2027-07-08"}, {'p', "2027-07-05"}, {'t', "2027-07-05"}},
         R"({"2027-07-06":"off","2027-07-08":"available","2027-07-05":"available"})",
         "{}",
         {},
         "2027-07-05",
         "2027-07-01",
         ""},
        {"changing the brush after a first tap",
         "2027-07-01",
         "{}",
         "{}",
         {{'t', "2027-07-02"}, {'b', "booked"}, {'t', "2027-07-05"}},
         R"({"2027-07-02":"available","2027-07-05":"booked"})",
         "{}",
         {"2027-07-05"},
         "2027-07-05",
         "2027-07-01",
         "2027-07-05"},
        {"choosing the same brush also ends the range",
         "2027-07-01",
         "{}",
         "{}",
         {{'t', "2027-07-02"}, {'b', "available"}, {'t', "2027-07-05"}, {'t', "2027-07-06"}},
         R"({"2027-07-02":"available","2027-07-05":"available","2027-07-06":"available"})",
         "{}",
         {},
         "",
         "2027-07-01",
         ""},
    };
    for (const CalendarCase& c : cases) {
        // Nine days are added so that the calendar starts from a day inside the month: from 10
        // July the month shown must still be 1 July.
        MaritimeCvCalendar calendar = MaritimeCvCalendar::startingAt(calendarDay(c.month).addDays(9));
        MaritimeCvForm form;
        form.dates = JsonValue::parse(QByteArray(c.dates));
        form.bookingDetails = JsonValue::parse(QByteArray(c.bookingDetails));
        for (const CalendarStep& step : c.steps)
            runCalendarStep(calendar, form, step);
        EXPECT_EQ(form.dates.serialize(), QByteArray(c.expectedDates)) << c.name;
        EXPECT_EQ(form.bookingDetails.serialize(), QByteArray(c.expectedDetails)) << c.name;
        EXPECT_EQ(calendar.bookedSelection, c.expectedSelection) << c.name;
        // A first tap leaves a value here until a second tap, a brush choice or a long press ends
        // the range; no value is compared as empty text.
        EXPECT_EQ(calendar.rangeStart ? maritimeCvDateKey(*calendar.rangeStart) : QString(),
                  QLatin1String(c.expectedRangeStart))
            << c.name;
        EXPECT_EQ(maritimeCvDateKey(calendar.month), QLatin1String(c.expectedMonth)) << c.name;
        EXPECT_EQ(maritimeCvBookingRange(calendar.bookedSelection), c.expectedRangeLine) << c.name;
    }
}

TEST_F(MaritimeCvCalendarRulesTest, EveryTapCountsAsASelectionButPressesAndMonthsDoNot)
{
    MaritimeCvCalendar calendar = MaritimeCvCalendar::startingAt(QDate(2027, 2, 14));
    MaritimeCvForm form;
    calendar.selectDay(form, QDate(2027, 2, 1));
    calendar.moveMonth(1);
    calendar.clearDay(form, QDate(2027, 2, 1));
    calendar.selectDay(form, QDate(2027, 3, 3));
    calendar.selectDay(form, QDate(2027, 3, 4));
    // Three taps give 3. The month move and the long press between them neither raise the counter
    // nor lower it.
    EXPECT_EQ(calendar.selectionCounter, 3);
    // February 2027 opens on a Monday, March on a Monday too, May on a Saturday.
    EXPECT_EQ(calendar.leadingBlanks(), 0);
    calendar.moveMonth(2);
    // Weeks start on Monday, so a month that opens on a Saturday has five empty cells before its
    // first day.
    EXPECT_EQ(calendar.leadingBlanks(), 5);
    // The year is padded to four digits, which keeps the keys' text order the same as their date
    // order.
    EXPECT_EQ(maritimeCvDateKey(QDate(987, 3, 4)), QStringLiteral("0987-03-04"));
}

TEST_F(MaritimeCvCalendarRulesTest, TheBookingBlockReadsTheFirstDayAndWritesEveryDayOfTheSelection)
{
    // The 2nd is stored before the 1st, so reading the first key of the map instead of the first
    // selected day would show "Blue".
    JsonValue details = JsonValue::parse(
        QByteArray(R"({"2027-07-02":{"vessel":"Blue","unit":"week"},"2027-07-01":{"vessel":"Aura","unit":"hour"}})"));
    const QStringList selection{"2027-07-01", "2027-07-02", "2027-07-03"};
    EXPECT_EQ(maritimeCvBookingShown(details, selection).serialize(), QByteArray(R"({"vessel":"Aura","unit":"hour"})"));
    // An unknown basis shows as total; a known one as stored; none as total.
    EXPECT_EQ(maritimeCvBookingUnit(maritimeCvBookingShown(details, selection)), QStringLiteral("total"));
    EXPECT_EQ(maritimeCvBookingUnit(details.value(QStringLiteral("2027-07-02"))), QStringLiteral("week"));
    // A day without details gives an empty map instead of no value, so the block can be read the
    // same way.
    EXPECT_EQ(maritimeCvBookingShown(details, {"2027-07-03"}).serialize(), QByteArray("{}"));

    // Each write sets one key on the three selected days and leaves the others alone, so the units
    // "week" and "hour" survive. The 3rd had no map and therefore holds phone before vessel, in
    // the order of the two calls.
    writeMaritimeCvBooking(details, selection, QStringLiteral("phone"), QStringLiteral("+30 210"));
    writeMaritimeCvBooking(details, selection, QStringLiteral("vessel"), QStringLiteral("Cleo"));
    // Keys keep the order they were first set in; a day without details gets a map.
    EXPECT_EQ(details.serialize(),
              QByteArray(R"({"2027-07-02":{"vessel":"Cleo","unit":"week","phone":"+30 210"},)"
                         R"("2027-07-01":{"vessel":"Cleo","unit":"hour","phone":"+30 210"},)"
                         R"("2027-07-03":{"phone":"+30 210","vessel":"Cleo"}})"));
    EXPECT_EQ(bookingUnitOptions().size(), 4u);
}

TEST_F(MaritimeCvCalendarRulesTest, TheCalendarIsGivenTheStatesAndOnlyTheTextsItShows)
{
    const JsonValue dates = JsonValue::parse(
        QByteArray(R"({"2027-07-01":"booked","2027-07-02":"off","2027-07-03":7})"));
    // The 7 is not text, so the 3rd is left out; the other two days pass with their states.
    EXPECT_EQ(maritimeCvCalendarDays(dates), (QMap<QString, QString>{{"2027-07-01", "booked"}, {"2027-07-02", "off"}}));
    const JsonValue details = JsonValue::parse(QByteArray(
        R"({"2027-07-01":{"vessel":"Aura","contact":"Eve","phone":"1","port":"Paros","amount":"900","unit":"day","paid":"100","notes":"n"},"x":3})"));
    // The entry "x" is no map and drops out. The amount, the unit and the sum paid are held back
    // as well, so the calendar view does not receive the payment.
    const QMap<QString, AvailabilityDetails> given = maritimeCvCalendarDetails(details);
    ASSERT_EQ(given.size(), 1);
    EXPECT_EQ(given.value("2027-07-01"),
              (AvailabilityDetails{
                  {"vessel", "Aura"}, {"contact", "Eve"}, {"phone", "1"}, {"port", "Paros"}, {"notes", "n"}}));
}
