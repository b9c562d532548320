/*
 * Builds one meter reading from a history row. The row's hours and time are kept as stored, the
 * parsed instant sits beside them, and sourceOf sorts the source text into an enum value. Passing
 * the same MeterHistoryTime for each row of a read lets the rows share its offset cache.
 */
#include "app/equipment_services/meter_history_reading.h"

#include "app/equipment_services/meter_history_time.h"

namespace pelorin {

MeterReadingSource MeterHistoryReading::sourceOf(const SqlValue& source)
{
    if (source.isNull())
        return MeterReadingSource::Manual;
    const QString text = source.toText();
    if (text == QLatin1String("checkin"))
        return MeterReadingSource::CheckIn;
    if (text == QLatin1String("checkout"))
        return MeterReadingSource::CheckOut;
    return MeterReadingSource::Other;
}

MeterHistoryReading MeterHistoryReading::fromRow(const Row& row, MeterHistoryTime& times)
{
    MeterHistoryReading reading;
    const SqlValue id = row.value(QStringLiteral("id"));
    if (id.isInteger())
        reading.id = id.toInt();
    reading.engineKey = row.value(QStringLiteral("engine_key")).toText();
    reading.hours = row.value(QStringLiteral("hours"));
    reading.recordedAt = row.value(QStringLiteral("recorded_at"));
    reading.at = times.micros(reading.recordedAt);
    reading.source = sourceOf(row.value(QStringLiteral("source")));
    const SqlValue charter = row.value(QStringLiteral("charter_uuid"));
    QString customer = row.value(QStringLiteral("customer_name")).toText();
    // A uuid or a name alone is enough for a charter. With neither, the pointer stays null and the
    // accessors answer with nullopt and an empty string.
    if (!charter.isNull() || !customer.isEmpty())
        reading.charter = std::make_shared<const MeterReadingCharter>(
            MeterReadingCharter{charter.textOrNull(), std::move(customer)});
    return reading;
}

} // namespace pelorin
