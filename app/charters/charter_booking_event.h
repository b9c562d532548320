#pragma once

#include "app/charters/charter_log_rules.h"
#include "app/core/json_value.h"
#include "app/core/row.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace pelorin {

// The all-day event that mirrors a charter in the user's cloud calendar: the boat, the word
// "Charter" and the customer in the summary, the ports in the location, one description line
// per charter log entry, and an exclusive end (the day after the charter's last day).
class CharterBookingEvent {
public:
    CharterBookingEvent() = delete;

    // A boat_charters row. FormatError when start_date or end_date does not read as a date.
    static JsonValue build(const Row& charter, const std::optional<QString>& boatName, const QStringList& logLines,
                           const QString& language);
    // One description line: the local time, what happened, the place when given and the wind
    // force, joined by " · ". Coordinates stay out of the calendar.
    static QString logLine(const CharterLogEntry& entry, const QString& language);
};

} // namespace pelorin
