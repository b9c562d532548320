#pragma once

#include "app/dashboard/financial_overview.h"

#include <QRgb>
#include <QString>
#include <vector>

namespace pelorin {

// The sign shown beside a cost category, chosen by keywords of its label.
enum class ExpenseCategoryIcon {
    FuelPump,
    Anchor,
    Shield,
    Construction,
    Wrench,
    Cleaning,
    HealthSafety,
    Fee,
    Bolt,
    Receipt,
    Others,
    Income,
    Wallet,
    Payments
};

// One slice of a ring chart and its legend tile.
struct OverviewSlice {
    QString label;
    qint64 cents = 0;
    QRgb colour = 0;
    ExpenseCategoryIcon icon = ExpenseCategoryIcon::Receipt;
};

// One drawn arc of a ring chart, in radians, clockwise from the top.
struct OverviewArc {
    double start = 0;
    double sweep = 0;
    QRgb colour = 0;
};

namespace overview_chart {

inline constexpr QRgb kIncomeColour = 0xFF2EBFA8;
inline constexpr QRgb kInHandColour = 0xFFE8A547;
inline constexpr QRgb kOtherColour = 0xFFEB667E;
inline constexpr double kArcGap = 0.055;

// The four largest categories (ties keep their order), then one "Other (n)" slice for the rest.
std::vector<OverviewSlice> expenseSlices(const FinancialOverview& overview, const QString& language);
// Income less cash in hand, and cash in hand when there is some, each clamped to the income.
std::vector<OverviewSlice> incomeSlices(const FinancialOverview& overview, const QString& language);
qint64 sliceTotal(const std::vector<OverviewSlice>& slices);
// 100 × amount ÷ total to the nearest whole number, halves away from zero; 0 for a zero total.
int sharePercent(qint64 amount, qint64 total);
ExpenseCategoryIcon categoryIcon(const QString& label);
// The arcs of the slices with an amount, or none (an empty ring) when nothing is to be drawn.
std::vector<OverviewArc> arcs(const std::vector<OverviewSlice>& slices, qint64 total);
// The years the year menu offers: the current year down to 2020.
std::vector<int> selectableYears(int currentYear);

} // namespace overview_chart
} // namespace pelorin
