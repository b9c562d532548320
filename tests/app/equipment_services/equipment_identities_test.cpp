/*
 * Checks how the stored JSON text of equipment identities is read and changed, and how engines and
 * charter meters are given their keys. Reading is lenient: text that cannot be used counts as
 * nothing stored, and odd values fall back to a default. The keys matter because the same strings,
 * such as center or gen1, name the entries in that JSON.
 */
#include "app/core/sql_value.h"
#include "app/equipment_services/equipment_identities.h"
#include "app/equipment_services/equipment_keys.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

// Null, empty text, broken JSON and valid JSON that is not an object all read as an empty object,
// so a caller can look up members without checking the kind first.
TEST(EquipmentIdentities, UnreadableTextReadsAsAnEmptyObject)
{
    for (const SqlValue& stored :
         {SqlValue(), SqlValue(""), SqlValue("[]"), SqlValue("null"), SqlValue("{broken"), SqlValue("\"text\"")}) {
        const JsonValue identities = EquipmentIdentities::read(stored);
        EXPECT_TRUE(identities.isObject()) << stored.toText().toStdString();
        EXPECT_EQ(identities.size(), 0);
    }
    // The strict reader agrees on null and empty text, since both simply mean that nothing has
    // been stored yet.
    EXPECT_EQ(EquipmentIdentities::readStrict(SqlValue()).size(), 0);
    EXPECT_EQ(EquipmentIdentities::readStrict(SqlValue("")).size(), 0);
}

// An entry is replaced as a whole and not merged: port loses its manufacturer and serial and keeps
// only the new model. A caller that wants to keep older members has to pass them in again. The
// comparison is on the serialized text, so it covers the order too.
TEST(EquipmentIdentities, AReplacedEntryKeepsItsPlaceAndANewOneGoesLast)
{
    const JsonValue stored = EquipmentIdentities::read(
        SqlValue(R"({"port":{"manufacturer":"Volvo","serial":"1"},"tender_settings":{"tender_count":"1"}})"));
    JsonValue identities = EquipmentIdentities::withEntry(stored, QStringLiteral("port"), {{"model", "D6"}});
    identities = EquipmentIdentities::withEntry(identities, QStringLiteral("gen1"), {{"has_battery", "false"}});
    EXPECT_EQ(
        identities.serialize(),
        QByteArray(R"({"port":{"model":"D6"},"tender_settings":{"tender_count":"1"},"gen1":{"has_battery":"false"}})"));
}

TEST(EquipmentIdentities, ReadsCountsAndComponentFlagsAsTheyMayBeStored)
{
    struct Case {
        const char* settings;
        qint64 tenders;
    };
    // A count may be stored as text, with or without blanks around it, or as a whole number.
    // Words, 2.0, null and settings that are no object read as 0. No upper limit is applied:
    // 2000000000 is returned unchanged, so code that builds one unit per count must limit it
    // itself.
    const Case cases[] = {
        {R"({"tender_count":"2"})", 2},
        {R"({"tender_count":1})", 1},
        {R"({"tender_count":" 2 "})", 2},
        {R"({"tender_count":"two"})", 0},
        {R"({"tender_count":2.0})", 0},
        {R"({"tender_count":null})", 0},
        {R"({})", 0},
        {R"("2")", 0},
        {R"({"tender_count":"2000000000"})", 2000000000},
    };
    for (const Case& c : cases) {
        const JsonValue identities = JsonValue::parse(QByteArray(R"({"tender_settings":)") + c.settings
                                                      + QByteArray("}"));
        EXPECT_EQ(EquipmentIdentities::tenderCount(identities), c.tenders) << c.settings;
        // None of the cases holds an outboard_count, so it has to stay 0 whatever the tender count
        // is.
        EXPECT_EQ(EquipmentIdentities::outboardCount(identities), 0) << c.settings;
    }

    // The defaults are opposite. A generator has a battery unless false is stored, so "no", a
    // broken entry and a missing one all count as yes. An outboard part exists only if true is
    // stored, as a boolean or as the exact text, so "TRUE" counts as no.
    const JsonValue identities = JsonValue::parse(
        R"({"gen1":{"has_battery":false},"gen2":{"has_battery":"no"},"gen3":"broken",)"
        R"("outboard_1":{"has_starter":true,"has_alternator":"TRUE","has_battery":"true"}})");
    EXPECT_FALSE(EquipmentIdentities::generatorHasBattery(identities, 1));
    EXPECT_TRUE(EquipmentIdentities::generatorHasBattery(identities, 2));
    EXPECT_TRUE(EquipmentIdentities::generatorHasBattery(identities, 3));
    EXPECT_TRUE(EquipmentIdentities::generatorHasBattery(identities, 4));
    EXPECT_TRUE(EquipmentIdentities::outboardHasStarter(identities, 1));
    EXPECT_FALSE(EquipmentIdentities::outboardHasAlternator(identities, 1));
    EXPECT_TRUE(EquipmentIdentities::outboardHasBattery(identities, 1));
    EXPECT_FALSE(EquipmentIdentities::outboardHasBattery(identities, 2));
}

// The key of an engine depends on how many there are: a single one is center, a pair is port and
// starboard, and from three on center comes third, followed by engine_4 and engine_5.
TEST(EquipmentKeys, NamesEnginesByPositionAndMapsCharterMeters)
{
    auto keysOf = [](int count) {
        QStringList keys;
        for (const EngineUnit& unit : EquipmentKeys::engineUnits(count))
            keys << unit.key + QLatin1Char('/') + unit.batteryKey;
        return keys;
    };
    EXPECT_EQ(keysOf(1), QStringList({"center/battery_engine_center"}));
    EXPECT_EQ(keysOf(2), QStringList({"port/battery_engine_port", "starboard/battery_engine_starboard"}));
    EXPECT_EQ(keysOf(5),
              QStringList({"port/battery_engine_port", "starboard/battery_engine_starboard",
                           "center/battery_engine_center", "engine_4/battery_engine_4", "engine_5/battery_engine_5"}));
    // A count of zero gives the same units as three engines, not an empty list.
    EXPECT_EQ(keysOf(0), keysOf(3));
    // The center unit is called just "Engine" when it is alone, and "Center Engine" once it has
    // neighbours.
    EXPECT_EQ(EquipmentKeys::engineUnits(1).front().nameEn, QStringLiteral("Engine"));
    EXPECT_EQ(EquipmentKeys::engineUnits(3).back().nameEn, QStringLiteral("Center Engine"));

    struct Case {
        const char* meter;
        int engines;
        const char* key;
    };
    // Meter numbers follow the unit order, so engine_1 means center on a boat with one engine but
    // port on a boat with two. Generators keep their number whatever the engine count, as
    // generator_12 becomes gen12, and watermaker passes through unchanged.
    const Case cases[] = {
        {"engine_1", 1, "center"},    {"engine_1", 2, "port"},         {"engine_2", 2, "starboard"},
        {"engine_3", 3, "center"},    {"engine_4", 4, "engine_4"},     {"generator_1", 1, "gen1"},
        {"generator_12", 2, "gen12"}, {"watermaker", 1, "watermaker"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EquipmentKeys::fromCharterMeterKey(QString::fromLatin1(c.meter), c.engines),
                  QString::fromLatin1(c.key))
            << c.meter << " on " << c.engines;
}
