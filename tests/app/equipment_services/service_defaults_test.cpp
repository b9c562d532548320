/*
 * Pins down the default service list that ServiceDefaults::forBoatConfig builds from a boat's
 * equipment, and how BoatEquipment::fromConfigRow reads that equipment from a configuration row.
 * The list tests fill a BoatEquipment by hand, generate the rows, and check either whole rows as
 * JSON text or just their service_key values. Position counts as much as content, so several
 * checks compare the indexes of keys. The small builders at the top keep expected rows and engine
 * counts short.
 */
#include "app/core/errors.h"
#include "app/core/json_value.h"
#include "app/equipment_services/service_defaults.h"
#include "tests/support/qt_printers.h"

#include <QElapsedTimer>
#include <algorithm>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Comparing rows as JSON text shows a mismatch in any column in one readable message, and keeps
// types apart: 12 and "12" serialize differently.
std::string serviceRowText(const Row& row)
{
    return JsonValue::fromRow(row).serialize().toStdString();
}

// Yields one key per row in row order, so an index in this list is also the index of the row, and
// its size is the number of rows.
QStringList serviceKeys(const Rows& rows)
{
    QStringList keys;
    for (const Row& row : rows)
        keys << row.value(QStringLiteral("service_key")).toText();
    return keys;
}

// engineKey and hours are SqlValue because some expected rows need null there: a VHF battery
// belongs to no engine, and its check has no hours interval.
Row serviceRow(const char* key, const char* category, SqlValue engineKey, const char* el, const char* en,
               SqlValue hours, SqlValue months)
{
    return Row{{QStringLiteral("service_key"), key},
               {QStringLiteral("category"), category},
               {QStringLiteral("engine_key"), engineKey},
               {QStringLiteral("name_el"), el},
               {QStringLiteral("name_en"), en},
               {QStringLiteral("interval_hours"), hours},
               {QStringLiteral("interval_months"), months}};
}

// Sets the engine count alone. The other fields keep their defaults, which add no generator,
// tender, outboard or optional system, as the twenty-row list below shows.
BoatEquipment engines(qint64 count)
{
    BoatEquipment equipment;
    equipment.engineCount = count;
    return equipment;
}

} // namespace

// Twenty is six engine rows, six battery rows, four starter rows and four alternator rows. Order,
// both names and both intervals are compared, so a change to one of these defaults has to be made
// here as well.
TEST(ServiceDefaults, OneEngineBoatWithoutExtrasGetsExactlyTheTwentyDefaultRowsInOrder)
{
    const SqlValue none;
    // A single engine is the unit center in its keys, while its names just say Engine. Battery
    // rows keep engine_key null even where the key names the engine, as in
    // battery_engine_center_check; starter and alternator rows do carry the unit.
    const Rows expected = {
        serviceRow("engine_general_yearly_center", "engine", "center", "Γενικό Service Μηχανή",
                   "General Service Engine", none, 12),
        serviceRow("engine_oil_center", "engine", "center", "Λάδια Μηχανή", "Engine Oil Engine", 200, 12),
        serviceRow("engine_oil_filter_center", "engine", "center", "Φίλτρα Λαδιού Μηχανή", "Oil Filter Engine", 200,
                   12),
        serviceRow("engine_fuel_filter_center", "engine", "center", "Φίλτρα Καυσίμου Μηχανή", "Fuel Filter Engine", 400,
                   24),
        serviceRow("engine_air_filter_center", "engine", "center", "Φίλτρα Αέρα Μηχανή", "Air Filter Engine", 400, 24),
        serviceRow("engine_impeller_center", "engine", "center", "Impeller Μηχανή", "Impeller Engine", 500, 24),
        serviceRow("battery_vhf_check", "battery", none, "Έλεγχος Μπαταρία VHF", "VHF Battery Check", none, 6),
        serviceRow("battery_vhf_replace", "battery", none, "Αξιολόγηση Αντικατάστασης Μπαταρία VHF",
                   "VHF Battery Replacement Review", none, 60),
        serviceRow("battery_engine_center_check", "battery", none, "Έλεγχος Μπαταρία Μηχανής", "Engine Battery Check",
                   none, 6),
        serviceRow("battery_engine_center_replace", "battery", none, "Αξιολόγηση Αντικατάστασης Μπαταρία Μηχανής",
                   "Engine Battery Replacement Review", none, 60),
        serviceRow("battery_house_check", "battery", none, "Έλεγχος Μπαταρίες Service / House",
                   "Service / House Batteries Check", none, 6),
        serviceRow("battery_house_replace", "battery", none, "Αξιολόγηση Αντικατάστασης Μπαταρίες Service / House",
                   "Service / House Batteries Replacement Review", none, 60),
        serviceRow("starter_center_check", "starter", "center", "Έλεγχος Μίζας", "Starter Check", none, 12),
        serviceRow("starter_center_brushes", "starter", "center", "Ψήκτρες Μίζας", "Starter Brushes", none, 24),
        serviceRow("starter_center_connections", "starter", "center", "Καθαρισμός Επαφών", "Contact Cleaning", none,
                   12),
        serviceRow("starter_center_technical", "starter", "center", "Αναλυτικός έλεγχος από τεχνικό",
                   "Detailed Technical Inspection", none, 36),
        serviceRow("alternator_center_belt", "alternator", "center", "Ιμάντας Δυναμό", "Alternator Belt", none, 12),
        serviceRow("alternator_center_check", "alternator", "center", "Έλεγχος Δυναμό", "Alternator Check", none, 12),
        serviceRow("alternator_center_bearings", "alternator", "center", "Έλεγχος Ρουλεμάν", "Bearing Check", none, 24),
        serviceRow("alternator_center_technical", "alternator", "center", "Αναλυτικός έλεγχος από τεχνικό",
                   "Detailed Technical Inspection", none, 36),
    };
    const Rows rows = ServiceDefaults::forBoatConfig(engines(1));
    // Fatal on purpose: the loop indexes expected with positions taken from rows and would read
    // past its end if rows were longer.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(serviceRowText(rows[i]), serviceRowText(expected[i])) << "row " << i;
}

// The unit names depend on the count: two engines are port and starboard without a center, three
// include a center, and the fourth and fifth are numbered as engine_4 and engine_5.
TEST(ServiceDefaults, EngineUnitsFollowTheEngineCount)
{
    const QStringList two = serviceKeys(ServiceDefaults::forBoatConfig(engines(2)));
    // Joining the keys into one string lets a single search show that no key mentions center.
    EXPECT_FALSE(two.join(' ').contains(QStringLiteral("center")));
    EXPECT_TRUE(two.contains(QStringLiteral("engine_oil_port")));
    EXPECT_TRUE(two.contains(QStringLiteral("battery_engine_starboard_check")));

    const Rows three = ServiceDefaults::forBoatConfig(engines(3));
    // Searches the rows instead of the key list because the name of the matching row is checked
    // next.
    const auto centerOil = std::find_if(three.begin(), three.end(), [](const Row& row) {
        return row.value(QStringLiteral("service_key")).toText() == QLatin1String("engine_oil_center");
    });
    // Ends the test here if nothing matched, since the end iterator must not be dereferenced.
    ASSERT_NE(centerOil, three.end());
    // The key is the same as on a one-engine boat, but the name is not: "Engine Oil Engine" there,
    // "Engine Oil Center Engine" here, where the engines have to be told apart.
    EXPECT_EQ(centerOil->value(QStringLiteral("name_en")).toText(), QStringLiteral("Engine Oil Center Engine"));
    EXPECT_TRUE(serviceKeys(three).contains(QStringLiteral("battery_engine_center_check")));
    const auto centerBattery = std::find_if(three.begin(), three.end(), [](const Row& row) {
        return row.value(QStringLiteral("service_key")).toText() == QLatin1String("battery_engine_center_check");
    });
    EXPECT_EQ(centerBattery->value(QStringLiteral("name_en")).toText(), QStringLiteral("Center Engine Battery Check"));

    const QStringList five = serviceKeys(ServiceDefaults::forBoatConfig(engines(5)));
    // The unit engine_4 is inserted whole, so an engine service reads engine_impeller_ plus
    // engine_4, while a battery service reads battery_ plus engine_4 plus _check.
    for (const char* key : {"engine_impeller_engine_4", "engine_impeller_engine_5", "battery_engine_4_check",
                            "battery_engine_5_replace", "starter_engine_5_check", "alternator_engine_4_belt"})
        EXPECT_TRUE(five.contains(QString::fromLatin1(key))) << key;
}

// Counts are clamped at both ends before rows are made: a huge count gives the same keys as five
// engines and two of everything else, and a negative one the same as the smallest boat.
TEST(ServiceDefaults, CountsBeyondWhatTheScreenOffersAreBoundedAndReturnAtOnce)
{
    BoatEquipment huge;
    // Two billion still fits a signed 32-bit integer, so the count arrives as a large positive
    // number and has not already wrapped to a negative one.
    huge.engineCount = 2'000'000'000;
    huge.generatorCount = 2'000'000'000;
    huge.tenderCount = 2'000'000'000;
    huge.outboardCount = 2'000'000'000;
    QElapsedTimer timer;
    timer.start();
    const Rows rows = ServiceDefaults::forBoatConfig(huge);
    // The limit is in milliseconds. A loop that ran once per requested unit would take far longer
    // than this second, so the clamp has to come before the loops.
    EXPECT_LT(timer.elapsed(), 1000);

    BoatEquipment largest;
    largest.engineCount = 5;
    largest.generatorCount = 2;
    largest.tenderCount = 2;
    largest.outboardCount = 2;
    EXPECT_EQ(serviceKeys(rows), serviceKeys(ServiceDefaults::forBoatConfig(largest)));

    // Below the range: no negative loop bounds, and a boat always has an engine.
    BoatEquipment negative;
    // The engine count of -3 is raised to 1 and the other two counts to 0, which leaves the plain
    // one-engine list.
    negative.engineCount = -3;
    negative.generatorCount = -1;
    negative.tenderCount = -7;
    EXPECT_EQ(serviceKeys(ServiceDefaults::forBoatConfig(negative)),
              serviceKeys(ServiceDefaults::forBoatConfig(engines(1))));
}

// Parts of a generator or outboard are decided per unit by callbacks that take the unit's number,
// counted from 1. Different answers for units 1 and 2 show that each unit is asked about
// separately.
TEST(ServiceDefaults, GeneratorAndOutboardComponentsFollowTheirQuestions)
{
    BoatEquipment equipment;
    equipment.generatorCount = 2;
    equipment.outboardCount = 2;
    equipment.tenderCount = 1;
    equipment.generatorHasBattery = [](int n) { return n == 1; };
    equipment.outboardHasStarter = [](int n) { return n == 2; };
    equipment.outboardHasAlternator = [](int) { return false; };
    equipment.outboardHasBattery = [](int n) { return n == 2; };
    const QStringList keys = serviceKeys(ServiceDefaults::forBoatConfig(equipment));

    EXPECT_TRUE(keys.contains(QStringLiteral("battery_gen1_check")));
    EXPECT_FALSE(keys.contains(QStringLiteral("battery_gen2_check")));
    // Outboard 1 has no starter, alternator or battery by the answers above, yet its impeller row
    // is there: that service does not depend on a question.
    EXPECT_TRUE(keys.contains(QStringLiteral("outboard_impeller_1")));
    EXPECT_FALSE(keys.contains(QStringLiteral("starter_outboard_1_check")));
    EXPECT_TRUE(keys.contains(QStringLiteral("starter_outboard_2_check")));
    EXPECT_FALSE(keys.contains(QStringLiteral("alternator_outboard_2_check")));
    EXPECT_FALSE(keys.contains(QStringLiteral("battery_outboard_1_check")));

    // Generator starters follow their generator directly; engine starters come after the
    // batteries; outboard batteries come right after the house battery.
    EXPECT_EQ(keys.indexOf(QStringLiteral("starter_gen1_check")),
              keys.indexOf(QStringLiteral("gen_air_filter_gen1")) + 1);
    // Generator 2 has no battery but still gets alternator rows, and they close the generator
    // block. If both keys were missing, the left side would be -1 and the right side 0, so the
    // check would still fail.
    EXPECT_EQ(keys.indexOf(QStringLiteral("tender_tube_repair_1")),
              keys.indexOf(QStringLiteral("alternator_gen2_technical")) + 1);
    EXPECT_EQ(keys.indexOf(QStringLiteral("battery_outboard_2_check")),
              keys.indexOf(QStringLiteral("battery_house_replace")) + 1);
    EXPECT_GT(keys.indexOf(QStringLiteral("starter_center_check")),
              keys.indexOf(QStringLiteral("battery_outboard_2_replace")));
}

// Switches every optional system on for a one-engine boat and checks where each group starts, plus
// the total number of rows.
TEST(ServiceDefaults, AuxiliarySystemsComeInScheduleOrder)
{
    BoatEquipment equipment;
    // Relies on the flags being numbered without gaps from 0 up to Count.
    for (int i = 0; i < EquipmentFlags::Count; ++i)
        equipment.flags.set(EquipmentFlags::Flag(i), true);
    const Rows rows = ServiceDefaults::forBoatConfig(equipment);
    const QStringList keys = serviceKeys(rows);

    const QStringList firstOfEach = {"engine_general_yearly_center",
                                     "watermaker_prefilter",
                                     "ac_filter",
                                     "bow_check",
                                     "stern_check",
                                     "battery_vhf_check",
                                     "battery_bow_thruster_check",
                                     "battery_stern_thruster_check",
                                     "battery_house_check",
                                     "anchor_windlass_oil",
                                     "starter_center_check",
                                     "alternator_center_belt",
                                     "hydraulic_gangway_operation",
                                     "hydraulic_platform_operation",
                                     "tender_crane_operation",
                                     "tender_davits_operation",
                                     "hydraulic_power_unit_oil_level",
                                     "hydraulic_steering_operation",
                                     "trim_tabs_operation",
                                     "stabilizers_operation",
                                     "hydraulic_windlasses_operation",
                                     "powered_winches_operation",
                                     "tender_garage_door_operation",
                                     "folding_balconies_operation"};
    // indexOf gives -1 for a missing key. Starting at -1 therefore accepts a first key at index 0
    // but fails for a missing one, because -1 is not greater than -1.
    qsizetype previous = -1;
    for (const QString& key : firstOfEach) {
        const qsizetype at = keys.indexOf(key);
        EXPECT_GT(at, previous) << key.toStdString();
        previous = at;
    }
    // The power unit has its own three rows, not the system triple.
    EXPECT_FALSE(keys.contains(QStringLiteral("hydraulic_power_unit_operation")));
    // The distance of 3 is the power unit's own rows: the oil level row and two more before
    // steering begins.
    EXPECT_EQ(keys.indexOf(QStringLiteral("hydraulic_steering_operation")),
              keys.indexOf(QStringLiteral("hydraulic_power_unit_oil_level")) + 3);
    const Row& hoses = rows[size_t(keys.indexOf(QStringLiteral("trim_tabs_hoses")))];
    EXPECT_EQ(hoses.value(QStringLiteral("name_el")).toText(),
              QStringLiteral("Έλεγχος Σωλήνων, Συνδέσεων & Κυλίνδρων — Υδραυλικά Πτερύγια Διαγωγής"));
    EXPECT_EQ(hoses.value(QStringLiteral("interval_months")), SqlValue(12));
    EXPECT_TRUE(hoses.value(QStringLiteral("engine_key")).isNull());
    // The sum is 76: the 20 rows of the plain boat, 11 systems with three rows each, the power
    // unit's 3, and 20 for the remaining systems and the thruster batteries.
    EXPECT_EQ(keys.size(), 20 + 4 + 4 + 2 + 2 + 4 + 4 + 11 * 3 + 3);
}

TEST(BoatEquipment, ReadsAConfigurationRowTheWayTheDefaultsNeedIt)
{
    // A null engine count has to become one engine. The three has_ columns hold the integer 1, the
    // integer 2 and the text "1" to show which of them switches a flag on.
    Row config{{QStringLiteral("engine_count"), SqlValue()}, {QStringLiteral("generator_count"), 1},
               {QStringLiteral("has_watermaker"), 1},        {QStringLiteral("has_bow_thruster"), 2},
               {QStringLiteral("has_stern_thruster"), "1"},  {QStringLiteral("equipment_identities"), "{}"}};
    BoatEquipment equipment = BoatEquipment::fromConfigRow(config);
    EXPECT_EQ(equipment.engineCount, 1);
    EXPECT_EQ(equipment.generatorCount, 1);
    EXPECT_TRUE(equipment.flags.has(EquipmentFlags::Watermaker));
    EXPECT_FALSE(equipment.flags.has(EquipmentFlags::BowThruster)); // only the integer 1 counts
    EXPECT_FALSE(equipment.flags.has(EquipmentFlags::SternThruster));
    // With no answers stored, the defaults differ: a generator is taken to have a battery, an
    // outboard to have no battery, starter or alternator.
    EXPECT_TRUE(equipment.generatorHasBattery(1));
    EXPECT_FALSE(equipment.outboardHasBattery(1));
    EXPECT_FALSE(equipment.outboardHasStarter(1));
    EXPECT_FALSE(equipment.outboardHasAlternator(1));

    // The identities JSON stores counts and yes/no answers as text, so "2" must be read as a
    // number and "false" as a boolean. Units are looked up as gen1 and outboard_1.
    config.set(QStringLiteral("equipment_identities"),
               R"({"tender_settings":{"tender_count":"2","outboard_count":"1"},"gen1":{"has_battery":"false"},)"
               R"("outboard_1":{"has_starter":"true","has_battery":"false"}})");
    equipment = BoatEquipment::fromConfigRow(config);
    EXPECT_EQ(equipment.tenderCount, 2);
    EXPECT_EQ(equipment.outboardCount, 1);
    EXPECT_FALSE(equipment.generatorHasBattery(1));
    // Generator 2 has no entry, so it falls back to the default yes; the answer for gen1 does not
    // spread to it.
    EXPECT_TRUE(equipment.generatorHasBattery(2));
    EXPECT_TRUE(equipment.outboardHasStarter(1));
    EXPECT_FALSE(equipment.outboardHasBattery(1));

    // The first two are valid JSON but not objects, the third is not JSON at all. Each must throw,
    // unlike the empty object above, so damaged text does not pass for a boat without answers.
    for (const char* broken : {"[]", "null", "{broken"}) {
        config.set(QStringLiteral("equipment_identities"), broken);
        EXPECT_THROW(BoatEquipment::fromConfigRow(config), FormatError) << broken;
    }
}
