/*
 * Turns a financial overview into coloured slices, and slices into arc angles, with functions that
 * keep no state between calls. Amounts stay in whole cents until a percentage or an angle is
 * worked out. The slices of either kind can be summed with sliceTotal, and that sum is the total
 * that arcs and sharePercent divide by.
 */
#include "app/dashboard/overview_chart.h"

#include "app/core/texts.h"
#include "app/dashboard/dashboard_values.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelorin::overview_chart {

std::vector<OverviewSlice> expenseSlices(const FinancialOverview& overview, const QString& language)
{
    static constexpr QRgb rankColours[] = {0xFFF38024, 0xFF2B88D9, 0xFF36B99A, 0xFFF2C94C};
    std::vector<std::pair<QString, qint64>> categories;
    for (const auto& entry : overview.categoryCents) {
        // Zero and negative categories go before the ranking, so they take no colour and are not
        // counted in the "Other" label.
        if (entry.second > 0)
            categories.push_back(entry);
    }
    // Amounts of 500, 300, 200, 100, 50 and 25 give four slices of their own and "Other (2)" with
    // 75.
    std::stable_sort(categories.begin(), categories.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<OverviewSlice> slices;
    qint64 rest = 0;
    int restCount = 0;
    for (std::size_t i = 0; i < categories.size(); ++i) {
        // This limit must match the number of rank colours, as the same index reads both arrays.
        if (i < 4) {
            slices.push_back(
                {categories[i].first, categories[i].second, rankColours[i], categoryIcon(categories[i].first)});
        } else {
            rest += categories[i].second;
            ++restCount;
        }
    }
    if (rest > 0)
        slices.push_back({pickText(language, "Λοιπά (", "Other (") + QString::number(restCount) + QStringLiteral(")"),
                          rest, kOtherColour, ExpenseCategoryIcon::Others});
    return slices;
}

std::vector<OverviewSlice> incomeSlices(const FinancialOverview& overview, const QString& language)
{
    const qint64 income = overview.income;
    // The upper bound is raised to at least 0 because std::clamp needs its low bound not above its
    // high one. With income 1000 and cash 1200 the other income is -200, clamped to 0, and the
    // cash is clamped to 1000.
    const auto clamp = [income](qint64 value) { return std::clamp<qint64>(value, 0, std::max<qint64>(income, 0)); };
    std::vector<OverviewSlice> slices{{pickText(language, "Λοιπά έσοδα", "Other income"),
                                       clamp(income - overview.cashInHand), kIncomeColour,
                                       ExpenseCategoryIcon::Income}};
    if (overview.cashInHand > 0)
        slices.push_back({pickText(language, "Σύνολο στο χέρι", "Total in hand"), clamp(overview.cashInHand),
                          kInHandColour, ExpenseCategoryIcon::Wallet});
    return slices;
}

qint64 sliceTotal(const std::vector<OverviewSlice>& slices)
{
    qint64 total = 0;
    for (const OverviewSlice& slice : slices)
        total += slice.cents;
    return total;
}

int sharePercent(qint64 amount, qint64 total)
{
    // Guards the division. Each share is rounded by itself, so shares need not add up to 100:
    // three equal parts give 33 each.
    if (total == 0)
        return 0;
    return int(dashboard_values::roundAway(100.0 * double(amount) / double(total)));
}

ExpenseCategoryIcon categoryIcon(const QString& label)
{
    struct Group {
        std::initializer_list<const char*> keywords;
        ExpenseCategoryIcon icon;
    };
    static const Group groups[] = {
        {{"fuel", "καύσιμ"}, ExpenseCategoryIcon::FuelPump},
        {{"marina", "mooring", "μαρίνα", "ελλιμεν"}, ExpenseCategoryIcon::Anchor},
        {{"insurance", "ασφάλ"}, ExpenseCategoryIcon::Shield},
        {{"boat", "yard", "καρνάγ", "γεραν"}, ExpenseCategoryIcon::Construction},
        {{"service", "maint", "συντήρ", "ανταλλακτ"}, ExpenseCategoryIcon::Wrench},
        {{"clean", "laundry", "καθαρισ"}, ExpenseCategoryIcon::Cleaning},
        {{"safety", "lifesaving", "σωστικ", "πυροσβ"}, ExpenseCategoryIcon::HealthSafety},
        {{"fee", "permit", "τέλ", "άδει"}, ExpenseCategoryIcon::Fee},
        {{"elect", "ηλεκτρ", "μπαταρ"}, ExpenseCategoryIcon::Bolt},
    };
    // The first group with a matching keyword wins, so the order of the table matters: "Boat
    // insurance" gets the shield because the insurance group stands before the boat group.
    // Keywords must be lower case, as the label is lowered first.
    const QString lower = label.toLower();
    for (const Group& group : groups) {
        for (const char* keyword : group.keywords) {
            if (lower.contains(QString::fromUtf8(keyword)))
                return group.icon;
        }
    }
    return ExpenseCategoryIcon::Receipt;
}

std::vector<OverviewArc> arcs(const std::vector<OverviewSlice>& slices, qint64 total)
{
    std::vector<OverviewArc> drawn;
    const auto positive = std::count_if(slices.begin(), slices.end(),
                                        [](const OverviewSlice& slice) { return slice.cents > 0; });
    if (total <= 0 || positive == 0)
        return drawn;
    // Each drawn slice gives up one gap, the last one too, so sweeps and gaps fill the ring when
    // the total is the sum of the positive slices. Two equal slices share 6.283 - 0.110 = 6.173, a
    // sweep of 3.087 each.
    const double available = 2 * std::numbers::pi - double(positive) * kArcGap;
    double start = -std::numbers::pi / 2;
    for (const OverviewSlice& slice : slices) {
        if (slice.cents <= 0)
            continue;
        const double sweep = double(slice.cents) * available / double(total);
        drawn.push_back({start, sweep, slice.colour});
        start += sweep + kArcGap;
    }
    return drawn;
}

std::vector<int> selectableYears(int currentYear)
{
    std::vector<int> years;
    // A current year before 2020 gives an empty list.
    for (int year = currentYear; year >= 2020; --year)
        years.push_back(year);
    return years;
}

} // namespace pelorin::overview_chart
