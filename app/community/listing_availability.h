#pragma once

#include "app/core/json_value.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace pelorin {

// A day's state on a published calendar; the value is its 2-bit code.
enum class AvailabilityStatus : quint8 { None = 0, Available = 1, Booked = 2, Off = 3 };

// "available", "booked" or "off"; empty for none.
QString availabilityStatusWord(AvailabilityStatus status);

// A listing's public calendar. Days are calendar days (the UTC midnights of their dates).
struct PublishedCalendar {
    QDate firstDay;
    // The state of each day from the first on, up to the last day that has one.
    std::vector<AvailabilityStatus> days;

    // None for a day outside the calendar.
    AvailabilityStatus status(QDate day) const;

    bool operator==(const PublishedCalendar&) const = default;
};

// The availability line's value: a window of twelve months from the first of a month, 2 bits a
// day, written "YYYY-MM-DD/v2:" + padded base64url without trailing zero bytes.
namespace ListingAvailability {

// The text of the CV's `dates` over the window that starts this month; empty when no day of it
// has a known state.
QString fromCv(const JsonValue& cv, QDate today);
// None when the text is malformed in any way or marks no day; the older form (day offsets
// marked available) is read too.
std::optional<PublishedCalendar> decode(const QString& text);
// The calendar of a post's availability line.
std::optional<PublishedCalendar> publishedCalendar(const JsonValue& post);

} // namespace ListingAvailability

} // namespace pelorin
