/*
 * Compares fillDiagonalGradient pixel by pixel with Qt's own gradient fill. Each case is painted
 * twice on fresh images of the same size, format and offset, once by each fill, and the two images
 * must be equal. The returned flag must be true in the first test and false in the second, but the
 * pixels have to match in both.
 */
#include "app/ui/diagonal_gradient.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

const QGradientStops kSea{
    {0.0, QColor::fromRgba(0xFF071A2D)}, {0.5, QColor::fromRgba(0xFF123D55)}, {1.0, QColor::fromRgba(0xFF062338)}};

// Opaque magenta is far from the blues of kSea, so a pixel left out, or one painted outside the
// region, shows up in the comparison.
const QRgb kUntouched = 0xFFFF00FF;

struct Case {
    const char* what;
    QSize image;
    QImage::Format format;
    QPoint offset;
    QRect rect;
    QRegion region;
};

// The offset is applied before fill runs, so rect and region are in moved coordinates. With an
// offset of 150, 60 on a 200 by 100 image, only the first 50 columns and 40 rows of a rect at the
// origin land on it.
QImage drawn(const Case& c, const std::function<void(QPainter&)>& fill)
{
    QImage image(c.image, c.format);
    image.fill(kUntouched);
    QPainter painter(&image);
    painter.translate(c.offset);
    fill(painter);
    return image;
}

// The same fill as Qt draws it.
void fillAsQtDoes(QPainter& painter, const Case& c, const QGradientStops& stops)
{
    // QRect::bottomRight() is the last pixel inside, so a 180 by 120 rect at the origin ends its
    // gradient at 179, 119 and not at 180, 120.
    QLinearGradient gradient(c.rect.topLeft(), c.rect.bottomRight());
    gradient.setStops(stops);
    painter.setClipRegion(c.region);
    painter.fillRect(c.rect, gradient);
}

} // namespace

TEST(DiagonalGradientTest, TheRowsWrittenAreThePixelsQtFillsTheGradientWith)
{
    const QRect window(0, 0, 1280, 720);
    const Case cases[] = {
        {"a window", {1280, 720}, QImage::Format_RGB32, {}, window, window},
        {"a translucent window", {1280, 720}, QImage::Format_ARGB32_Premultiplied, {}, window, window},
        {"a page inside its window", {1300, 760}, QImage::Format_RGB32, {13, 37}, QRect(0, 0, 1280, 720), window},
        {"a repaint behind two buttons",
         {1280, 720},
         QImage::Format_RGB32,
         {},
         window,
         QRegion(410, 380, 180, 58) + QRegion(600, 500, 230, 44)},
        {"rows longer than a run",
         {2600, 40},
         QImage::Format_RGB32,
         {},
         QRect(0, 0, 2600, 40),
         QRegion(0, 0, 2600, 40)},
        {"a small rect away from the origin",
         {300, 200},
         QImage::Format_RGB32,
         {5, 9},
         QRect(40, 30, 120, 90),
         QRegion(0, 0, 300, 200)},
        {"a region reaching past the image",
         {200, 100},
         QImage::Format_RGB32,
         {150, 60},
         QRect(0, 0, 200, 100),
         QRegion(0, 0, 200, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as the opposite of what is expected, so the check depends on the function's own
        // answer.
        bool written = false;
        const QImage ours = drawn(c, [&](QPainter& p) { written = fillDiagonalGradient(p, c.rect, kSea, c.region); });
        const QImage qts = drawn(c, [&](QPainter& p) { fillAsQtDoes(p, c, kSea); });
        EXPECT_TRUE(written);
        EXPECT_TRUE(ours == qts);
    }
}

TEST(DiagonalGradientTest, PaintersItCannotWriteStraightThroughAreFilledByQt)
{
    const Case card{"", {400, 300}, QImage::Format_RGB32, {}, QRect(0, 0, 180, 120), QRegion(0, 0, 180, 120)};
    // With a width of one, both corners have x = 2, so the gradient line runs straight down.
    const Case column{"", {8, 300}, QImage::Format_RGB32, {}, QRect(2, 0, 1, 300), QRegion(0, 0, 8, 300)};
    const struct {
        const char* what;
        const Case& c;
        std::function<void(QPainter&)> prepare;
        QGradientStops stops;
    } painters[] = {
        {"a scaled painter", card, [](QPainter& p) { p.scale(2, 2); }, kSea},
        {"half opacity", card, [](QPainter& p) { p.setOpacity(0.5); }, kSea},
        {"a see-through stop", card, [](QPainter&) {}, {{0.0, QColor(10, 20, 30, 128)}, {1.0, QColor(200, 10, 10)}}},
        {"a column one pixel wide", column, [](QPainter&) {}, kSea},
    };
    for (const auto& each : painters) {
        const Case& c = each.c;
        SCOPED_TRACE(each.what);
        bool written = true;
        // Both painters get the same preparation, after the offset and before the fill, so only
        // the fill itself can make the images differ.
        const QImage ours = drawn(c, [&](QPainter& p) {
            each.prepare(p);
            written = fillDiagonalGradient(p, c.rect, each.stops, c.region);
        });
        const QImage qts = drawn(c, [&](QPainter& p) {
            each.prepare(p);
            fillAsQtDoes(p, c, each.stops);
        });
        EXPECT_FALSE(written);
        EXPECT_TRUE(ours == qts);
    }
}
