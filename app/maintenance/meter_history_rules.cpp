#include "app/maintenance/meter_history_rules.h"

#include "app/core/iso_timestamp.h"

#include <cmath>
#include <set>

namespace pelorin {

std::optional<QDateTime> MeterHistoryRules::localDate(const Row& reading)
{
    const std::optional<IsoTimestamp> parsed = IsoTimestamp::tryParse(reading.value(QStringLiteral("recorded_at")).toText());
    if (!parsed || !parsed->isValid())
        return std::nullopt;
    return parsed->dateTime().toLocalTime();
}

MeterHistoryView MeterHistoryRules::view(const Rows& rows, const QString& key, int selectedYear, int currentYear)
{
    MeterHistoryView view;
    std::set<int, std::greater<>> years{currentYear};
    if (selectedYear != 0)
        years.insert(selectedYear);
    view.lines.reserve(rows.size());
    // The key compared as the bytes the database gave, without decoding every row's key.
    const QByteArray keyBytes = key.toUtf8();
    const QString engineColumn = QStringLiteral("engine_key");
    for (const Row& row : rows) {
        const SqlValue engine = row.value(engineColumn);
        const std::optional<QByteArrayView> engineBytes = engine.utf8IfHeld();
        if (engineBytes ? *engineBytes != keyBytes : engine.toText() != key)
            continue;
        view.anyReading = true;
        const std::optional<QDateTime> date = localDate(row);
        if (!date)
            continue;
        years.insert(date->date().year());
        if (selectedYear == 0 || date->date().year() == selectedYear)
            view.lines.push_back({row, *date});
    }
    years.erase(0);
    view.years.assign(years.begin(), years.end());

    std::vector<double> measured;
    for (const MeterHistoryLine& line : view.lines) {
        const SqlValue hours = line.reading.value(QStringLiteral("hours"));
        if (hours.isNumber())
            measured.push_back(hours.toReal());
    }
    if (!measured.empty()) {
        view.last = measured.front();
        view.first = measured.back();
    }
    for (size_t i = 0; i + 1 < measured.size(); ++i) {
        if (measured[i] < measured[i + 1])
            view.decreased = true;
    }
    if (measured.size() >= 2 && !view.decreased)
        view.use = *view.last - *view.first;
    return view;
}

QString MeterHistoryRules::useText(double hours)
{
    return hours == std::floor(hours) ? QString::number(qint64(hours)) : QString::number(hours, 'f', 1);
}

QString MeterHistoryRules::hoursText(const SqlValue& hours)
{
    return hours.isInteger() ? QString::number(hours.toInt()) : QString::number(hours.toReal());
}

bool MeterHistoryRules::editable(const Row& reading)
{
    return reading.value(QStringLiteral("source")).isNull() && reading.value(QStringLiteral("id")).isInteger();
}

} // namespace pelorin
