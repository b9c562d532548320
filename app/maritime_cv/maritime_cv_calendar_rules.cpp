/*
 * Holds the calendar's rules apart from any widget: the day states, how taps mark days, how
 * booking details are shared, and what is passed on to the sync. A date key links the form's
 * dates, its booking details and the booked selection. Taps go through selectDay(), which marks
 * each day in the form and collects the booked ones; the booking functions then read from the
 * first collected day and write to all of them.
 */
#include "app/maritime_cv/maritime_cv_calendar_rules.h"

#include "app/maritime_cv/maritime_cv_form.h"

#include <algorithm>

namespace pelorin {

namespace {

// Must match the booked key in the state table. Otherwise marking a day as booked would drop its
// details and leave the selection empty.
const QString kCalendarBooked = QStringLiteral("booked");

// Gives the day the brush's state; any state but booked drops the day's details.
void calendarMark(MaritimeCvForm& form, MaritimeCvCalendar& calendar, QDate day)
{
    const QString key = maritimeCvDateKey(day);
    form.dates.insert(key, calendar.brush);
    // A day that is booked again keeps its details, as only the other branch removes them.
    if (calendar.brush == kCalendarBooked)
        calendar.bookedSelection.append(key);
    else
        form.bookingDetails.remove(key);
}

} // namespace

// Built once and kept until the program ends, so pointers into it from findMaritimeCvDayState()
// stay valid.
const std::vector<MaritimeCvDayState>& maritimeCvDayStates()
{
    static const std::vector<MaritimeCvDayState> states{
        {"available", "Διαθέσιμη", "Available", 0xFF178D65},
        {"booked", "Κλεισμένη", "Booked", 0xFF2878C6},
        {"off", "Μη διαθέσιμη", "Unavailable", 0xFFBE4545},
    };
    return states;
}

const MaritimeCvDayState* findMaritimeCvDayState(const QString& key)
{
    for (const MaritimeCvDayState& state : maritimeCvDayStates()) {
        if (key == QLatin1String(state.key))
            return &state;
    }
    return nullptr;
}

const ListingOptions& bookingUnitOptions()
{
    static const ListingOptions options{
        {QStringLiteral("total"), QStringLiteral("Συνολικά"), QStringLiteral("Total")},
        {QStringLiteral("day"), QStringLiteral("Ανά ημέρα"), QStringLiteral("Per day")},
        {QStringLiteral("week"), QStringLiteral("Ανά εβδομάδα"), QStringLiteral("Per week")},
        {QStringLiteral("month"), QStringLiteral("Ανά μήνα"), QStringLiteral("Per month")},
    };
    return options;
}

// Zero padding makes text order equal date order for four-digit years: 5 July 2027 gives
// "2027-07-05", which sorts before "2027-07-12".
QString maritimeCvDateKey(QDate day)
{
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

MaritimeCvCalendar MaritimeCvCalendar::startingAt(QDate today)
{
    MaritimeCvCalendar calendar;
    calendar.month = QDate(today.year(), today.month(), 1);
    return calendar;
}

// With the 12th tapped first and the 9th second, the first call marks only the 12th and the second
// marks the 9th to the 12th. Each tap raises selectionCounter, so both count as a new selection.
void MaritimeCvCalendar::selectDay(MaritimeCvForm& form, QDate day)
{
    if (!rangeStart) {
        rangeStart = day;
        bookedSelection.clear();
        calendarMark(form, *this, day);
        ++selectionCounter;
        return;
    }
    // With the booked brush the first tap has already added its day, which the loop below would
    // add a second time.
    bookedSelection.clear();
    // Whole calendar days, so a summer-time change neither skips nor repeats one.
    const QDate last = std::max(*rangeStart, day);
    // Going upwards whichever day was tapped first keeps bookedSelection in date order, so its
    // front and back are the ends of the range. Tapping the same day twice runs the loop once.
    for (QDate each = std::min(*rangeStart, day); each <= last; each = each.addDays(1))
        calendarMark(form, *this, each);
    rangeStart.reset();
    ++selectionCounter;
}

// No new selection begins here, so selectionCounter stays as it is.
void MaritimeCvCalendar::clearDay(MaritimeCvForm& form, QDate day)
{
    const QString key = maritimeCvDateKey(day);
    form.dates.remove(key);
    form.bookingDetails.remove(key);
    bookedSelection.removeAll(key);
    rangeStart.reset();
}

// Counting from the 1st avoids addMonths() shortening the day, as it would from 31 January to the
// end of February.
void MaritimeCvCalendar::moveMonth(int months)
{
    month = QDate(month.year(), month.month(), 1).addMonths(months);
}

// The day marked by the range's first tap keeps its state.
void MaritimeCvCalendar::chooseBrush(const QString& state)
{
    brush = state;
    rangeStart.reset();
}

// dayOfWeek() runs from 1 for Monday to 7 for Sunday, so the result is 0 to 6; July 2027 starts on
// a Thursday and gives 3.
int MaritimeCvCalendar::leadingBlanks() const
{
    return QDate(month.year(), month.month(), 1).dayOfWeek() - 1;
}

JsonValue maritimeCvBookingShown(const JsonValue& bookingDetails, const QStringList& selection)
{
    if (selection.isEmpty())
        return JsonValue::object();
    const JsonValue first = bookingDetails.value(selection.front());
    return first.isObject() ? first : JsonValue::object();
}

// Only the one key is replaced, so days whose other details differ keep them. An empty selection
// writes nothing.
void writeMaritimeCvBooking(JsonValue& bookingDetails, const QStringList& selection, const QString& key,
                            const QString& text)
{
    for (const QString& day : selection) {
        JsonValue details = bookingDetails.value(day);
        if (!details.isObject())
            details = JsonValue::object();
        details.insert(key, text);
        bookingDetails.insert(day, std::move(details));
    }
}

// Relies on the selection being in day order; a single day is both front and back and is shown
// once.
QString maritimeCvBookingRange(const QStringList& selection)
{
    if (selection.isEmpty())
        return {};
    if (selection.front() == selection.back())
        return selection.front();
    return selection.front() + QStringLiteral(" – ") + selection.back();
}

// A missing, non-text or unknown unit counts as total, the one basis on which the booking check
// compares the paid amount with the agreed one.
QString maritimeCvBookingUnit(const JsonValue& details)
{
    const JsonValue unit = details.value(QStringLiteral("unit"));
    if (unit.isString() && findListingOption(bookingUnitOptions(), unit.toString()))
        return unit.toString();
    return QStringLiteral("total");
}

// Entries whose state is not text are skipped, and anything but an object gives an empty map.
QMap<QString, QString> maritimeCvCalendarDays(const JsonValue& dates)
{
    QMap<QString, QString> days;
    if (!dates.isObject())
        return days;
    for (const auto& [day, state] : dates.members()) {
        if (state.isString())
            days.insert(day, state.toString());
    }
    return days;
}

QMap<QString, AvailabilityDetails> maritimeCvCalendarDetails(const JsonValue& bookingDetails)
{
    QMap<QString, AvailabilityDetails> out;
    if (!bookingDetails.isObject())
        return out;
    for (const auto& [day, details] : bookingDetails.members()) {
        if (!details.isObject())
            continue;
        // The payment texts stay in the CV: only what the calendar shows leaves it.
        AvailabilityDetails shown;
        for (const char* key : {"vessel", "contact", "phone", "port", "notes"}) {
            const JsonValue value = details.value(QLatin1String(key));
            if (value.isString())
                shown.insert(QLatin1String(key), value.toString());
        }
        // A day whose details hold none of these texts still gets an entry, with nothing in it.
        out.insert(day, shown);
    }
    return out;
}

} // namespace pelorin
