#pragma once

#include "app/core/read_heap.h"
#include "app/core/row.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace pelorin {

class MeterHistoryTime;

// Where a reading comes from: typed by hand, or taken at a charter's check-in or check-out.
// Other: a source text of neither kind, shown as a manual reading but never editable.
enum class MeterReadingSource : quint8 { Manual, CheckIn, CheckOut, Other };

// The charter a reading was taken at, kept apart: most readings of a long history have none.
struct MeterReadingCharter {
    std::optional<QString> uuid;
    QString customerName;
};

// One reading of a boat's meter history: a stored reading, or one taken at a charter's check-in
// or check-out. Kept small, as a history holds tens of thousands of them.
struct MeterHistoryReading {
    std::optional<qint64> id; // a stored reading's whole-number id
    std::optional<qint64> at; // recordedAt in microseconds since the epoch; none when it does not parse
    QString engineKey;
    SqlValue hours; // as stored: a whole or a decimal number (charter readings)
    SqlValue recordedAt; // as stored (a short text needs no allocation of its own)
    std::shared_ptr<const MeterReadingCharter> charter; // none when the row names no charter nor customer
    MeterReadingSource source = MeterReadingSource::Manual;

    std::optional<QString> charterUuid() const { return charter ? charter->uuid : std::nullopt; }
    QString customerName() const { return charter ? charter->customerName : QString(); }

    // The source column's text: NULL for a manual reading.
    static MeterReadingSource sourceOf(const SqlValue& source);
    // A history row (stored columns and the charter ones); times converts recorded_at.
    static MeterHistoryReading fromRow(const Row& row, MeterHistoryTime& times);
};

// A history holds tens of thousands of readings, read at once.
using MeterHistoryReadings = std::vector<MeterHistoryReading, ReadBlockAllocator<MeterHistoryReading>>;

} // namespace pelorin
