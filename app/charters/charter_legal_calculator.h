#pragma once

#include "app/core/row.h"

#include <QtGlobal>
#include <chrono>
#include <optional>

namespace pelorin {

// The contract period of one charter from its start and end date and clock time, each read as
// if it were UTC so that a summer-time change inside the charter adds or removes nothing. None
// when either end is missing or malformed (a date that would roll over included) or the end is
// not after the start.
std::optional<std::chrono::seconds> charterClockDuration(const Row& charter);

// Whole contract hours of the charters: the clock period where it is complete, else the stored
// charter_days and charter_hours. StateError "Negative charter duration" for negative stored
// days or hours; FormatError for stored values that are not finite numbers or a sum past the
// integer range.
qint64 legalCharterHours(const Rows& charters);

// Legal charter days of an hour total: half a day or more counts as a whole day.
// ArgumentError for a negative total.
qint64 legalCharterDays(qint64 hours);

} // namespace pelorin
