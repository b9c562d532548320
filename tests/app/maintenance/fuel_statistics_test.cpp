/*
 * Checks the figures worked out from the fuel log for a chosen year, the years offered and the
 * column layout for a given width. A helper builds rows in the log's shape; they pass through the
 * calculation and then through the text functions, so a case can fail on a wrong sum as well as on
 * wrong formatting.
 */
#include "app/maintenance/fuel_statistics.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// A refuelling as the log delivers it; a negative number stands for a missing value.
Row fuelRecord(const char* date, double liters, double cost, qint64 hours)
{
    // Both columns are present but NULL until a value is set. A zero cost or zero hours is a real
    // value here; only a negative argument leaves NULL.
    Row row{{"fuel_date", date}, {"liters", liters}, {"total_cost", SqlValue()}, {"engine_hours", SqlValue()}};
    // Set apart rather than chosen in the list: the optimiser misreads a moved conditional value.
    if (cost >= 0)
        row.set(QStringLiteral("total_cost"), cost);
    if (hours >= 0)
        row.set(QStringLiteral("engine_hours"), hours);
    return row;
}

struct FiguresCase {
    const char* name;
    Rows records; // newest first
    int year;
    QString liters, cost, avgPrice, consumption;
    int count;
};

TEST(FuelStatisticsTest, FiguresOfTheChosenYear)
{
    // Consumption is all litres over the span of hours: 120 L / (1040 - 1000) = 3.00 L/h. Without
    // a rising span a dash is shown. The average price divides by all litres, even those without a
    // cost: 180 / 200 = 0.90.
    const FiguresCase cases[] = {
        {"no records", {}, 2026, "0.0 L", "€0.00", "—", "—", 0},
        // The first fill's litres count although its hours start the span.
        {"hours 1000, none, 1040 over 120 L",
         {fuelRecord("2026-06-01", 40, 80, 1040), fuelRecord("2026-05-01", 40, 80, -1),
          fuelRecord("2026-04-01", 40, 80, 1000)},
         2026,
         "120.0 L",
         "€240.00",
         "€2.00/L",
         "3.00 L/h",
         3},
        {"falling hours",
         {fuelRecord("2026-06-01", 50, 100, 900), fuelRecord("2026-04-01", 50, 100, 1000)},
         2026,
         "100.0 L",
         "€200.00",
         "€2.00/L",
         "—",
         2},
        {"a record without cost lowers the average",
         {fuelRecord("2026-06-01", 100, -1, -1), fuelRecord("2026-04-01", 100, 180, -1)},
         2026,
         "200.0 L",
         "€180.00",
         "€0.90/L",
         "—",
         2},
        {"other years left out",
         {fuelRecord("2026-06-01", 10, 20, -1), fuelRecord("2025-06-01", 30, 60, -1)},
         2025,
         "30.0 L",
         "€60.00",
         "€2.00/L",
         "—",
         1},
        {"a year above 2200 counts under All only",
         {fuelRecord("2301-01-01", 10, 10, -1), fuelRecord("2026-06-01", 10, 20, -1)},
         FuelStatistics::kAllYears,
         "20.0 L",
         "€30.00",
         "€1.50/L",
         "—",
         2},
    };
    for (const FiguresCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FuelFigures figures = FuelStatistics::figures(c.records, c.year);
        EXPECT_EQ(FuelStatistics::litersText(figures.totalLiters), c.liters);
        EXPECT_EQ(FuelStatistics::costText(figures.totalCost), c.cost);
        EXPECT_EQ(FuelStatistics::avgPriceText(figures.avgPrice), c.avgPrice);
        EXPECT_EQ(FuelStatistics::consumptionText(figures.consumption), c.consumption);
        EXPECT_EQ(figures.count, c.count);
    }
}

TEST(FuelStatisticsTest, YearsOfferedNewestFirstWithinRange)
{
    // 2301, 1899 and the unreadable date add no year, 2024 appears once for its two records, and
    // the current year 2026 is offered although no record carries it.
    const Rows records{fuelRecord("2301-01-01", 1, 1, -1), fuelRecord("2024-05-01", 1, 1, -1),
                       fuelRecord("2024-01-01", 1, 1, -1), fuelRecord("1899-12-31", 1, 1, -1),
                       fuelRecord("soon", 1, 1, -1),       fuelRecord("2027-02-01", 1, 1, -1)};
    EXPECT_EQ(FuelStatistics::years(records, 2026), (std::vector<int>{2027, 2026, 2024}));
    EXPECT_EQ(FuelStatistics::years({}, 2026), std::vector<int>{2026});
}

TEST(FuelStatisticsTest, TwoColumnsFrom260Points)
{
    EXPECT_EQ(FuelStatistics::columns(259), 1);
    // A single column takes the full width. At 260 two columns of 125 leave 10 points between
    // them.
    EXPECT_EQ(FuelStatistics::figureWidth(259), 259);
    EXPECT_EQ(FuelStatistics::columns(260), 2);
    EXPECT_EQ(FuelStatistics::figureWidth(260), 125);
}

} // namespace
