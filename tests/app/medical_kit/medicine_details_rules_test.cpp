/*
 * Checks the rules behind the medicine and antidote pages as plain functions, with no widgets,
 * database or assets. Codes give the kind of item, quantities give the text of the required card
 * and of the antidote rows, and dates pass between their stored, shown and picked forms. Every
 * input is written out in place, the current time included, so the tests share no state and can
 * run in any order.
 */
#include "app/medical_kit/antidote_rules.h"
#include "app/medical_kit/medicine_details_rules.h"
#include "app/medical_kit/medicine_info_sections.h"

#include <gtest/gtest.h>

using namespace pelorin;

TEST(MedicineDetailsRules, TheCodeGivesTheKindAndCategoryInAnyCase)
{
    struct Case {
        const char* code;
        MedicalItemKind kind;
        const char* category;
    };
    // Only the first letter counts, in either case: A is an antidote and Y is equipment.
    // Everything else, the empty code and X9 included, falls back to medicine.
    for (const Case& c :
         {Case{"A24", MedicalItemKind::Antidote, "antidotes"}, Case{"a3", MedicalItemKind::Antidote, "antidotes"},
          Case{"Y13", MedicalItemKind::Equipment, "medical_supplies"},
          Case{"y37", MedicalItemKind::Equipment, "medical_supplies"},
          Case{"M1", MedicalItemKind::Medicine, "medicines"}, Case{"", MedicalItemKind::Medicine, "medicines"},
          Case{"X9", MedicalItemKind::Medicine, "medicines"}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(medicalItemKind(c.code), c.kind);
        EXPECT_EQ(medicalCategoryOf(c.code), c.category);
    }
    // The information page of a lower-case equipment code is the equipment's.
    EXPECT_EQ(medicineInfoPage(Row{{"required_quantity", 1}}, "y37", "en").headline, "Medical Equipment Information");
}

TEST(MedicineDetailsRules, TheRequiredCardShowsVariantsOnlyForAnAntidoteThatHasOne)
{
    struct Case {
        const char* name;
        const char* code;
        std::optional<QString> longer;
        std::optional<QString> shorter;
        QString heading;
        bool note;
        QStringList lines;
    };
    // Both lines appear as soon as one of the two variants is set, and the missing one is shown as
    // a dash.
    const QString longLine = QString::fromUtf8("If hospital care ashore is in 2–24 hours: ");
    const QString shortLine = QStringLiteral("If hospital care ashore is in less than 2 hours: ");
    const std::vector<Case> cases{
        {"both", "A20", "100", "20", "Required quantity on board", true, {longLine + "100", shortLine + "20"}},
        {"under 2 h is a dash", "A3", "5", "-", "Required quantity on board", false, {longLine + "5", shortLine + "-"}},
        {"only 2-24 h",
         "A2",
         "5",
         std::nullopt,
         "Required quantity on board",
         false,
         {longLine + "5", shortLine + "-"}},
        {"only under 2 h",
         "a9",
         std::nullopt,
         "2",
         "Required quantity on board",
         false,
         {longLine + "-", shortLine + "2"}},
        {"antidote without variants", "A25", std::nullopt, std::nullopt, "Required quantity on board: 7", false, {}},
        {"a medicine ignores variants", "M19", "100", "20", "Required quantity on board: 7", false, {}},
    };
    // The plain quantity 7 is in the heading only when no variant lines are shown, so a card never
    // gives two competing numbers. The note needs two real variants: with 100 and 20 it is there,
    // with 5 and "-" it is not. M19 has both variants set and still shows 7, because they count
    // only for antidotes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RequiredQuantityCard card = requiredQuantityCard({1, "en", c.code, "x", 7, c.longer, c.shorter});
        EXPECT_EQ(card.heading, c.heading);
        EXPECT_EQ(card.note.has_value(), c.note);
        EXPECT_EQ(card.variantLines, c.lines);
    }
    // A required quantity of 0 is written out and not treated as missing.
    const RequiredQuantityCard greek = requiredQuantityCard({1, "el", "M1", "x", 0, std::nullopt, std::nullopt});
    EXPECT_EQ(greek.heading, QString::fromUtf8("Απαιτούμενη ποσότητα στο σκάφος: 0"));
}

TEST(MedicineDetailsRules, ExpiryDatesAreStoredAsLocalMidnightAndPickedWithinFifteenYears)
{
    EXPECT_EQ(medicineExpiryStored(QDate(2027, 3, 28)), "2027-03-28T00:00:00.000");
    EXPECT_EQ(medicineExpiryShown(QDate(2027, 3, 8)), "08/03/2027");
    struct Parse {
        SqlValue stored;
        std::optional<QDate> day;
    };
    // A date is read with or without its time part. Free text, an empty string and null all give
    // no date instead of an error.
    for (const Parse& p :
         {Parse{"2027-03-28T00:00:00.000", QDate(2027, 3, 28)}, Parse{"2027-03-28", QDate(2027, 3, 28)},
          Parse{"next spring", std::nullopt}, Parse{"", std::nullopt}, Parse{SqlValue(), std::nullopt}}) {
        SCOPED_TRACE(p.stored.toText().toStdString());
        EXPECT_EQ(medicineExpiryParsed(p.stored), p.day);
    }
    // A fixed time keeps the range stable. From 2026 it runs five years back and ten ahead, from 1
    // January 2021 to 1 January 2036, whatever the day within the year.
    const QDateTime now(QDate(2026, 12, 19), QTime(10, 0));
    struct Range {
        std::optional<QDate> current;
        QDate initial;
    };
    // Without a date the picker starts today. A stored date outside the range moves to the nearer
    // end: 2019 becomes 1 January 2021, and 2040 becomes 1 January 2036.
    for (const Range& r : {Range{std::nullopt, QDate(2026, 12, 19)}, Range{QDate(2030, 5, 1), QDate(2030, 5, 1)},
                           Range{QDate(2019, 5, 1), QDate(2021, 1, 1)}, Range{QDate(2040, 5, 1), QDate(2036, 1, 1)}}) {
        const MedicineExpiryRange range = medicineExpiryRange(r.current, now);
        EXPECT_EQ(range.first, QDate(2021, 1, 1));
        EXPECT_EQ(range.last, QDate(2036, 1, 1));
        EXPECT_EQ(range.initial, r.initial);
    }
    // Both ends belong to the range: 0 and the maximum pass, and one step beyond either fails.
    EXPECT_TRUE(medicalQuantityInRange(0));
    EXPECT_TRUE(medicalQuantityInRange(kMedicalQuantityMax));
    EXPECT_FALSE(medicalQuantityInRange(-1));
    EXPECT_FALSE(medicalQuantityInRange(kMedicalQuantityMax + 1));
}

TEST(MedicineDetailsRules, AntidoteRowsGiveTheirRequiredTextAndTheBoatsCounts)
{
    struct Case {
        Row row;
        const char* text;
    };
    // Two variants are joined as "100 / 20". In the third case the longer variant is an empty
    // string, which counts as missing, so the text falls back to the required quantity, cut from
    // 3.7 to 3, and the lone shorter variant is not shown. A null quantity reads as 0.
    for (const Case& c :
         {Case{
              Row{{"required_quantity", 100}, {"required_quantity_2_24h", "100"}, {"required_quantity_under_2h", "20"}},
              "100 / 20"},
          Case{Row{{"required_quantity", 5},
                   {"required_quantity_2_24h", "5"},
                   {"required_quantity_under_2h", SqlValue()}},
               "5"},
          Case{Row{{"required_quantity", 3.7}, {"required_quantity_2_24h", ""}, {"required_quantity_under_2h", "1"}},
               "3"},
          Case{Row{{"required_quantity", SqlValue()}}, "0"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(antidoteRequiredText(c.row), c.text);
    }
    // Rows with a null or empty code are skipped. For a repeated code the last row replaces the
    // earlier one, so A4 gives 5, cut from 5.9, and not a sum with the 2 before it. A null
    // quantity still makes an entry, with 0.
    const QHash<QString, qint64> counts = antidoteCounts(
        {Row{{"catalog_code", "A4"}, {"quantity", 2}}, Row{{"catalog_code", SqlValue()}, {"quantity", 9}},
         Row{{"catalog_code", ""}, {"quantity", 9}}, Row{{"catalog_code", "A4"}, {"quantity", 5.9}},
         Row{{"catalog_code", "A7"}, {"quantity", SqlValue()}}});
    EXPECT_EQ(counts, (QHash<QString, qint64>{{"A4", 5}, {"A7", 0}}));
}
