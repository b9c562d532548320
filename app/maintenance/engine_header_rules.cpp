/*
 * Pure decisions behind the engine header, its hours dialog and the hours-only tab; nothing here
 * keeps state between calls.
 */
#include "app/maintenance/engine_header_rules.h"

#include "app/equipment_services/service_due_rules.h"

namespace pelorin {

EngineServiceCounts EngineHeaderRules::count(const std::vector<PlannedService>& services, qint64 currentHours)
{
    EngineServiceCounts counts;
    // Only the hours state counts, so the moment plays no part.
    const QDateTime anyMoment;
    for (const PlannedService& service : services) {
        const ServiceDue due = ServiceDueRules::judge(service, currentHours, anyMoment);
        // A service not judged by hours is left out altogether, so the three counts can add up to
        // less than the number of services.
        if (!due.inHours)
            continue;
        if (due.state == ServiceDue::State::Overdue)
            ++counts.overdue;
        else if (due.state == ServiceDue::State::Soon)
            ++counts.soon;
        else if (due.state == ServiceDue::State::Ok)
            ++counts.ok;
    }
    return counts;
}

std::optional<qint64> EngineHeaderRules::hoursInput(const QString& text)
{
    bool ok = false;
    const qint64 hours = text.trimmed().toLongLong(&ok);
    // toLongLong also fails on empty text, "12.5", "1,250" and values beyond 64 bits; "-5" parses
    // and is refused by the sign test.
    if (!ok || hours < 0)
        return std::nullopt;
    return hours;
}

QStringList EngineHeaderRules::hoursOnlyKeys(const std::vector<EngineMeterReading>& engineHours)
{
    QStringList keys;
    for (const EngineMeterReading& reading : engineHours) {
        // Readings for "port", "starboard", "port" give "port", "starboard".
        if (!keys.contains(reading.engineKey))
            keys << reading.engineKey;
    }
    if (keys.isEmpty())
        keys << QStringLiteral("port");
    return keys;
}

} // namespace pelorin
