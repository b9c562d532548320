/*
 * Checks how EquipmentUnit turns an equipment key into a title and a kind, and how that kind then
 * decides the editor's fields, the choices offered and the summary lines. The last test covers the
 * way back, where form values are merged into the stored identity. The title and field tests share
 * kCraneOn, because how a key reads can depend on which auxiliary systems are switched on.
 */
#include "app/equipment_services/equipment_unit.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The auxiliary systems that are switched on. Without tender_crane in this list, the crane's key
// would read as a tender and get the tender's fields.
const QStringList kCraneOn = {QStringLiteral("watermaker"), QStringLiteral("tender_crane")};

TEST(EquipmentUnitTest, TitlesFollowTheKeyInBothLanguages)
{
    const struct {
        const char* key;
        const char* language;
        const char* title;
    } cases[] = {
        {"center", "el", "Μηχανή"},
        {"port", "en", "Port engine"},
        {"starboard", "el", "Δεξιά μηχανή"},
        {"engine_4", "en", "Main engine 4"},
        {"starter_port", "el", "Μίζα · Αριστερή μηχανή"},
        {"starter_port", "en", "Starter · Port engine"},
        {"alternator_gen1", "en", "Alternator · Generator 1"},
        {"battery_engine_starboard", "en", "Battery · Starboard engine"},
        {"battery_engine_4", "en", "Battery · Main engine 4"},
        {"battery_gen2", "el", "Μπαταρία · Γεννήτρια 2"},
        {"battery_outboard_1", "en", "Battery · Outboard 1"},
        {"starter_outboard_2", "en", "Starter · Outboard 2"},
        {"tender_1", "en", "Primary Tender"},
        {"tender_2", "el", "Βοηθητικό Tender"},
        // Auxiliary systems keep their English names in Greek.
        {"watermaker", "el", "Watermaker"},
        {"tender_crane", "el", "Tender Crane"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EquipmentUnit::title(QString::fromUtf8(c.key), kCraneOn, QString::fromLatin1(c.language)),
                  QString::fromUtf8(c.title))
            << c.key << " " << c.language;
    }
}

TEST(EquipmentUnitTest, EditorFieldsFollowTheKind)
{
    // Goes from key to kind to fields, as the fields depend on the kind alone. Joining them with
    // commas makes the comparison cover their order too.
    const auto fieldsOf = [](const char* key) {
        return EquipmentUnit::fields(EquipmentUnit::kind(QString::fromLatin1(key), kCraneOn)).join(QLatin1Char(','));
    };
    // The crane mixes two kinds: name, length and material as for a tender, voltage and
    // equipment_type as for the watermaker.
    EXPECT_EQ(fieldsOf("tender_crane"),
              "manufacturer,model,serial,year,name,length,material,voltage,equipment_type,notes");
    EXPECT_EQ(fieldsOf("watermaker"),
              "manufacturer,model,serial,product_number,power,year,voltage,equipment_type,notes");
    EXPECT_EQ(fieldsOf("port"),
              "manufacturer,model,serial,product_number,power,year,gearbox_manufacturer,"
              "gearbox_model,gearbox_serial,gearbox_ratio,gearbox_oil,notes");
    EXPECT_EQ(fieldsOf("gen1"),
              "manufacturer,model,serial,product_number,power,year,generator_serial,voltage,frequency,kva,notes");
    // The starter prefix decides the kind, not the gen1 after it, so kva and frequency are absent.
    EXPECT_EQ(fieldsOf("starter_gen1"), "manufacturer,model,serial,power,year,notes");
    EXPECT_EQ(fieldsOf("battery_engine_port"),
              "manufacturer,model,serial,year,battery_type,capacity_ah,voltage,cca,installation_date,notes");
    EXPECT_EQ(fieldsOf("tender_2"), "manufacturer,model,serial,year,name,length,material,notes");
    EXPECT_EQ(fieldsOf("outboard_1"),
              "manufacturer,model,serial,product_number,power,year,engine_type,fuel_type,"
              "impeller_part_number,lower_unit_oil_spec,lower_unit_oil_ml,notes");
    // With its switch off a crane key reads as a tender.
    EXPECT_EQ(EquipmentUnit::kind(QStringLiteral("tender_crane"), {}), EquipmentUnit::Kind::Tender);
    // Choices hang on the kind as well as the field name: the same fuel_type gives three for an
    // outboard and none for a main engine.
    EXPECT_EQ(EquipmentUnit::choices(EquipmentUnit::Kind::Outboard, QStringLiteral("fuel_type")).size(), 3u);
    EXPECT_TRUE(EquipmentUnit::choices(EquipmentUnit::Kind::MainEngine, QStringLiteral("fuel_type")).empty());
}

TEST(EquipmentUnitTest, SummaryShowsDashesTheGearboxOnlyForMainEnginesAndTheCompletionLine)
{
    const JsonValue none = JsonValue::object();
    // An identity without members still yields its lines, with dashes for the values. The first
    // line ends in a space, which the comparison needs.
    EXPECT_EQ(EquipmentUnit::summary(none, EquipmentUnit::Kind::MainEngine, QStringLiteral("en")),
              QStringList({"— ", "S/N: —", "Ρεβέρσα: — | S/N: —", "Complete equipment details"}));
    // A bare number in place of an object reads like an empty identity instead of failing.
    EXPECT_EQ(EquipmentUnit::summary(JsonValue(5), EquipmentUnit::Kind::Battery, QStringLiteral("el")),
              QStringList({"— ", "S/N: —", "Συμπλήρωσε τα στοιχεία"}));

    // The serial is a JSON number and must show as its digits, while the empty gearbox_serial must
    // show as a dash.
    const JsonValue filled = JsonValue::parse(
        R"({"manufacturer":"Volvo","model":"D6","serial":12345,"gearbox_model":"HS63","gearbox_serial":""})");
    EXPECT_EQ(EquipmentUnit::summary(filled, EquipmentUnit::Kind::MainEngine, QStringLiteral("en")),
              QStringList({"Volvo D6", "S/N: 12345", "Ρεβέρσα: HS63 | S/N: —"}));
    for (const auto kind : {EquipmentUnit::Kind::Generator, EquipmentUnit::Kind::StarterOrAlternator,
                            EquipmentUnit::Kind::Battery, EquipmentUnit::Kind::Tender, EquipmentUnit::Kind::Outboard,
                            EquipmentUnit::Kind::Auxiliary, EquipmentUnit::Kind::TenderAuxiliary}) {
        // The gearbox values are still in the identity here, so it is the kind alone that keeps
        // the gearbox line out.
        EXPECT_EQ(EquipmentUnit::summary(filled, kind, QStringLiteral("en")), QStringList({"Volvo D6", "S/N: 12345"}));
    }
}

TEST(EquipmentUnitTest, AnEditKeepsMembersTheFormDoesNotShowAndTrimsWhatItDoes)
{
    const JsonValue stored = JsonValue::parse(
        R"({"has_starter":"true","manufacturer":"Yamaha","kva":"9","has_battery":false,"power":40})");
    // Of the stored members, has_starter, kva and has_battery are not in the form and must survive
    // the edit; the boolean and the number come back as the texts "false" and "40". A model of
    // blanks only is kept as an empty string, not dropped.
    const EquipmentIdentities::Fields edited = EquipmentUnit::edited(
        stored, {{"manufacturer", "  Honda "}, {"model", "   "}, {"power", "40"}, {"notes", "\tfront\n"}});
    const EquipmentIdentities::Fields expected = {{"has_starter", "true"},  {"manufacturer", "Honda"}, {"kva", "9"},
                                                  {"has_battery", "false"}, {"power", "40"},           {"model", ""},
                                                  {"notes", "front"}};
    EXPECT_EQ(edited, expected);
}

} // namespace
