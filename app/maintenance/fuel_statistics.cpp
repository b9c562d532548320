/*
 * Works out what the fuel statistics card shows: the years to choose from, the totals for one
 * choice, the column layout and the display texts. Nothing is stored between calls, so the same
 * records and year give the same figures. An average or consumption of 0 means it could not be
 * worked out, and the texts show a dash for it.
 */
#include "app/maintenance/fuel_statistics.h"

#include <algorithm>
#include <optional>
#include <set>

namespace pelorin {

namespace {

// Takes the part before the first dash, so 2024-05-01 gives 2024. Text that is no number, or a
// year out of range, gives none.
std::optional<int> fuelStatisticsYear(const Row& record)
{
    const QString date = record.value(QStringLiteral("fuel_date")).toText();
    bool ok = false;
    const int year = date.section(QLatin1Char('-'), 0, 0).toInt(&ok);
    if (!ok || year < 1900 || year > 2200)
        return std::nullopt;
    return year;
}

double fuelStatisticsNumber(const SqlValue& value)
{
    return value.isNumber() ? value.toReal() : 0.0;
}

} // namespace

std::vector<int> FuelStatistics::years(const Rows& records, int currentYear)
{
    // The set drops repeated years and sorts them downwards; seeding it with currentYear keeps the
    // list from ever being empty.
    std::set<int, std::greater<>> years{currentYear};
    for (const Row& record : records) {
        if (const std::optional<int> year = fuelStatisticsYear(record))
            years.insert(*year);
    }
    return {years.begin(), years.end()};
}

FuelFigures FuelStatistics::figures(const Rows& records, int year)
{
    FuelFigures figures;
    const QString prefix = QString::number(year) + QLatin1Char('-');
    std::optional<qint64> firstHours;
    std::optional<qint64> lastHours;
    // Records come newest first, so walking backwards makes firstHours the oldest reading and
    // lastHours the newest.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        const Row& record = *it;
        if (year != kAllYears && !record.value(QStringLiteral("fuel_date")).toText().startsWith(prefix))
            continue;
        ++figures.count;
        figures.totalLiters += fuelStatisticsNumber(record.value(QStringLiteral("liters")));
        figures.totalCost += fuelStatisticsNumber(record.value(QStringLiteral("total_cost")));
        const SqlValue& hours = record.value(QStringLiteral("engine_hours"));
        if (hours.isNumber()) {
            if (!firstHours)
                firstHours = hours.toInt();
            lastHours = hours.toInt();
        }
    }
    // For 30 L at 200 h and 50 L at 220 h this is 80 / 20 = 4 litres per hour. Without a rise it
    // stays 0.
    if (firstHours && lastHours && *lastHours > *firstHours)
        figures.consumption = figures.totalLiters / double(*lastHours - *firstHours);
    if (figures.totalLiters > 0)
        figures.avgPrice = figures.totalCost / figures.totalLiters;
    return figures;
}

int FuelStatistics::columns(int width)
{
    return width >= kTwoColumnWidth ? 2 : 1;
}

int FuelStatistics::figureWidth(int width)
{
    const int count = columns(width);
    // At 300 there are two columns of (300 - 10) / 2 = 145; at 259 the single figure takes all
    // 259.
    return (width - (count - 1) * kFigureGap) / count;
}

QString FuelStatistics::litersText(double liters)
{
    return QString::number(liters, 'f', 1) + QStringLiteral(" L");
}

QString FuelStatistics::costText(double cost)
{
    return QStringLiteral("€") + QString::number(cost, 'f', 2);
}

QString FuelStatistics::avgPriceText(double avgPrice)
{
    return avgPrice == 0 ? QStringLiteral("—")
                         : QStringLiteral("€") + QString::number(avgPrice, 'f', 2) + QStringLiteral("/L");
}

QString FuelStatistics::consumptionText(double consumption)
{
    return consumption == 0 ? QStringLiteral("—") : QString::number(consumption, 'f', 2) + QStringLiteral(" L/h");
}

} // namespace pelorin
