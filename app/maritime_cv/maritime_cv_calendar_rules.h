#pragma once

#include "app/boats/calendar_event_builder.h"
#include "app/core/json_value.h"
#include "app/maritime_cv/listing_options.h"

#include <QDate>
#include <QMap>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pelorin {

struct MaritimeCvForm;

// A state a calendar day can have, in the order of the brush chips.
struct MaritimeCvDayState {
    const char* key;
    const char* greek;
    const char* english;
    QRgb colour;
};
// available, booked, off.
const std::vector<MaritimeCvDayState>& maritimeCvDayStates();
// nullptr for a value no state has.
const MaritimeCvDayState* findMaritimeCvDayState(const QString& key);

// How an agreed payment is counted: total, day, week, month.
const ListingOptions& bookingUnitOptions();

// "YYYY-MM-DD" of the local calendar day.
QString maritimeCvDateKey(QDate day);

// The calendar's working state on the editor: what a tap applies and the selection in progress.
// The days themselves live in the form's `dates` and `bookingDetails`.
struct MaritimeCvCalendar {
    QDate month; // first day of the month shown
    QString brush = QStringLiteral("available");
    std::optional<QDate> rangeStart; // first tap of a range not yet closed
    QStringList bookedSelection; // booked days of the last selection, in day order
    int selectionCounter = 0; // selections made since the page opened

    // The month of today.
    static MaritimeCvCalendar startingAt(QDate today);

    // A first tap marks its day and starts a range; a second one fills every day between the
    // two (both included) and ends it. A day set to another state than booked loses its details.
    void selectDay(MaritimeCvForm& form, QDate day);
    // The day loses its state and details and leaves the selection; a started range ends.
    void clearDay(MaritimeCvForm& form, QDate day);
    // A started range is kept, so it may end in another month.
    void moveMonth(int months);
    // Ends a started range without filling it.
    void chooseBrush(const QString& state);

    // Monday = 0 empty cells before the 1st of the month shown.
    int leadingBlanks() const;
};

// The details the booking block shows: those of the selection's first day, else empty.
JsonValue maritimeCvBookingShown(const JsonValue& bookingDetails, const QStringList& selection);
// One detail written to every day of the selection, creating a day's map where it has none.
void writeMaritimeCvBooking(JsonValue& bookingDetails, const QStringList& selection, const QString& key,
                            const QString& text);
// The first day, or the first and the last joined by " – ".
QString maritimeCvBookingRange(const QStringList& selection);
// The stored basis when it is one of the options, else total.
QString maritimeCvBookingUnit(const JsonValue& details);

// What the calendar sync is given: every day's state, and the texts of each day's details.
QMap<QString, QString> maritimeCvCalendarDays(const JsonValue& dates);
QMap<QString, AvailabilityDetails> maritimeCvCalendarDetails(const JsonValue& bookingDetails);

} // namespace pelorin
