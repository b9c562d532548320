/*
 * Checks that report texts laid out by ReportTextLayout come out with the same pixels and height
 * as Qt's own word-wrapped text. The pixel tests paint one text on two equal blank pages, one with
 * QPainter::drawText and one with a layout made for the second page, then compare the whole
 * images. The other tests cover which font families ReportFonts takes for given texts and how
 * ReportTextLayouts shares its layouts, where equal addresses show that a layout was reused. The
 * fixture sets up the assets before each test body and resets AssetBundle after it, so no test
 * leans on another's bundle.
 */
#include "app/core/asset_bundle.h"
#include "app/print/report_fonts.h"
#include "app/print/report_text_layout.h"
#include "tests/app/reports/report_pdf_test.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// A 72 dpi page, so a point is a pixel as on the reports' PDF pages.
QImage pointPage()
{
    QImage page(420, 260, QImage::Format_ARGB32);
    // 2835 dots per metre times 0.0254 gives about 72 dots per inch. A font sized in points takes
    // its pixel size from the device, so both pages of a comparison need the same resolution.
    page.setDotsPerMeterX(2835);
    page.setDotsPerMeterY(2835);
    page.fill(Qt::white);
    return page;
}

// The flags hold alignment only: the wrap flag is added where drawText is called, while a layout
// wraps by the width it was built with.
struct LayoutCase {
    const char* what;
    QString text;
    QRectF area;
    int flags;
    bool bold;
    qreal points;
};

class ReportTextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { test::useRepositoryAssets(); }
    void TearDown() override { AssetBundle::resetForTesting(); }
};

TEST_F(ReportTextLayoutTest, TheTextsDecideWhetherTheFontsTakeInThePictographFaces)
{
    const QStringList everyFamily = ReportFonts().regular(10).families();
    // With a single family, the short list and the full list would be equal and the cases below
    // could not tell them apart.
    ASSERT_GT(everyFamily.size(), 1);
    const struct {
        const char* what;
        QStringList texts;
        bool pictographs;
    } cases[] = {
        {"no texts", {}, false},
        {"Latin, Greek, euro, bullet, dash",
         {QStringLiteral("Blue Wind"), QStringLiteral("Κόστος: €12.50 • —"), QStringLiteral("ΑΝΑΦΟΡΑ ΛΗΞΕΩΝ")},
         false},
        {"line breaks, tabs and blanks", {QStringLiteral("Maria\nNikos\tGeorgiou\r\n \u00A0Eleni")}, false},
        {"an anchor at the end of the last text", {QStringLiteral("Aura"), QStringLiteral("Port ⚓")}, true},
        {"a coloured circle outside the basic plane", {QStringLiteral("🟢")}, true},
        {"a stopwatch with its presentation selector", {QStringLiteral("⏱️ 1250 h")}, true},
    };
    // One pictograph in any of the texts brings in the whole family list; otherwise only the first
    // family stays. That first family is the same either way, so plain letters keep their face.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReportFonts fonts = ReportFonts::forTexts(c.texts);
        for (const QFont& font : {fonts.regular(10), fonts.bold(12)}) {
            EXPECT_EQ(font.families(), c.pictographs ? everyFamily : everyFamily.mid(0, 1));
            EXPECT_EQ(font.family(), everyFamily.first());
        }
    }
}

TEST_F(ReportTextLayoutTest, MeasuresAndPaintsEveryPixelAsThePaintersWrappedText)
{
    const ReportFonts fonts;
    const QString paragraph = QStringLiteral(
        "The impeller was changed at 1,250 engine hours and the raw-water strainer cleaned; "
        "the next service is due before the season starts, with belts and anodes checked.");
    // Each case stresses one thing that could shift a pixel: the alignment, the break positions,
    // control characters, a change of face within a line, clipping at the area, outer spaces, or a
    // null text.
    const LayoutCase cases[] = {
        {"one short line",
         QStringLiteral("Fire extinguisher"),
         {10, 10, 300, 40},
         Qt::AlignLeft | Qt::AlignTop,
         false,
         11},
        {"a wrapped paragraph", paragraph, {10, 10, 260, 200}, Qt::AlignLeft | Qt::AlignTop, false, 10},
        {"wrapped, right", paragraph, {20, 5, 230, 200}, Qt::AlignRight | Qt::AlignTop, false, 10},
        {"wrapped, centred both ways", paragraph, {5, 5, 300, 240}, Qt::AlignCenter, true, 9},
        {"right and middle",
         QStringLiteral("€1.234,50"),
         {10, 10, 120, 30},
         Qt::AlignRight | Qt::AlignVCenter,
         true,
         12},
        {"at the foot", QStringLiteral("1 / 3"), {10, 10, 200, 100}, Qt::AlignLeft | Qt::AlignBottom, false, 8},
        {"line breaks, tab and return",
         QStringLiteral("Maria\nNikos\tGeorgiou\r\nEleni"),
         {10, 10, 300, 200},
         Qt::AlignLeft | Qt::AlignTop,
         false,
         10},
        {"Greek with accents and capitals",
         QStringLiteral("Πυροσβεστήρας γέφυρας — ΛΗΞΗ ΣΕ 15 ΗΜΈΡΕΣ, έλεγχος πίεσης"),
         {10, 10, 180, 200},
         Qt::AlignLeft | Qt::AlignTop,
         false,
         11},
        {"pictographs from the fallback faces",
         QStringLiteral("🔴  Oil check ⏱️ 1250 h 📍 Alimos"),
         {10, 10, 300, 60},
         Qt::AlignLeft | Qt::AlignTop,
         false,
         11},
        {"taller than its rectangle: cut and clipped",
         paragraph,
         {10, 10, 200, 30},
         Qt::AlignLeft | Qt::AlignTop,
         false,
         10},
        {"a word wider than the rectangle",
         QStringLiteral("Supercalifragilistic-expialidocious"),
         {10, 10, 60, 60},
         Qt::AlignLeft | Qt::AlignTop,
         false,
         12},
        {"spaces at both ends, right",
         QStringLiteral("  Total  "),
         {10, 10, 150, 30},
         Qt::AlignRight | Qt::AlignTop,
         false,
         11},
        {"nothing", QString(), {10, 10, 150, 30}, Qt::AlignLeft | Qt::AlignTop, false, 11},
    };
    for (const LayoutCase& each : cases) {
        const QFont font = each.bold ? fonts.bold(each.points) : fonts.regular(each.points);
        QImage painted = pointPage();
        QImage laidOut = pointPage();
        {
            // The painter lives in its own block so that painting has ended before the image is
            // compared.
            QPainter painter(&painted);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(each.area, each.flags | Qt::TextWordWrap, each.text);
        }
        // The layout gets the font, the width and the device up front, since line breaks depend on
        // all three; the position and alignment come only with draw.
        const ReportTextLayout layout(font, each.text, each.area.width(), &laidOut);
        {
            QPainter painter(&laidOut);
            painter.setFont(font);
            painter.setPen(Qt::black);
            layout.draw(painter, each.area, each.flags);
        }
        EXPECT_TRUE(painted == laidOut) << each.what;
        // The heights must be equal to the last digit. The 1e6 high rectangle leaves room for any
        // of these texts, so the paragraph drawn into an area 30 high is still expected to report
        // its full height, not the clipped one.
        EXPECT_EQ(layout.height(),
                  QFontMetricsF(font, &laidOut)
                      .boundingRect(QRectF(0, 0, each.area.width(), 1e6), Qt::TextWordWrap, each.text)
                      .height())
            << each.what;
    }
}

TEST_F(ReportTextLayoutTest, ADocumentsLayoutsAreKeptByFontTextAndWidthAndPaintOnlyItsOwnDevice)
{
    const ReportFonts fonts;
    QImage page = pointPage();
    QImage other = pointPage();
    ReportTextLayouts layouts;
    const ReportTextLayout& first = layouts.layout(fonts.regular(10), QStringLiteral("Anchor windlass"), 200, &page);
    // The font and text are passed afresh, so getting the same address back shows that layouts are
    // found by value. The three lines after it change one part of the key at a time: weight,
    // width, then text.
    EXPECT_EQ(&layouts.layout(fonts.regular(10), QStringLiteral("Anchor windlass"), 200, &page), &first);
    EXPECT_NE(&layouts.layout(fonts.bold(10), QStringLiteral("Anchor windlass"), 200, &page), &first);
    EXPECT_NE(&layouts.layout(fonts.regular(10), QStringLiteral("Anchor windlass"), 120, &page), &first);
    EXPECT_NE(&layouts.layout(fonts.regular(10), QStringLiteral("Anchor chain"), 200, &page), &first);
    // Asking for layouts measured on the page does not open the store for it; only a Scope does,
    // and only until that Scope ends.
    EXPECT_EQ(ReportTextLayouts::open(&page), nullptr);
    {
        const ReportTextLayouts::Scope scope(layouts, &page);
        EXPECT_EQ(ReportTextLayouts::open(&page), &layouts);
        EXPECT_EQ(ReportTextLayouts::open(&other), nullptr);
    }
    EXPECT_EQ(ReportTextLayouts::open(&page), nullptr);
}

TEST_F(ReportTextLayoutTest, AnUnwrappedTextThatFitsIsPaintedFromItsOneLineAndAnyOtherIsLaidOutAnew)
{
    const ReportFonts fonts;
    const QFont font = fonts.regular(10);
    struct FitCase {
        const char* what;
        QString text;
        qreal width;
        int flags;
        // True where the request at a width must return the very object made for the unwrapped
        // text.
        bool reused;
    };
    const FitCase cases[] = {
        {"fits, left", QStringLiteral("Diesel 120,5 L"), 200, Qt::AlignLeft | Qt::AlignTop, true},
        {"fits, centred", QStringLiteral("Ποσό (€)"), 150, Qt::AlignHCenter | Qt::AlignTop, true},
        {"too narrow: wraps", QStringLiteral("Diesel at the fuel dock of the marina"), 60, Qt::AlignLeft | Qt::AlignTop,
         false},
        {"a space at the end", QStringLiteral("Diesel "), 200, Qt::AlignRight | Qt::AlignTop, false},
        {"a line break", QStringLiteral("Diesel\nPetrol"), 200, Qt::AlignLeft | Qt::AlignTop, false},
    };
    for (const FitCase& each : cases) {
        QImage painted = pointPage();
        QImage laidOut = pointPage();
        const QRectF area(12, 8, each.width, 120);
        {
            QPainter painter(&painted);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(area, each.flags | Qt::TextWordWrap, each.text);
        }
        // A new store for each case, so that no layout from an earlier one can be found.
        ReportTextLayouts layouts;
        // The unwrapped layout is asked for first, so that the request at a width has it to fall
        // back on. Swapping the two lines would leave the reuse untested.
        const ReportTextLayout& whole = layouts.layout(font, each.text, ReportTextLayouts::kUnwrapped, &laidOut);
        const ReportTextLayout& atWidth = layouts.layout(font, each.text, each.width, &laidOut);
        EXPECT_EQ(&atWidth == &whole, each.reused) << each.what;
        {
            QPainter painter(&laidOut);
            painter.setFont(font);
            painter.setPen(Qt::black);
            // A reused layout was never told the width of the area, so draw has to align it from
            // the area it is given: the centred case must land in the middle of 150, as drawText
            // puts it.
            atWidth.draw(painter, area, each.flags);
        }
        EXPECT_TRUE(painted == laidOut) << each.what;
    }
}

} // namespace
