/*
 * Checks the geometry of the wave paths through their elements and bounding boxes, without
 * painting anything. The cases ask for a path at a given size, compare the points of its curves
 * with a second path or with worked numbers, and test that the shape keeps within its bar. One
 * helper supplies the points for the comparisons between a filled shape and the line along its
 * edge.
 */
#include "app/ui/nautical_waves.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The first n elements of a path as points, each moved by dy.
QList<QPointF> leadingPoints(const QPainterPath& path, int n, qreal dy = 0)
{
    QList<QPointF> points;
    for (int i = 0; i < n && i < path.elementCount(); ++i)
        points << QPointF(path.elementAt(i).x, path.elementAt(i).y + dy);
    return points;
}

} // namespace

TEST(NauticalWavesTest, TheAppBarLineRunsOnePixelAboveTheWave)
{
    const QPainterPath fill = appBarWaveFill(400, 120);
    const QPainterPath line = appBarWaveLine(400, 120);
    // moveTo and two cubic curves of three elements each.
    ASSERT_EQ(line.elementCount(), 7);
    // Screen y grows downwards, so moving the fill's points by -1 puts them one pixel higher.
    EXPECT_EQ(leadingPoints(line, 7), leadingPoints(fill, 7, -1));
    EXPECT_EQ(fill.boundingRect().bottom(), 120);
    EXPECT_EQ(fill.boundingRect().left(), 0);
    EXPECT_EQ(fill.boundingRect().right(), 400);
    EXPECT_EQ(fill.currentPosition(), QPointF(0, 100)); // closed back at its start

    for (const QSizeF empty : {QSizeF(0, 56), QSizeF(300, 0), QSizeF(-1, 10)}) {
        EXPECT_TRUE(appBarWaveFill(empty.width(), empty.height()).isEmpty());
        EXPECT_TRUE(appBarWaveLine(empty.width(), empty.height()).isEmpty());
    }
}

TEST(NauticalWavesTest, TheFooterWaveStaysInsideItsBar)
{
    for (qreal w : {320.0, 1280.0}) {
        const QRectF band = footerWaveBand(w).boundingRect();
        EXPECT_GE(band.top(), 0);
        EXPECT_LE(band.bottom(), 30);
        EXPECT_EQ(band.left(), 0);
        EXPECT_EQ(band.right(), w);
        const QPainterPath edge = footerWaveEdge(w);
        EXPECT_EQ(leadingPoints(edge, 7), leadingPoints(footerWaveBand(w), 7));
        EXPECT_EQ(edge.currentPosition(), QPointF(w, 3));
    }
}

TEST(NauticalWavesTest, AnOceanWaveCrestsAtItsHeightAndFillsToTheBottom)
{
    const QPainterPath wave = oceanWave(200, 100, 0.74, 12);
    // The wave's ends lie at 0.74 of the height: 0.74 * 100 = 74.
    EXPECT_EQ(wave.elementAt(0), QPointF(0, 74));
    EXPECT_EQ(QPointF(wave.elementAt(6)), QPointF(200, 74));
    const QRectF box = wave.boundingRect();
    EXPECT_EQ(box.bottom(), 100);
    // The box follows the curve itself, not its control points, so the crest stays short of the
    // full 12 above 74.
    EXPECT_GT(box.top(), 74 - 12);
    EXPECT_TRUE(wave.contains(QPointF(100, 99)));
    EXPECT_FALSE(wave.contains(QPointF(100, 50)));
}
