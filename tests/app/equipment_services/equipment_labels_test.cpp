/*
 * Pins the exact wording EquipmentLabels gives for an equipment key and for its stored identity,
 * in English and Greek. The label, engine and date tests call the class directly, while the
 * summary test goes through equipmentLines, which parses a JSON identity and flattens the returned
 * lines to strings. A changed separator, emoji or letter case therefore shows up here as a failed
 * comparison.
 */
#include "app/equipment_services/equipment_labels.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Puts "[warning] " in front of a line whose flag is set, so one list comparison checks order,
// text and flag together.
QStringList equipmentLines(const QString& key, const char* identity, const char* language = "en")
{
    QStringList lines;
    for (const EquipmentSummaryLine& line :
         EquipmentLabels::equipmentSummary(key, JsonValue::parse(identity), QLatin1String(language)))
        lines << (line.warning ? QStringLiteral("[warning] ") : QString()) + line.text;
    return lines;
}

} // namespace

TEST(EquipmentLabelsTest, EveryKeyReadsAsItsLabelInBothLanguages)
{
    struct Case {
        const char* key;
        const char* english;
        const char* greek;
    };
    // The text for "generator" is the label plus whatever follows "gen", the same shape that turns
    // gen1 into GENERATOR 1.
    const Case cases[] = {
        {"starter_port", "🔌 STARTER · 🔧 PORT ENGINE", "🔌 ΜΙΖΑ · 🔧 ΑΡΙΣΤΕΡΗ ΜΗΧΑΝΗ"},
        {"alternator_outboard_2", "🔋 ALTERNATOR · OUTBOARD 2", "🔋 ΔΥΝΑΜΟ · ΕΞΩΛΕΜΒΙΑ 2"},
        {"alternator_gen1", "🔋 ALTERNATOR · ⚡ GENERATOR 1", "🔋 ΔΥΝΑΜΟ · ⚡ ΓΕΝΝΗΤΡΙΑ 1"},
        {"engine_5", "🔧 ENGINE 5", "🔧 ΜΗΧΑΝΗ 5"},
        {"center", "🔧 ENGINE", "🔧 ΜΗΧΑΝΗ"},
        {"tender_1", "PRIMARY TENDER", "ΚΥΡΙΟ TENDER"},
        {"tender_2", "SECONDARY TENDER", "ΒΟΗΘΗΤΙΚΟ TENDER"},
        {"battery_vhf", "BATTERY_VHF", "BATTERY_VHF"},
        {"generator", "⚡ GENERATOR erator", "⚡ ΓΕΝΝΗΤΡΙΑ erator"},
        {"cat_watermaker", "💧 WATERMAKER", "💧 WATERMAKER"},
        {"cat_thruster", "🚤 THRUSTER", "🚤 THRUSTER"},
        {"cat_ac", "❄\xEF\xB8\x8F A/C", "❄\xEF\xB8\x8F ΚΛΙΜΑΤΙΣΜΟΣ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(EquipmentLabels::engineLabel(QLatin1String(c.key), QStringLiteral("en")),
                  QString::fromUtf8(c.english));
        EXPECT_EQ(EquipmentLabels::engineLabel(QLatin1String(c.key), QStringLiteral("el")), QString::fromUtf8(c.greek));
    }
    // U+FE0F is invisible in print, so this names it outright instead of relying on a diff of two
    // strings that look alike.
    EXPECT_TRUE(EquipmentLabels::engineLabel(QStringLiteral("cat_ac"), QStringLiteral("en")).contains(QChar(0xFE0F)));
}

TEST(EquipmentLabelsTest, OnlyEnginesAndGeneratorsAreRealEngines)
{
    for (const char* key : {"port", "starboard", "center", "gen1", "engine_3"})
        EXPECT_TRUE(EquipmentLabels::isRealEngine(QLatin1String(key))) << key;
    for (const char* key : {"tender_1", "outboard_1", "starter_port", "alternator_gen1", "cat_ac"})
        EXPECT_FALSE(EquipmentLabels::isRealEngine(QLatin1String(key))) << key;
}

TEST(EquipmentLabelsTest, SummaryLinesFollowTheStoredIdentity)
{
    EXPECT_EQ(equipmentLines("port", R"({"manufacturer":"Volvo","model":"D6","serial":"S1","power":"330 hp"})"),
              QStringList{"Volvo D6 | S/N: S1 | 330 hp"});
    // Power alone does not count as an identity: it is not shown, and only the warning remains.
    EXPECT_EQ(equipmentLines("port", R"({"power":"330 hp"})"),
              QStringList{"[warning] ⚠ Complete equipment details · Settings"});
    // A generator gets no gearbox line even when gearbox_model is stored.
    EXPECT_EQ(equipmentLines("gen1", R"({"manufacturer":"Onan","gearbox_model":"ZF"})"),
              (QStringList{"Onan", "[warning] ⚠ Complete equipment details · Settings"}));
    EXPECT_EQ(equipmentLines("port", R"({"manufacturer":"Volvo","model":"D6","serial":"S1","gearbox_serial":"G9"})"),
              (QStringList{"Volvo D6 | S/N: S1", "Gearbox: — | S/N: G9"}));
    // The blank oil spec counts as missing and becomes a dash, but the amount beside it is still
    // shown.
    EXPECT_EQ(
        equipmentLines(
            "outboard_1",
            R"({"manufacturer":"Yamaha","model":"F40","serial":"7","lower_unit_oil_spec":" ","lower_unit_oil_ml":"450","impeller_part_number":"6H3"})"),
        (QStringList{"Yamaha F40 | S/N: 7", "Impeller · Part No.: 6H3", "Lower-unit gear oil: — · 450 ml"}));
    EXPECT_EQ(equipmentLines("port", "[]", "el"), QStringList{"[warning] ⚠ Συμπλήρωσε τα στοιχεία · Ρυθμίσεις"});
}

TEST(EquipmentLabelsTest, DatesShowAsWrittenAndOtherTextsUnchanged)
{
    EXPECT_EQ(EquipmentLabels::formatDate("2024-03-05"), "05/03/2024");
    EXPECT_EQ(EquipmentLabels::formatDate("2024-03-05T23:30:00.000"), "05/03/2024");
    // The day is taken as written, with no shift to local time: 23:30 UTC is already 6 March
    // further east.
    EXPECT_EQ(EquipmentLabels::formatDate("2024-03-05T23:30:00Z"), "05/03/2024");
    EXPECT_EQ(EquipmentLabels::formatDate(""), "");
    EXPECT_EQ(EquipmentLabels::formatDate("next spring"), "next spring");
}
