#pragma once

#include "app/community/listing_availability.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pelorin {

// The month arithmetic of a published calendar's view: twelve months from the month of the
// window's first day, weeks from Monday. Every day is a calendar date, never an instant, so a
// change to or from summer time moves no day.
namespace CommunityCalendarMonth {

constexpr int kLastOffset = 11;

// The month today falls in, counted from the window's first month and held within 0 to 11.
int openingOffset(QDate firstDay, QDate today);
// The first day of the month shown at that offset.
QDate shownMonth(QDate firstDay, int offset);
// "Μάιος 2026" / "May 2026".
QString title(QDate month, const QString& language);
// Monday first.
QStringList weekdayLetters(const QString& language);
// The empty cells before the month's first day: none for a Monday, six for a Sunday.
int leadingBlanks(QDate month);

struct Cell {
    QDate day;
    AvailabilityStatus status = AvailabilityStatus::None;

    bool operator==(const Cell&) const = default;
};

// The grid after the weekday letters: a blank (none) for each leading empty cell, then every
// day of the month with its published status.
std::vector<std::optional<Cell>> cells(const PublishedCalendar& calendar, QDate month);

} // namespace CommunityCalendarMonth

// The label of a status word ("available", "booked", "off"); any other text is "Not specified".
QString calendarStatusLabel(const QString& status, const QString& language);
// A known status's own colour, the same in both themes; none for a day without one, which
// takes the theme's neutral colour.
std::optional<QColor> availabilityStatusColour(AvailabilityStatus status);

} // namespace pelorin
