#pragma once

#include "app/core/row.h"

#include <QString>
#include <vector>

namespace pelorin {

// The figures of the fuel statistics card over one year's refuellings, or all of them.
struct FuelFigures {
    double totalLiters = 0;
    double totalCost = 0;
    double avgPrice = 0; // cost per litre; 0 without litres
    double consumption = 0; // litres per typed engine hour; 0 without a rise in hours
    int count = 0;
};

// The statistics card's rules over the refuellings as the log delivers them (newest fuel date
// first). The consumption divides every litre of the year by the hours between its first and
// last typed reading, the first fill included.
class FuelStatistics {
public:
    static constexpr int kAllYears = 0;
    static constexpr int kTwoColumnWidth = 260;
    static constexpr int kFigureGap = 10;

    // The years the picker offers after "All": the current year and every record's year from
    // 1900 through 2200, newest first.
    static std::vector<int> years(const Rows& records, int currentYear);
    static FuelFigures figures(const Rows& records, int year);
    // Columns of the first four figures for the card body's width, and the width of each.
    static int columns(int width);
    static int figureWidth(int width);

    static QString litersText(double liters);
    static QString costText(double cost);
    static QString avgPriceText(double avgPrice);
    static QString consumptionText(double consumption);
};

} // namespace pelorin
