#pragma once

#include "app/core/row.h"

#include <QString>
#include <optional>
#include <vector>

namespace pelorin {

class MeterHistoryTime;

// One reading of a boat's meter history: a stored reading, or one taken at a charter's check-in
// or check-out.
struct MeterHistoryReading {
    std::optional<qint64> id; // a stored reading's whole-number id
    QString engineKey;
    SqlValue hours;           // as stored: a whole or a decimal number (charter readings)
    SqlValue recordedAt;      // as stored (a short text needs no allocation of its own)
    std::optional<qint64> at; // recordedAt in microseconds since the epoch; none when it does not parse
    std::optional<QString> source; // "checkin" or "checkout"; none for a manual reading
    std::optional<QString> charterUuid;
    QString customerName;

    // A history row (stored columns and the charter ones); times converts recorded_at.
    static MeterHistoryReading fromRow(const Row& row, MeterHistoryTime& times);
};

using MeterHistoryReadings = std::vector<MeterHistoryReading>;

} // namespace pelorin
