/*
 * Checks how planned services are keyed, filtered and laid out on the services screen. Rows built
 * in memory become PlannedService records, pass the visibility check against a boat's equipment
 * identities, are collected into groups, and the groups are arranged under parents and sections.
 * The last tests ask for sections, parents and labels by key alone. Most tests are tables of
 * cases, so a new rule usually needs just another row.
 */
#include "app/core/records_from_rows.h"
#include "app/equipment_services/equipment_identities.h"
#include "app/equipment_services/service_grouping.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Without an engine key the column is still there, holding a default SqlValue; some cases below
// rely on that to test a service tied to no engine.
Row service(const char* serviceKey, const char* category, SqlValue engineKey = SqlValue())
{
    return Row{{"service_key", serviceKey}, {"category", category}, {"engine_key", engineKey}};
}

// Goes through the reader for a stored value, so the tests see identities in the form that reader
// gives them.
JsonValue identities(const char* json)
{
    return EquipmentIdentities::read(SqlValue(QString::fromUtf8(json)));
}

// The categories handed to isVisible. "engine" is not among them, and the visibility test expects
// an oil change of that category to stay hidden.
const QStringList serviceTab{"tender",  "outboard",   "watermaker", "ac",        "thruster", "anchor_windlass",
                             "starter", "alternator", "battery",    "hydraulic", "custom"};

// "section: parent[group group] parent[group]; section: ..." for one readable comparison.
QString layout(const std::vector<Row>& rows, const JsonValue& ids)
{
    // Filtering comes before grouping, so a hidden service adds neither a group nor a count. In
    // the outboard battery case below, the row for outboard_2 is dropped here and its parent shows
    // just outboard_2(0).
    std::vector<PlannedService> visible;
    for (const PlannedService& planned : recordsFromRows<PlannedService>(rows))
        if (ServiceGrouping::isVisible(planned, serviceTab, ids))
            visible.push_back(planned);
    QStringList sections;
    // Each level is written in the order the grouping returns it, so a comparison of the text
    // checks order as well as content.
    for (const ServiceSection& section : ServiceGrouping::sections(ServiceGrouping::groups(visible, ids, true))) {
        QStringList parents;
        for (const ServiceParent& parent : section.parents) {
            QStringList groups;
            for (const ServiceGroup& group : parent.groups)
                groups << group.key + "(" + QString::number(group.services.size()) + ")";
            parents << parent.key + "[" + groups.join(' ') + "]";
        }
        // The number after the section key is the section's own count, which can be compared with
        // the group sizes in parentheses: "main_engines 2: port[port(1) starter_port(1)]".
        sections << section.key + " " + QString::number(section.serviceCount) + ": " + parents.join(' ');
    }
    return sections.join("; ");
}

} // namespace

TEST(ServiceGroupingTest, GroupKeysOfServiceRows)
{
    struct Case {
        Row row;
        const char* key;
    };
    // Hydraulic and battery keys come out of the service key, so stabilizers_hoses and
    // stabilizers_fins share one group. Starters and alternators join category and engine key, as
    // in starter_port. Other services take the engine key itself, or "cat_" and the category when
    // there is none. The last row has neither a category nor an engine key column and lands in
    // cat_custom.
    const Case cases[] = {
        {service("stabilizers_hoses", "hydraulic"), "stabilizers"},
        {service("stabilizers_fins", "hydraulic"), "stabilizers"},
        {service("hydraulic_power_unit_oil_change", "hydraulic"), "hydraulic_power_unit"},
        {service("tender_garage_door_operation", "hydraulic"), "tender_garage_door"},
        {service("starter_check", "starter", "port"), "starter_port"},
        {service("alternator_belt", "alternator", "outboard_1"), "alternator_outboard_1"},
        {service("battery_engine_port_check", "battery"), "battery_engine_port"},
        {service("battery_house_replace", "battery"), "battery_house"},
        {service("oil_change", "engine", "engine_4"), "engine_4"},
        {service("membrane", "watermaker"), "cat_watermaker"},
        {service("custom_1", "custom", "port"), "port"},
        {Row{{"service_key", "custom_2"}}, "cat_custom"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServiceGrouping::groupKey(PlannedService::fromRow(c.row)), QString::fromLatin1(c.key)) << c.key;
}

TEST(ServiceGroupingTest, VisibilityFollowsTheConfiguredUnits)
{
    // The flags are texts, not JSON booleans. gen2 is configured but has no battery flag, and
    // outboard_1 has no alternator flag.
    const JsonValue ids = identities(R"({"gen1":{"has_battery":"false"},"gen2":{},
        "outboard_1":{"has_battery":"true","has_starter":"true"},"outboard_2":{"has_battery":"false"}})");
    struct Case {
        Row row;
        bool shown;
    };
    // A missing flag counts differently by unit: the gen2 battery is shown, while the outboard_1
    // alternator is hidden. A battery of the unconfigured outboard_3 is hidden, and so is a
    // starter whose engine key is null or blank. The watermaker belongs to no unit and needs no
    // identity.
    const Case cases[] = {
        {service("battery_gen1_check", "battery"), false},
        {service("battery_gen2_check", "battery"), true},
        {service("battery_outboard_1_check", "battery"), true},
        {service("battery_outboard_2_check", "battery"), false},
        {service("battery_outboard_3_check", "battery"), false},
        {service("starter_check", "starter", "outboard_1"), true},
        {service("alternator_check", "alternator", "outboard_1"), false},
        {service("starter_check", "starter"), false},
        {service("starter_check", "starter", " "), false},
        {service("tender_general_yearly_1", "tender", "tender_1"), false},
        {service("oil_change", "engine", "port"), false},
        {service("membrane", "watermaker"), true},
    };
    // Several rows share the key starter_check, so a failure prints the engine key too.
    for (const Case& c : cases)
        EXPECT_EQ(ServiceGrouping::isVisible(PlannedService::fromRow(c.row), serviceTab, ids), c.shown)
            << c.row.value("service_key").toText().toStdString() << " "
            << c.row.value("engine_key").toText().toStdString();
}

TEST(ServiceGroupingTest, GroupOrderPutsUnlistedKeysLastInTextOrder)
{
    QStringList keys{"engine_6",     "cat_custom", "battery_outboard_1", "engine_10",  "port",
                     "starter_port", "gen1",       "battery_vhf",        "stabilizers"};
    // As the comparison of std::sort, groupBefore must be a strict weak ordering: a key never
    // comes before itself, and listed and unlisted keys must compare consistently.
    std::sort(keys.begin(), keys.end(), ServiceGrouping::groupBefore);
    // Text order puts engine_10 before engine_6, because '1' sorts before '6'. cat_custom has a
    // listed place, or battery_outboard_1 would come before it.
    EXPECT_EQ(keys,
              (QStringList{"port", "gen1", "starter_port", "battery_vhf", "stabilizers", "cat_custom",
                           "battery_outboard_1", "engine_10", "engine_6"}));
}

TEST(ServiceGroupingTest, SectionsParentsAndGroups)
{
    // tenders is not a whole JSON document but the members placed inside tender_settings; an empty
    // text leaves that object empty.
    struct Case {
        const char* what;
        std::vector<Row> rows;
        const char* tenders;
        const char* expected;
    };
    // Rows are given out of order where order matters: engine_4 gets battery, alternator, starter
    // and must show starter, alternator, battery. A single tender takes the single outboard under
    // it, while two tenders and two outboards each become a parent. A tender_count of 7 and an
    // outboard_count of 5 both stop at two.
    const Case cases[] = {
        {"three stabilizer services form one group",
         {service("stabilizers_hoses", "hydraulic"), service("stabilizers_fins", "hydraulic"),
          service("stabilizers_oil", "hydraulic")},
         "",
         "other_systems 3: stabilizers[stabilizers(3)]"},
        {"one tender nests its outboard, placeholders count nothing",
         {},
         R"("tender_count":"1","outboard_count":"1")",
         "tenders 0: tender_1[tender_1(0) outboard_1(0)]"},
        {"two tenders stand apart",
         {},
         R"("tender_count":"2","outboard_count":"2")",
         "tenders 0: tender_1[tender_1(0)] tender_2[tender_2(0)] outboard_1[outboard_1(0)] outboard_2[outboard_2(0)]"},
        {"a tender crane is no tender: the outboard keeps its tender parent",
         {service("tender_crane_cable", "hydraulic"), service("tender_crane_oil", "hydraulic")},
         R"("tender_count":"1","outboard_count":"1")",
         "tenders 0: tender_1[tender_1(0) outboard_1(0)]; other_systems 2: tender_crane[tender_crane(2)]"},
        {"starter, alternator and battery of engine_4 sit under engine_4",
         {service("battery_engine_4_check", "battery"), service("alternator_belt", "alternator", "engine_4"),
          service("starter_check", "starter", "engine_4")},
         "",
         "main_engines 3: engine_4[starter_engine_4(1) alternator_engine_4(1) battery_engine_4(1)]"},
        {"a custom service on port comes before the port starter",
         {service("starter_check", "starter", "port"), service("custom_1", "custom", "port")},
         "",
         "main_engines 2: port[port(1) starter_port(1)]"},
        {"an outboard battery goes under its outboard",
         {service("battery_outboard_1_check", "battery"), service("battery_outboard_2_check", "battery")},
         R"("tender_count":"2","outboard_count":"5")",
         "tenders 1: tender_1[tender_1(0)] tender_2[tender_2(0)] outboard_1[outboard_1(0) battery_outboard_1(1)] "
         "outboard_2[outboard_2(0)]"},
        {"counts above two are clamped",
         {},
         R"("tender_count":"7")",
         "tenders 0: tender_1[tender_1(0)] tender_2[tender_2(0)]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // outboard_1 has a battery in every case, yet an outboard group is expected just where
        // outboard_count asks for one or more.
        const QString json = QStringLiteral(R"({"outboard_1":{"has_battery":"true"},"tender_settings":{%1}})")
                                 .arg(QString::fromLatin1(c.tenders));
        EXPECT_EQ(layout(c.rows, EquipmentIdentities::read(SqlValue(json))), QString::fromLatin1(c.expected));
    }
}

TEST(ServiceGroupingTest, SectionsOfKeysAndTheirLabels)
{
    // The prefix alone doesn't decide: tender_garage_door is among the other systems, while
    // starter_outboard_2 is among the tenders.
    EXPECT_EQ(ServiceGrouping::sectionFor("tender_garage_door"), "other_systems");
    EXPECT_EQ(ServiceGrouping::sectionFor("alternator_gen1"), "generators");
    EXPECT_EQ(ServiceGrouping::sectionFor("starter_outboard_2"), "tenders");
    EXPECT_EQ(ServiceGrouping::sectionFor("battery_engine_center"), "main_engines");
    EXPECT_EQ(ServiceGrouping::sectionFor("cat_ac"), "other_systems");
    // A named engine drops the "engine_" part, so battery_engine_center belongs to center, but a
    // numbered one keeps it, as in engine_4. The parent key must match the group key of the
    // engine's own services.
    EXPECT_EQ(ServiceGrouping::parentFor("battery_engine_center"), "center");
    EXPECT_EQ(ServiceGrouping::parentFor("battery_engine_4"), "engine_4");
    EXPECT_EQ(ServiceGrouping::parentFor("battery_gen2"), "gen2");
    EXPECT_EQ(ServiceGrouping::parentFor("alternator_gen1"), "gen1");
    EXPECT_EQ(ServiceGrouping::hydraulicSubLabel("stabilizers", "el"), QString::fromUtf8("ΣΤΑΘΕΡΟΠΟΙΗΤΕΣ"));
    EXPECT_EQ(ServiceGrouping::hydraulicSubLabel("tender_garage_door", "en"), "GARAGE DOOR");
    // A key without a label of its own falls back to its upper-case text, underscore included.
    EXPECT_EQ(ServiceGrouping::hydraulicSubLabel("bilge_pump", "en"), "BILGE_PUMP");
    EXPECT_EQ(ServiceGrouping::batterySubLabel("battery_house", "en"),
              QString::fromUtf8("🔋 SERVICE / HOUSE BATTERIES"));
    EXPECT_EQ(ServiceGrouping::batterySubLabel("battery_outboard_1", "en"), QString::fromUtf8("🔋 OUTBOARD 1 BATTERY"));
    // The "battery_" prefix isn't enough: battery_engine_5 is recognised and battery_spare is not.
    EXPECT_TRUE(ServiceGrouping::isBatterySubKey("battery_engine_5"));
    EXPECT_FALSE(ServiceGrouping::isBatterySubKey("battery_spare"));
    EXPECT_EQ(ServiceGrouping::sectionLabel("tenders", "el"), QString::fromUtf8("TENDER & ΕΞΩΛΕΜΒΙΕΣ"));
}
