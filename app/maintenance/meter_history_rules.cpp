/*
 * Works out what the meter history shows for one engine: the years to pick from, the readings of
 * the chosen year and the hours run between the oldest and newest of them. A first pass over the
 * newest-first readings filters and dates them, then a second pass over the kept lines compares
 * their hours. The lines point into the caller's readings, and nothing is kept between calls.
 */
#include "app/maintenance/meter_history_rules.h"

#include "app/equipment_services/meter_history_time.h"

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
    // The readings of one engine mostly share one key text: it is compared once per text held.
    const QChar* lastKeyData = nullptr;
    // No text has size -1, so the first reading is compared with key whatever its data pointer is.
    qsizetype lastKeySize = -1;
    bool lastKeyMatches = false;
    int knownYear = 0;
    // An empty range, so the first dated reading works out its year.
    qint64 yearFrom = 0;
    qint64 yearTo = 0;
    for (const MeterHistoryReading& reading : readings) {
        if (reading.engineKey.constData() != lastKeyData || reading.engineKey.size() != lastKeySize) {
            lastKeyData = reading.engineKey.constData();
            lastKeySize = reading.engineKey.size();
            lastKeyMatches = reading.engineKey == key;
        }
        if (!lastKeyMatches)
            continue;
        view.anyReading = true;
        // anyReading is already set, so an engine whose dates all fail to parse still counts as
        // having readings.
        if (!reading.at)
            continue;
        const QDate date = times.localDate(*reading.at);
        // A date's year is worked out anew only outside the last year found: lines come by date.
        if (date.toJulianDay() < yearFrom || date.toJulianDay() >= yearTo) {
            knownYear = date.year();
            yearFrom = QDate(knownYear, 1, 1).toJulianDay();
            // QDate has no year 0, so the year after -1 is 1.
            yearTo = QDate(knownYear == -1 ? 1 : knownYear + 1, 1, 1).toJulianDay();
        }
        const int year = knownYear;
        if (year != lastYear)
            years.insert(year);
        lastYear = year;
        if (selectedYear == 0 || year == selectedYear)
            view.lines.push_back({&reading, date});
    }
    // 0 means all years and must not be listed as a year; year() of an invalid date is 0 as well.
    years.erase(0);
    view.years.assign(years.begin(), years.end());

    // Newest first: the first number is the last reading, each next one is older.
    size_t measured = 0;
    for (const MeterHistoryLine& line : view.lines) {
        if (!line.reading->hours.isNumber())
            continue;
        const double hours = line.reading->hours.toReal();
        // first still holds the next newer number here: with 120, 130, 110 newest first, 130 is
        // above 120, so the meter went back and use stays empty.
        if (!view.last)
            view.last = hours;
        else if (*view.first < hours)
            view.decreased = true;
        view.first = hours;
        ++measured;
    }
    // With 150, 120, 100 the use is 150 − 100 = 50.
    if (measured >= 2 && !view.decreased)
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
    return reading.source == MeterReadingSource::Manual && reading.id.has_value();
}

} // namespace pelorin
