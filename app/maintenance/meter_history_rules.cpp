#include "app/maintenance/meter_history_rules.h"

#include "app/maintenance/meter_history_time.h"

#include <cmath>
#include <set>

namespace pelorin {

MeterHistoryView MeterHistoryRules::view(const MeterHistoryReadings& readings, const QString& key, int selectedYear,
                                         int currentYear)
{
    MeterHistoryView view;
    std::set<int, std::greater<>> years{currentYear};
    if (selectedYear != 0)
        years.insert(selectedYear);
    view.lines.reserve(readings.size());
    MeterHistoryTime times;
    std::optional<int> lastYear;
    for (const MeterHistoryReading& reading : readings) {
        if (reading.engineKey != key)
            continue;
        view.anyReading = true;
        if (!reading.at)
            continue;
        const QDate date = times.localDate(*reading.at);
        const int year = date.year();
        if (year != lastYear)
            years.insert(year);
        lastYear = year;
        if (selectedYear == 0 || year == selectedYear)
            view.lines.push_back({&reading, date});
    }
    years.erase(0);
    view.years.assign(years.begin(), years.end());

    std::vector<double> measured;
    measured.reserve(view.lines.size());
    for (const MeterHistoryLine& line : view.lines) {
        if (line.reading->hours.isNumber())
            measured.push_back(line.reading->hours.toReal());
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

bool MeterHistoryRules::editable(const MeterHistoryReading& reading)
{
    return !reading.source && reading.id.has_value();
}

} // namespace pelorin
