/*
 * Turns a charter row and the lines of its log into the JSON body of an all-day calendar event.
 * logLine renders one log entry; the caller collects those lines and hands them to build, which
 * joins them into the description. Nothing here reads the database or sends anything.
 */
#include "app/charters/charter_booking_event.h"

#include "app/core/iso_timestamp.h"
#include "app/core/texts.h"

#include <QDate>

namespace pelorin {

namespace {

// A null or non-text value reads as an empty string, so callers need a single emptiness test to
// leave a part out.
QString bookingTrimmedText(const Row& charter, const char* column)
{
    const SqlValue value = charter.value(QString::fromLatin1(column));
    return value.isText() ? value.toText().trimmed() : QString();
}

// The calendar day of a stored date or date-time, as the row holds it.
QDate bookingDay(const Row& charter, const char* column)
{
    return IsoTimestamp::parse(charter.value(QString::fromLatin1(column)).toText()).dateTime().date();
}

JsonValue bookingAllDay(const QDate& day)
{
    return JsonValue(JsonValue::Members{{QStringLiteral("date"), JsonValue(day.toString(Qt::ISODate))}});
}

} // namespace

JsonValue CharterBookingEvent::build(const Row& charter, const std::optional<QString>& boatName,
                                     const QStringList& logLines, const QString& language)
{
    const QDate start = bookingDay(charter, "start_date");
    const QDate end = bookingDay(charter, "end_date");

    QStringList summary;
    if (boatName)
        summary << *boatName;
    summary << pickText(language, "Ναύλωση", "Charter");
    const QString customer = bookingTrimmedText(charter, "customer_name");
    if (!customer.isEmpty())
        summary << customer;

    QStringList ports;
    for (const char* column : {"departure_port", "arrival_port"}) {
        const QString port = bookingTrimmedText(charter, column);
        // A blank port is dropped before joining, so a charter with one port shows that name
        // without an arrow.
        if (!port.isEmpty())
            ports << port;
    }

    // The end date is exclusive, hence the added day: a charter from 2025-06-07 to 2025-06-14 gets
    // the end 2025-06-15.
    return JsonValue(JsonValue::Members{
        {QStringLiteral("summary"), JsonValue(summary.join(QStringLiteral(" · ")))},
        {QStringLiteral("location"), JsonValue(ports.join(QStringLiteral(" → ")))},
        {QStringLiteral("description"), JsonValue(logLines.join(QLatin1Char('\n')))},
        {QStringLiteral("start"), bookingAllDay(start)},
        {QStringLiteral("end"), bookingAllDay(end.addDays(1))},
    });
}

QString CharterBookingEvent::logLine(const CharterLogEntry& entry, const QString& language)
{
    QStringList parts{CharterLogRules::timeText(entry.values.recordedAt), CharterLogRules::label(entry.kind, language)};
    if (!entry.values.place.isEmpty())
        parts << entry.values.place;
    // The optional is tested, not its value, so a recorded force of 0 still appears as "0 Bft".
    if (entry.values.beaufort)
        parts << QString::number(*entry.values.beaufort) + QLatin1Char(' ') + pickText(language, "μποφόρ", "Bft");
    return parts.join(QStringLiteral(" · "));
}

} // namespace pelorin
