#include "app/maintenance/engine_header_rules.h"

namespace pelorin {

EngineServiceCounts EngineHeaderRules::count(const Rows& services, qint64 currentHours)
{
    EngineServiceCounts counts;
    for (const Row& service : services) {
        const SqlValue interval = service.value(QStringLiteral("interval_hours"));
        const SqlValue last = service.value(QStringLiteral("last_service_hours"));
        if (interval.isNull() || last.isNull())
            continue;
        const qint64 remaining = interval.toInt() + last.toInt() - currentHours;
        if (remaining < 0)
            ++counts.overdue;
        else if (remaining <= kSoonMarginHours)
            ++counts.soon;
        else
            ++counts.ok;
    }
    return counts;
}

std::optional<qint64> EngineHeaderRules::hoursInput(const QString& text)
{
    bool ok = false;
    const qint64 hours = text.trimmed().toLongLong(&ok);
    if (!ok || hours < 0)
        return std::nullopt;
    return hours;
}

QStringList EngineHeaderRules::hoursOnlyKeys(const Rows& engineHours)
{
    QStringList keys;
    for (const Row& row : engineHours) {
        const QString key = row.value(QStringLiteral("engine_key")).toText();
        if (!keys.contains(key))
            keys << key;
    }
    if (keys.isEmpty())
        keys << QStringLiteral("port");
    return keys;
}

} // namespace pelorin
