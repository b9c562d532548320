/*
 * Checks the rules behind the medical kit lists without opening a list screen: how an expiry date
 * turns into a badge, how stored rows turn into holdings, and whether the built-in kit agrees with
 * the catalogue and with the category tiles. Most cases are tables of inputs and expected values
 * that go straight into the function under test. The fixture fixes the time zone and the asset
 * root before a test body runs, and the expiry cases depend on that because they are written in
 * local wall time.
 */
#include "app/core/asset_bundle.h"
#include "app/medical_kit/medical_kit_composition.h"
#include "app/medical_kit/medical_kit_list_rules.h"
#include "app/medical_kit/medical_nautical_category_tile.h"
#include "app/medical_kit/medical_supplies_categories_screen.h"
#include "app/medical_kit/medicines_categories_screen.h"
#include "app/store/medical_catalogue_rows.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_environment.h"

#include <QMap>
#include <QPainterPath>
#include <QSet>

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

class MedicalKitListsRulesTest : public test::TestEnvironment {
protected:
    // The base set-up runs first and the base tear-down last, so the zone and asset root are
    // changed inside the environment that the base class manages.
    void SetUp() override
    {
        TestEnvironment::SetUp();
        pinTimeZone();
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
    }
    void TearDown() override
    {
        // The asset bundle is a process-wide instance; without this reset the root set above would
        // carry over into whichever test runs next.
        AssetBundle::resetForTesting();
        TestEnvironment::TearDown();
    }
};

// Builds a wall-clock time without naming a zone, so Qt reads it in the process's local zone. Call
// it from a test body, after SetUp has pinned that zone; a static table built earlier would use
// the machine's own zone.
QDateTime athens(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

} // namespace

TEST_F(MedicalKitListsRulesTest, TheExpiryLabelCountsCalendarDaysInLocalTime)
{
    struct Case {
        const char* what;
        std::optional<QDate> expiry;
        QDateTime now;
        MedicalExpiryState state;
        const char* english;
        const char* greek;
    };
    const QDateTime noon = athens(2027, 1, 10, 12, 0);
    // The limits are tested on both sides: 10 January plus 30 days is 9 February and still Soon,
    // while 10 February is day 31 and Later. Across the March change, midnight of the 27th to
    // midnight of the 29th is 47 hours, so dividing hours by 24 would give 1 day where the
    // calendar gives 2.
    const std::vector<Case> cases{
        {"no date", std::nullopt, noon, MedicalExpiryState::NoDate, "Tap to set expiry date",
         "Πάτα για ημερομηνία λήξης"},
        {"yesterday", QDate(2027, 1, 9), noon, MedicalExpiryState::Expired, "🔴 Expired 1 days ago",
         "🔴 Έληξε πριν 1 μέρες"},
        {"yesterday, seen just after midnight", QDate(2027, 1, 9), athens(2027, 1, 10, 0, 5),
         MedicalExpiryState::Expired, "🔴 Expired 1 days ago", "🔴 Έληξε πριν 1 μέρες"},
        {"today, late", QDate(2027, 1, 10), athens(2027, 1, 10, 23, 59), MedicalExpiryState::Today, "🔴 Expires today!",
         "🔴 Λήγει σήμερα!"},
        {"tomorrow, seen at 23:30", QDate(2027, 1, 11), athens(2027, 1, 10, 23, 30), MedicalExpiryState::Soon,
         "🟡 Expires in 1 days", "🟡 Λήγει σε 1 μέρες"},
        {"30 days", QDate(2027, 2, 9), noon, MedicalExpiryState::Soon, "🟡 Expires in 30 days",
         "🟡 Λήγει σε 30 μέρες"},
        {"31 days", QDate(2027, 2, 10), noon, MedicalExpiryState::Later, "🟢 Expires in 31 days",
         "🟢 Λήγει σε 31 μέρες"},
        // Summer time starts on 28 March 2027: that day has 23 hours.
        {"across the March change", QDate(2027, 3, 29), athens(2027, 3, 27, 23, 30), MedicalExpiryState::Soon,
         "🟡 Expires in 2 days", "🟡 Λήγει σε 2 μέρες"},
        {"back across the March change", QDate(2027, 3, 27), athens(2027, 3, 28, 23, 30), MedicalExpiryState::Expired,
         "🔴 Expired 1 days ago", "🔴 Έληξε πριν 1 μέρες"},
        {"the morning after the October change", QDate(2027, 10, 31), athens(2027, 10, 31, 0, 30),
         MedicalExpiryState::Today, "🔴 Expires today!", "🔴 Λήγει σήμερα!"},
    };
    // The UTC check at the end of the loop matters most for the 00:05 case: that moment is 22:05
    // on 9 January in UTC, so counting by the UTC date would call yesterday's expiry today's.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MedicalExpiryBadge english = medicalExpiryBadge(c.expiry, c.now, "en");
        EXPECT_EQ(english.state, c.state);
        EXPECT_EQ(english.label, QString::fromUtf8(c.english));
        EXPECT_EQ(medicalExpiryBadge(c.expiry, c.now, "el").label, QString::fromUtf8(c.greek));
        // Without an expiry the date line must be empty; the prompt to set a date belongs to the
        // label alone.
        EXPECT_EQ(english.dateLine, c.expiry ? c.expiry->toString("dd/MM/yyyy") : QString());
        // A time given in another zone counts the days of its local date.
        EXPECT_EQ(medicalExpiryBadge(c.expiry, c.now.toUTC(), "en").label, english.label);
    }
}

// Five states share four palettes: the date equal to today and the one ten days ahead expect the
// same orange, so the label is what tells Today from Soon. Text, border and background are
// compared separately, so a failure names the colour that moved.
TEST_F(MedicalKitListsRulesTest, EachExpiryStateHasItsOwnColours)
{
    const QDateTime noon = athens(2027, 1, 10, 12, 0);
    struct Case {
        std::optional<QDate> expiry;
        QRgb text, border, background;
    };
    // Spelling out Case in the list is required, since a range-for cannot deduce an element type
    // from bare nested braces.
    for (const Case& c : {Case{std::nullopt, 0xFF616161, 0xFFE0E0E0, 0xFFFAFAFA},
                          Case{QDate(2027, 1, 1), 0xFFB71C1C, 0xFFEF5350, 0xFFFFEBEE},
                          Case{QDate(2027, 1, 10), 0xFFE65100, 0xFFFFA726, 0xFFFFF3E0},
                          Case{QDate(2027, 1, 20), 0xFFE65100, 0xFFFFA726, 0xFFFFF3E0},
                          Case{QDate(2028, 1, 1), 0xFF1B5E20, 0xFF66BB6A, 0xFFE8F5E9}}) {
        SCOPED_TRACE(c.expiry ? c.expiry->toString().toStdString() : "none");
        const MedicalExpiryBadge badge = medicalExpiryBadge(c.expiry, noon, "en");
        EXPECT_EQ(badge.text, c.text);
        EXPECT_EQ(badge.border, c.border);
        EXPECT_EQ(badge.background, c.background);
    }
}

// Six rows leave three holdings: the empty and the null code are dropped, and the two M1 rows
// collapse into one. The later M1 row replaces the earlier one whole rather than being merged, so
// its null expiry clears the July date.
TEST_F(MedicalKitListsRulesTest, HoldingsSkipRowsWithoutACodeAndALaterRowOfACodeWins)
{
    const Rows rows{
        Row{{"catalog_code", "M1"},
            {"quantity", 2},
            {"product_name", "Old"},
            {"expiry_date", "2027-07-15T00:00:00.000"}},
        Row{{"catalog_code", ""}, {"quantity", 9}},
        Row{{"catalog_code", SqlValue()}, {"quantity", 8}},
        Row{{"catalog_code", "M1"}, {"quantity", 3.9}, {"product_name", "Depon"}, {"expiry_date", SqlValue()}},
        Row{{"catalog_code", "M2"},
            {"quantity", SqlValue()},
            {"product_name", SqlValue()},
            {"expiry_date", "not a date"}},
        Row{{"catalog_code", "M3"}, {"expiry_date", "2027-07-15T00:00:00.000"}},
    };
    const QHash<QString, MedicalKitHolding> holdings = medicalKitHoldings(rows);
    EXPECT_EQ(holdings.size(), 3);
    // A fractional quantity is truncated, not rounded: 3.9 becomes 3.
    EXPECT_EQ(holdings.value("M1"), (MedicalKitHolding{3, "Depon", std::nullopt}));
    // A null quantity counts as 0, a null product name becomes empty text, and a date that cannot
    // be parsed is the same as no date.
    EXPECT_EQ(holdings.value("M2"), (MedicalKitHolding{0, "", std::nullopt}));
    // Columns missing from the row behave like null ones, and the time part of the stored
    // timestamp is dropped.
    EXPECT_EQ(holdings.value("M3"), (MedicalKitHolding{0, "", QDate(2027, 7, 15)}));
}

// Flattens both sides into maps from code to required count and compares them whole, so a missing
// code, an extra code or a changed count on either side fails the test.
TEST_F(MedicalKitListsRulesTest, TheCompositionHoldsTheCataloguesMedicinesAndSuppliesWithTheirRequiredCounts)
{
    QMap<QString, int> catalogue;
    for (const MedicalCatalogueSection& section : medicalCatalogueSections()) {
        // Antidotes are in the catalogue but belong to neither kit, so they stay out of the
        // expected map.
        if (QLatin1String(section.category) == QLatin1String("antidotes"))
            continue;
        for (const MedicalCatalogueRow& row : section.rows)
            catalogue.insert(QString::fromUtf8(row.code), row.requiredQuantity);
    }
    QMap<QString, int> composition;
    qsizetype items = 0;
    for (const auto* kit : {&medicinesKit(), &suppliesKit()}) {
        for (const MedicalKitCategory& category : *kit) {
            EXPECT_FALSE(category.items.empty()) << qPrintable(category.nameEn);
            for (const MedicalKitItem& item : category.items) {
                // Counts listings, while the map counts distinct codes. Both must reach 95: a code
                // listed twice would overwrite its own entry and leave the map one short.
                ++items;
                EXPECT_FALSE(item.nameEl.isEmpty() || item.nameEn.isEmpty()) << qPrintable(item.code);
                composition.insert(item.code, item.required);
            }
        }
    }
    EXPECT_EQ(medicinesKit().size(), 9u);
    EXPECT_EQ(suppliesKit().size(), 8u);
    EXPECT_EQ(items, 95);
    EXPECT_EQ(composition.size(), 95) << "a code is listed twice";
    EXPECT_EQ(composition, catalogue);
    // One item is checked literally by category index and code, because the map comparison ignores
    // names and which category an item sits in.
    const MedicalKitItem* saline = medicinesKit().at(7).item("M42");
    ASSERT_TRUE(saline);
    EXPECT_EQ(saline->nameEn, "Saline NaCl 0.9% - Dextrose 5%");
    EXPECT_EQ(saline->nameEl, QString::fromUtf8("Οροί φυσιολογικοί NaCl 0.9% - Δεξτρόζης 5%"));
}

// Tiles and kit categories are matched by position, so reordering one list without the other fails
// here. The screens rely on the same index when a tile opens its list.
TEST_F(MedicalKitListsRulesTest, TheTilesNameTheirCategoriesExceptTheGeneralSuppliesInEnglish)
{
    struct Page {
        const char* what;
        const std::vector<MedicalCategoryTileEntry>& tiles;
        const std::vector<MedicalKitCategory>& kit;
    };
    for (const Page& page : {Page{"medicines", MedicinesCategoriesScreen::medicineCategoryTiles(), medicinesKit()},
                             Page{"supplies", MedicalSuppliesCategoriesScreen::supplyCategoryTiles(), suppliesKit()}}) {
        SCOPED_TRACE(page.what);
        ASSERT_EQ(page.tiles.size(), page.kit.size());
        for (size_t i = 0; i < page.tiles.size(); ++i) {
            EXPECT_EQ(page.tiles[i].nameEl, page.kit[i].nameEl) << i;
            // The kits are compared by address, which works because Page holds references to what
            // the functions return. The skip comes after the Greek comparison, so index 5 is
            // exempt in English alone; both of its English names are pinned below the loop.
            if (&page.kit == &suppliesKit() && i == 5)
                continue;
            EXPECT_EQ(page.tiles[i].nameEn, page.kit[i].nameEn) << i;
        }
    }
    EXPECT_EQ(MedicalSuppliesCategoriesScreen::supplyCategoryTiles().at(5).nameEn, "General Medical Equipment");
    EXPECT_EQ(suppliesKit().at(5).nameEn, "General Medical Supplies");
}

// Wrapping depends on the tile's width, so each tile is resized before its lines are read.
TEST_F(MedicalKitListsRulesTest, ATileCutsItsLabelAtItsLineCountWithAnEllipsis)
{
    const QString label = QStringLiteral("Injection, Infusion and Catheterisation Equipment with a long tail of words "
                                         "that no tile has room for at all");
    struct Case {
        int maxLines;
        int width;
    };
    for (const Case& c : {Case{4, 170}, Case{3, 170}}) {
        SCOPED_TRACE(c.maxLines);
        MedicalNauticalCategoryTile tile(
            label, MedicalTileSign::Vaccines, [] {}, nullptr, c.maxLines);
        tile.resize(c.width, 168);
        const QStringList lines = tile.shownLines();
        // Stops here on a wrong count, so that last() below is not called on an empty list.
        ASSERT_EQ(lines.size(), c.maxLines);
        EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << qPrintable(lines.join('|'));
    }
    // Leaves out the line count to use the constructor's default; a short label must come back
    // whole, without an ellipsis.
    MedicalNauticalCategoryTile fits(
        QStringLiteral("Instruments"), MedicalTileSign::MedicalServices, [] {}, nullptr);
    fits.resize(300, 168);
    EXPECT_EQ(fits.shownLines(), QStringList{"Instruments"});
    // The wave spans the width and closes along the bottom.
    const QPainterPath wave = MedicalNauticalCategoryTile::wavePath(QSizeF(200, 100));
    EXPECT_EQ(wave.boundingRect().left(), 0);
    EXPECT_EQ(wave.boundingRect().right(), 200);
    EXPECT_EQ(wave.boundingRect().bottom(), 100);
    // Y grows downwards: halfway across, the point 5 above the bottom is inside the wave and the
    // point 40 above it is outside.
    EXPECT_TRUE(wave.contains(QPointF(100, 95)));
    EXPECT_FALSE(wave.contains(QPointF(100, 60)));
}
