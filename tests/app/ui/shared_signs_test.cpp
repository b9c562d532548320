/*
 * Draws each catalogue sign and each nautical icon into pixmaps and counts their pixels, to prove
 * that a sign is neither too faint nor too solid and keeps to the pen's colour. The catalogue
 * table feeds three of the tests: the pixel check, a check that a sign hands the painter back
 * unchanged, and an optional contact sheet saved as PNG. Pixel counts go from inkOf() to
 * expectLegible(), which scales its limits with the size and pixel ratio.
 */
#include "app/ui/app_theme.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

struct CatalogueSign {
    const char* name;
    // A plain function pointer, so an entry is either a draw function or a lambda without
    // captures.
    void (*draw)(QPainter&);
};

// Draw functions that need more than a painter are wrapped in lambdas that fix the extra argument.
// The names turn up in failure messages and as labels on the contact sheet.
const CatalogueSign kCatalogue[] = {
    {"add", drawAddSign},
    {"delete", drawDeleteSign},
    {"edit", drawEditSign},
    {"search", drawSearchSign},
    {"close", drawCloseSign},
    {"chevron up", [](QPainter& p) { drawChevronSign(p, Qt::UpArrow); }},
    {"chevron down", [](QPainter& p) { drawChevronSign(p, Qt::DownArrow); }},
    {"chevron left", [](QPainter& p) { drawChevronSign(p, Qt::LeftArrow); }},
    {"chevron right", [](QPainter& p) { drawChevronSign(p, Qt::RightArrow); }},
    {"save", drawSaveSign},
    {"refresh", drawRefreshSign},
    {"history", drawHistorySign},
    {"swap arrows", drawSwapArrowsSign},
    {"open in new", drawOpenInNewSign},
    {"link", [](QPainter& p) { drawLinkSign(p, false); }},
    {"broken link", [](QPainter& p) { drawLinkSign(p, true); }},
    {"more dots", [](QPainter& p) { drawMoreDotsSign(p, p.pen().color()); }},
    {"info", drawInfoSign},
    {"warning", drawWarningSign},
    {"check circle", drawCheckCircleOutlineSign},
    {"crossed circle", drawCrossedCircleSign},
    {"calendar", drawCalendarSign},
    {"clock", drawClockSign},
    {"gear", drawGearSign},
    {"inventory box", drawInventoryBoxSign},
    {"receipt", drawReceiptSign},
    {"envelope", drawEnvelopeSign},
    {"document", drawDocumentSign},
    {"clipboard", drawClipboardSign},
    {"calculator", drawCalculatorSign},
    {"briefcase", drawBriefcaseSign},
    {"shield", drawShieldSign},
    {"verified shield", drawVerifiedShieldSign},
    {"map pin", drawMapPinSign},
    {"crosshair", drawCrosshairSign},
    {"globe", drawGlobeSign},
    {"tune", drawTuneSign},
    {"rising trend", drawRisingTrendSign},
    {"drop", drawDropSign},
    {"speech bubbles", drawSpeechBubblesSign},
    {"radio", drawRadioSign},
    {"medical case", drawMedicalCaseSign},
    {"fuel pump", drawFuelPumpSign},
    {"sailboat", drawSailboatSign},
    {"car", drawCarSign},
    {"person", drawPersonSign},
    {"group", drawGroupSign},
    {"bank", drawBankSign},
    {"office", drawOfficeSign},
    {"business", drawBusinessSign},
};

constexpr int kSizes[] = {16, 24, 32};

// The colours a sign is drawn in on the light and the dark theme's surfaces.
QList<QColor> themeInks()
{
    return {AppTheme::light().scheme.onSurface, AppTheme::dark().scheme.onSurface};
}

struct Ink {
    int painted = 0; // pixels with any coverage
    int offColour = 0; // well covered pixels of another colour than the ink
};

Ink inkOf(const QPixmap& pixmap, const QColor& colour)
{
    // This format stores colour not multiplied by alpha, so a half-covered edge pixel can be
    // compared with the ink directly.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 0)
                continue;
            ++ink.painted;
            // Each channel may be off by up to 8, which leaves room for rounding in blending; a
            // difference of 9 in one channel is another colour.
            const bool near = qAbs(pixel.red() - colour.red()) <= 8 && qAbs(pixel.green() - colour.green()) <= 8
                && qAbs(pixel.blue() - colour.blue()) <= 8;
            // Colour recovered from faint pixels is coarse, so pixels with alpha 160 or less count
            // as painted but are not judged by colour.
            if (pixel.alpha() > 160 && !near)
                ++ink.offColour;
        }
    }
    return ink;
}

// A sign that draws next to nothing vanishes at the small sizes; one that fills most of its
// square is a blot, not a sign.
void expectLegible(const Ink& ink, int size, qreal ratio, const std::string& what)
{
    // The area is in device pixels. Size 16 at ratio 1 gives 256, so 13 to 203 painted pixels
    // pass; at ratio 2 it gives 1024, so 52 to 818 pass.
    const int area = int(size * size * ratio * ratio);
    EXPECT_GT(ink.painted, area / 20) << what;
    EXPECT_LT(ink.painted, area * 4 / 5) << what;
    EXPECT_EQ(ink.offColour, 0) << what;
}

} // namespace

TEST(SharedSignsTest, EverySignOfTheCatalogueDrawsInItsInkAtEverySizeInBothThemes)
{
    for (const CatalogueSign& sign : kCatalogue) {
        for (const QColor& colour : themeInks()) {
            for (const int size : kSizes) {
                for (const qreal ratio : {1.0, 2.0}) {
                    const QPixmap pixmap = gridSignPixmap(size, ratio, [&](QPainter& p) {
                        // The signs take colour and stroke from the painter, so pen and brush are
                        // set before each draw.
                        p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                        p.setBrush(Qt::NoBrush);
                        sign.draw(p);
                    });
                    expectLegible(inkOf(pixmap, colour), size, ratio,
                                  std::string(sign.name) + " at " + std::to_string(size) + " px, ratio "
                                      + std::to_string(ratio) + ", " + colour.name().toStdString());
                }
            }
        }
    }
}

TEST(SharedSignsTest, ASignLeavesThePainterAsItFoundIt)
{
    // A set draws several signs with one prepared painter: a fill or pen left behind would
    // change the next one.
    QPixmap canvas(48, 48);
    // A new pixmap has undefined content, and it must not be filled while a painter is open on it,
    // so this comes before the painter.
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    // Colour and width differ from a painter's default pen, so a sign that put back the default
    // instead of this pen would be noticed.
    const QPen pen(QColor(20, 40, 60), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    for (const CatalogueSign& sign : kCatalogue) {
        sign.draw(p);
        // The painter is shared by the whole loop and not repaired after a failure, so when
        // several names are reported the first one is the sign that left something behind.
        EXPECT_EQ(p.pen(), pen) << sign.name;
        EXPECT_EQ(p.brush().style(), Qt::NoBrush) << sign.name;
        EXPECT_EQ(p.transform(), QTransform()) << sign.name;
        EXPECT_EQ(p.compositionMode(), QPainter::CompositionMode_SourceOver) << sign.name;
    }
}

TEST(SharedSignsTest, EveryNauticalSignDrawsInItsInkAtEverySizeInBothThemes)
{
    // The loop walks the raw enum values, so Sailing and Delete must stay the first and last
    // enumerators, with no gaps between them.
    for (int value = int(NauticalIcon::Sailing); value <= int(NauticalIcon::Delete); ++value) {
        const auto icon = NauticalIcon(value);
        for (const QColor& colour : themeInks()) {
            for (const int size : kSizes) {
                const QPixmap pixmap = nauticalPixmap(icon, size, colour, 2.0);
                // The pixel limits below assume size times 2 on each side, for example 48 x 48 for
                // size 24, so a wrong size ends the test here.
                ASSERT_EQ(pixmap.size(), QSize(size, size) * 2);
                expectLegible(inkOf(pixmap, colour), size, 2.0,
                              "nautical sign " + std::to_string(value) + " at " + std::to_string(size) + " px, "
                                  + colour.name().toStdString());
            }
        }
        EXPECT_FALSE(nauticalIcon(icon, 24, themeInks().first()).isNull()) << value;
    }
}

// Renders the catalogue on both themes' surfaces when PELORIN_SHOTS_DIR names a folder.
TEST(SharedSignsTest, RendersTheCatalogueForALook)
{
    const QString shots = qEnvironmentVariable("PELORIN_SHOTS_DIR");
    if (shots.isEmpty())
        GTEST_SKIP() << "PELORIN_SHOTS_DIR names the folder for the renders";
    constexpr int kColumns = 5;
    constexpr int kCellWidth = 250;
    constexpr int kCellHeight = 44;
    // Rounds up so that a last, partly filled row gets its space: 50 entries give (50 + 4) / 5 =
    // 10 rows, 51 would give 11.
    const int rows = (int(std::size(kCatalogue)) + kColumns - 1) / kColumns;
    for (const bool dark : {false, true}) {
        const AppTheme theme = dark ? AppTheme::dark() : AppTheme::light();
        QImage sheet(kColumns * kCellWidth, rows * kCellHeight, QImage::Format_ARGB32);
        sheet.fill(theme.scheme.surface);
        QPainter p(&sheet);
        p.setPen(theme.scheme.onSurface);
        for (int i = 0; i < int(std::size(kCatalogue)); ++i) {
            // Entries run left to right, then down: entry 7 is in column 2 of row 1, so its cell
            // starts at (500, 44).
            const QPoint cell((i % kColumns) * kCellWidth, (i / kColumns) * kCellHeight);
            int x = cell.x() + 6;
            for (const int size : kSizes) {
                const QPixmap sign = gridSignPixmap(size, 1.0, [&](QPainter& painter) {
                    painter.setPen(QPen(theme.scheme.onSurface, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                    kCatalogue[i].draw(painter);
                });
                // Centred in the row: the 16 px sign sits 14 px below the cell's top, the 32 px
                // one 6 px.
                p.drawPixmap(x, cell.y() + (kCellHeight - size) / 2, sign);
                x += size + 6;
            }
            // After the three signs x is 96 px into the cell (6 + 22 + 30 + 38), so the label
            // starts at 100 and has the remaining 150 px.
            p.drawText(QRect(x + 4, cell.y(), kCellWidth - (x - cell.x()) - 4, kCellHeight), Qt::AlignVCenter,
                       QString::fromLatin1(kCatalogue[i].name));
        }
        p.end();
        // Saving does not create the folder, so a missing one fails the test. Both values go
        // through one arg() call, so a percent sign in the folder's path is not taken for a
        // placeholder.
        EXPECT_TRUE(sheet.save(QStringLiteral("%1/shared_signs_%2.png").arg(shots, dark ? "dark" : "light")));
    }
}
