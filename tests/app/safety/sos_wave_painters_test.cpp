/*
 * Pins the geometry of the wave bands that two painters build as paths, without painting anything.
 * A path is flattened into its element points and compared with points worked out from the band's
 * height factor and amplitude. The header bands take their amplitude in pixels, while the tile
 * bands take it as a fraction of the tile's height.
 */
#include "app/safety/sos_wave_painters.h"

#include <QPointF>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The band's outline as points: the start, each cubic's two controls and end, then the
// corners it is closed along.
std::vector<QPointF> waveOutline(const QPainterPath& path)
{
    std::vector<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i)
        points.emplace_back(path.elementAt(i).x, path.elementAt(i).y);
    return points;
}

void expectOutline(const QPainterPath& path, const std::vector<QPointF>& expected, const char* label)
{
    const std::vector<QPointF> actual = waveOutline(path);
    // A lower bound, since closing the path may add a line back to the start. It also keeps the
    // indexing below in range.
    ASSERT_GE(actual.size(), expected.size()) << label;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x(), expected[i].x(), 1e-9) << label << " point " << i;
        EXPECT_NEAR(actual[i].y(), expected[i].y(), 1e-9) << label << " point " << i;
    }
    // The start takes one element and each cubic three, so the two curves begin at elements 1 and
    // 4.
    EXPECT_EQ(path.elementAt(1).type, QPainterPath::CurveToElement) << label;
    EXPECT_EQ(path.elementAt(4).type, QPainterPath::CurveToElement) << label;
}

} // namespace

TEST(SosWavePaintersTest, TheHeaderBandsRiseAndFallByFixedPixelsAroundTheirHeight)
{
    const QSizeF size(400, 200);
    ASSERT_EQ(SosOceanWavesPainter::bands().size(), 3);
    const double fs[] = {0.86, 0.92, 0.97};
    const double as[] = {7, 6, 4};
    // First band: y = 0.86 * 200 = 172 and a = 7, so the first curve's controls lie at 165 and 179
    // and it ends at 172.
    for (int i = 0; i < 3; ++i) {
        const double y = fs[i] * 200;
        const double a = as[i];
        EXPECT_DOUBLE_EQ(SosOceanWavesPainter::bands()[i].f, fs[i]);
        EXPECT_DOUBLE_EQ(SosOceanWavesPainter::bands()[i].a, a);
        expectOutline(
            SosOceanWavesPainter::band(size, SosOceanWavesPainter::bands()[i]),
            {{0, y}, {80, y - a}, {144, y + a}, {220, y}, {304, y + a}, {360, y - a}, {400, y}, {400, 200}, {0, 200}},
            "header");
    }
}

TEST(SosWavePaintersTest, TheTileBandsScaleWithTheTileAndEndLowerOnTheRight)
{
    const QSizeF size(300, 150);
    ASSERT_EQ(SosActionWavePainter::bands().size(), 3);
    const double fs[] = {0.70, 0.82, 0.91};
    const double as[] = {0.08, 0.06, 0.04};
    for (int i = 0; i < 3; ++i) {
        const double f = fs[i];
        const double a = as[i];
        const double h = 150;
        EXPECT_DOUBLE_EQ(SosActionWavePainter::bands()[i].f, f);
        EXPECT_DOUBLE_EQ(SosActionWavePainter::bands()[i].a, a);
        // First band: f * h = 105 and a * h = 12. The right end is (0.70 - 0.35 * 0.08) * 150 =
        // 100.8, a smaller y than at the left edge.
        expectOutline(SosActionWavePainter::band(size, SosActionWavePainter::bands()[i]),
                      {{0, f * h},
                       {72, (f - a) * h},
                       {114, (f + a) * h},
                       {186, f * h},
                       {240, (f + a) * h},
                       {276, (f - a) * h},
                       {300, (f - 0.35 * a) * h},
                       {300, 150},
                       {0, 150}},
                      "tile");
    }
    // Both painters close every band along the bottom edge.
    const QPainterPath band = SosActionWavePainter::band(size, SosActionWavePainter::bands().front());
    // The first band's top edge stays between its control heights 93 and 117, so y = 149 is inside
    // and y = 50 is above it.
    EXPECT_TRUE(band.contains(QPointF(150, 149)));
    EXPECT_FALSE(band.contains(QPointF(150, 50)));
}
