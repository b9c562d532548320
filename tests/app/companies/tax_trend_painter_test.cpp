/*
 * Paints a tax trend chart into a small white image and compares single pixels with the grid and
 * line colours, then checks the value range and the scaling behind them. The helpers fix the
 * canvas at 240 by 160, so the expected coordinates follow from that size and a margin of 4 pixels
 * at top and bottom.
 */
#include "app/companies/tax_trend_painter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

constexpr int kTrendWidth = 240;
constexpr int kTrendHeight = 160;

QImage taxTrendImage(const TaxTrendPainter& trend)
{
    QImage image(kTrendWidth, kTrendHeight, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    trend.paint(painter, QSizeF(kTrendWidth, kTrendHeight));
    return image;
}

// The centre of month i (0 = January).
int taxTrendX(int month)
{
    // Each month is 20 pixels wide and its point sits in the middle: January at 10, March at 50,
    // December at 230.
    return int(kTrendWidth * (month + 0.5) / 12.0);
}

bool taxTrendNear(QColor seen, QColor wanted)
{
    return std::abs(seen.red() - wanted.red()) < 40 && std::abs(seen.green() - wanted.green()) < 40
        && std::abs(seen.blue() - wanted.blue()) < 40;
}

} // namespace

TEST(TaxTrendPainterTest, AFlatYearLiesOnTheBottomGridLineWithExpensesOnTop)
{
    const TaxTrendPainter trend({}, {});
    EXPECT_EQ(trend.low(), 0);
    EXPECT_EQ(trend.high(), 1);
    const QImage image = taxTrendImage(trend);
    const int bottom = kTrendHeight - 4;
    for (int month = 0; month < 12; ++month) {
        SCOPED_TRACE(month);
        // The expense line is drawn last, over the revenue line.
        EXPECT_TRUE(taxTrendNear(image.pixelColor(taxTrendX(month), bottom), CompanyTaxColours::expenses()));
        EXPECT_EQ(image.pixelColor(taxTrendX(month), bottom - 10), QColor(Qt::white));
    }
}

TEST(TaxTrendPainterTest, FiveGridLinesSpanTheWholeWidthAtTheirHeights)
{
    const QImage image = taxTrendImage(TaxTrendPainter({}, {}));
    // Left of January's point no data line reaches.
    for (const int y : {4, 42, 80, 118}) {
        SCOPED_TRACE(y);
        const QColor seen = image.pixelColor(2, y);
        EXPECT_NE(seen, QColor(Qt::white));
        EXPECT_GT(seen.blue(), seen.red());
        // Grid lines stand 38 pixels apart (152 / 4), so 19 below one is halfway to the next and
        // must be blank.
        EXPECT_EQ(image.pixelColor(2, y + 19), QColor(Qt::white));
    }
    // The fifth grid line is checked apart, since 156 + 19 would fall outside the image.
    EXPECT_NE(image.pixelColor(2, 156), QColor(Qt::white));
}

TEST(TaxTrendPainterTest, AMonthInLossLowersTheFloorBelowZero)
{
    TaxTrendPainter::Months revenue{};
    TaxTrendPainter::Months expenses{};
    revenue[2] = -50000; // March
    expenses[0] = 100000;
    const TaxTrendPainter trend(revenue, expenses);
    EXPECT_EQ(trend.low(), -50000);
    EXPECT_EQ(trend.high(), 100000);
    EXPECT_DOUBLE_EQ(trend.yOf(-50000, kTrendHeight), kTrendHeight - 4);
    EXPECT_DOUBLE_EQ(trend.yOf(100000, kTrendHeight), 4);
    // Zero sits two thirds of the way down, above the bottom line.
    EXPECT_NEAR(trend.yOf(0, kTrendHeight), 4 + 152.0 * 2 / 3, 1e-9);
    const QImage image = taxTrendImage(trend);
    EXPECT_TRUE(taxTrendNear(image.pixelColor(taxTrendX(2), kTrendHeight - 4), CompanyTaxColours::revenue()));
    EXPECT_TRUE(taxTrendNear(image.pixelColor(taxTrendX(0), 4), CompanyTaxColours::expenses()));
    EXPECT_TRUE(trend.drawsSame(revenue, expenses));
    // Swapping the two series leaves the range at -50000 to 100000, so comparing the range alone
    // would not tell them apart.
    EXPECT_FALSE(trend.drawsSame(expenses, revenue));
}
