/*
 * Turns a history row into a typed reading, converting its time through the converter the caller
 * passes in and keeping a null source or charter apart from an empty text.
 */
#include "app/maintenance/meter_history_reading.h"

#include "app/maintenance/meter_history_time.h"

namespace pelorin {

MeterHistoryReading MeterHistoryReading::fromRow(const Row& row, MeterHistoryTime& times)
{
    MeterHistoryReading reading;
    const SqlValue id = row.value(QStringLiteral("id"));
    // An id that is not an integer leaves reading.id empty, and MeterHistoryRules::editable then
    // refuses the reading.
    if (id.isInteger())
        reading.id = id.toInt();
    reading.engineKey = row.value(QStringLiteral("engine_key")).toText();
    reading.hours = row.value(QStringLiteral("hours"));
    reading.recordedAt = row.value(QStringLiteral("recorded_at"));
    reading.at = times.micros(reading.recordedAt);
    const SqlValue source = row.value(QStringLiteral("source"));
    if (!source.isNull())
        reading.source = source.toText();
    const SqlValue charter = row.value(QStringLiteral("charter_uuid"));
    if (!charter.isNull())
        reading.charterUuid = charter.toText();
    reading.customerName = row.value(QStringLiteral("customer_name")).toText();
    return reading;
}

} // namespace pelorin
