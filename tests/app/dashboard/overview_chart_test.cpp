/*
 * Checks the arithmetic behind the overview charts without opening a widget: a FinancialOverview
 * is turned into labelled slices in cents, and the slices into arcs of a ring. The remaining
 * functions give percentages, category icons and the list of years. They are called as plain
 * functions on values, so the tests need no fixture and no order.
 */
#include "app/dashboard/overview_chart.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>
#include <numbers>

using namespace pelorin;

namespace {

// Keeps the categories in the order given, which stands for load order and decides ties.
FinancialOverview overviewWith(std::vector<std::pair<QString, qint64>> categories)
{
    FinancialOverview overview;
    overview.categoryCents = std::move(categories);
    return overview;
}

} // namespace

// The four largest categories keep their own slice, largest first: 5000, 4000, 3000 and 2000.
// Cleaning and Fees are merged into 1000 + 500 = 1500, and the label tells how many were merged.
// The total stays 15500, so merging loses no money.
TEST(OverviewChart, SixCategoriesMakeFourSlicesAndOther)
{
    const FinancialOverview overview = overviewWith({{"Cleaning", 1000},
                                                     {"Fuel", 5000},
                                                     {"Marina", 4000},
                                                     {"Fees", 500},
                                                     {"Insurance", 3000},
                                                     {"Spare parts", 2000}});
    const std::vector<OverviewSlice> slices = overview_chart::expenseSlices(overview, QStringLiteral("en"));
    ASSERT_EQ(slices.size(), 5u);
    const QStringList labels{"Fuel", "Marina", "Insurance", "Spare parts", "Other (2)"};
    // Colours go by position in the ring, not by category.
    const QRgb colours[] = {0xFFF38024, 0xFF2B88D9, 0xFF36B99A, 0xFFF2C94C, 0xFFEB667E};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(slices[i].label, labels[i]);
        EXPECT_EQ(slices[i].colour, colours[i]) << i;
    }
    EXPECT_EQ(slices[4].cents, 1500);
    EXPECT_EQ(overview_chart::sliceTotal(slices), 15500);
    EXPECT_EQ(overview_chart::expenseSlices(overview, QStringLiteral("el"))[4].label, "Λοιπά (2)");
}

TEST(OverviewChart, TiesKeepLoadOrderAndEmptyCategoriesDrop)
{
    // C leads with 900; B and A both have 700 and B stays ahead because it was loaded first, so
    // the sort must be stable. Z has no cents and gets no slice.
    const auto slices = overview_chart::expenseSlices(overviewWith({{"B", 700}, {"A", 700}, {"Z", 0}, {"C", 900}}),
                                                      QStringLiteral("en"));
    ASSERT_EQ(slices.size(), 3u);
    EXPECT_EQ(slices[0].label, "C");
    EXPECT_EQ(slices[1].label, "B");
    EXPECT_EQ(slices[2].label, "A");
    EXPECT_TRUE(overview_chart::expenseSlices(overviewWith({}), QStringLiteral("en")).empty());
}

// The first slice is income less the cash in hand, never below zero; the second is the cash,
// capped at the income. With 10000 and 2500 that gives 7500 and 2500. A second slice appears only
// when there is cash in hand.
TEST(OverviewChart, IncomeSlicesAndArcs)
{
    struct Case {
        qint64 income, inHand;
        std::vector<qint64> cents; // the slices
        int arcs;
    };
    const Case cases[] = {
        {10000, 2500, {7500, 2500}, 2},
        {10000, 0, {10000}, 1},
        {5000, 9000, {0, 5000}, 1}, // more in hand than income: one slice fills the ring but a gap
        {0, 3000, {0, 0}, 0}, // no income: an empty ring even with money in hand
    };
    for (const Case& c : cases) {
        FinancialOverview overview;
        overview.income = c.income;
        overview.cashInHand = c.inHand;
        const auto slices = overview_chart::incomeSlices(overview, QStringLiteral("en"));
        ASSERT_EQ(slices.size(), c.cents.size()) << c.income << " " << c.inHand;
        for (std::size_t i = 0; i < slices.size(); ++i)
            EXPECT_EQ(slices[i].cents, c.cents[i]) << c.income << " " << c.inHand;
        // Slices of zero cents stay in the list but get no arc, so the arc count can be lower than
        // the slice count.
        const auto drawn = overview_chart::arcs(slices, c.income);
        ASSERT_EQ(int(drawn.size()), c.arcs);
        if (drawn.empty())
            continue;
        EXPECT_DOUBLE_EQ(drawn.front().start, -std::numbers::pi / 2);
        // Each arc gives up one gap from its share, so sweeps and gaps together must close the
        // full circle. A single arc therefore sweeps 2π less one gap.
        double swept = 0;
        for (const OverviewArc& arc : drawn)
            swept += arc.sweep + overview_chart::kArcGap;
        EXPECT_NEAR(swept, 2 * std::numbers::pi, 1e-9);
    }
}

TEST(OverviewChart, SharesIconsAndYears)
{
    EXPECT_EQ(overview_chart::sharePercent(1, 8), 13); // 12.5 rounds away from zero
    EXPECT_EQ(overview_chart::sharePercent(1, 3), 33);
    // A total of zero gives 0 instead of a division by zero.
    EXPECT_EQ(overview_chart::sharePercent(0, 0), 0);
    struct Case {
        const char* label;
        ExpenseCategoryIcon icon;
    };
    // The icon is found from the label text alone, in English or Greek, with no language passed
    // in. A label may fit more than one icon, so precedence counts: "Marina fees" gets the anchor,
    // not the fee icon.
    const Case cases[] = {
        {"Diesel fuel", ExpenseCategoryIcon::FuelPump},
        {"Καύσιμα", ExpenseCategoryIcon::FuelPump},
        {"Marina fees", ExpenseCategoryIcon::Anchor},
        {"Boat insurance", ExpenseCategoryIcon::Shield},
        {"Boatyard", ExpenseCategoryIcon::Construction},
        {"Συντήρηση", ExpenseCategoryIcon::Wrench},
        {"Laundry", ExpenseCategoryIcon::Cleaning},
        {"Lifesaving gear", ExpenseCategoryIcon::HealthSafety},
        {"Permit", ExpenseCategoryIcon::Fee},
        {"Μπαταρίες", ExpenseCategoryIcon::Bolt},
        {"Crew food", ExpenseCategoryIcon::Receipt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(overview_chart::categoryIcon(QString::fromUtf8(c.label)), c.icon) << c.label;
    // Newest first, with the given year included.
    const std::vector<int> years = overview_chart::selectableYears(2026);
    EXPECT_EQ(years, (std::vector<int>{2026, 2025, 2024, 2023, 2022, 2021, 2020}));
}
