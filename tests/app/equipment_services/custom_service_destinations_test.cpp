/*
 * Checks which engines, generators and components a custom service can be filed under, and how the
 * texts typed for such a service are read. The destinations are worked out from the tab's
 * categories, a configuration row, the equipment identities and a language, all passed in
 * directly, so no database or screen is needed. Results are compared as ordered lists of short
 * strings, which makes the order of the choices part of what is checked.
 */
#include "app/equipment_services/custom_service_destinations.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Either count may be a null SqlValue, as in a row whose column was never filled.
Row customServiceConfig(SqlValue engines, SqlValue generators)
{
    return Row{{"engine_count", engines}, {"generator_count", generators}};
}

// "category unit" of each destination.
QStringList customServicePlaces(const std::vector<CustomServiceDestination>& destinations)
{
    QStringList out;
    // A destination without a unit prints a dash, so "custom -" is the entry for other systems.
    for (const CustomServiceDestination& d : destinations)
        out << d.category + QLatin1Char(' ') + d.unit.value_or(QStringLiteral("-"));
    return out;
}

JsonValue customServiceIdentities(const char* json)
{
    return JsonValue::parse(QByteArray(json));
}

} // namespace

// Engines come first and generators after them, each in unit order. A missing row and null counts
// both give one engine and no generator.
TEST(CustomServiceDestinationsTest, EnginesTabOffersEnginesThenGenerators)
{
    const QStringList engines{"engine", "generator"};
    struct Case {
        std::optional<Row> config;
        QStringList places;
    };
    // The last case shows the limits: however large the stored counts, the list stops at five
    // engines and two generators, seven entries in all. Without these limits a damaged row could
    // ask for billions of entries.
    const Case cases[] = {
        {std::nullopt, {"engine center"}},
        {customServiceConfig(SqlValue(), SqlValue()), {"engine center"}},
        {customServiceConfig(1, 0), {"engine center"}},
        {customServiceConfig(2, 1), {"engine port", "engine starboard", "generator gen1"}},
        {customServiceConfig(3, 2),
         {"engine port", "engine starboard", "engine center", "generator gen1", "generator gen2"}},
        {customServiceConfig(2000000000, 2000000000),
         {"engine port", "engine starboard", "engine center", "engine engine_4", "engine engine_5", "generator gen1",
          "generator gen2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.places.join(',')));
        EXPECT_EQ(customServicePlaces(CustomServiceDestinations::forTab(engines, c.config, JsonValue::object(), "en")),
                  c.places);
    }
    // Reading front() is fine here because one engine gives exactly one destination.
    const auto labels = CustomServiceDestinations::forTab(engines, customServiceConfig(1, 0), JsonValue::object(),
                                                          "en");
    EXPECT_FALSE(labels.front().label.isEmpty());
}

// The list is grouped by unit, and within a unit it runs custom, starter, alternator, whatever
// order the tab names its categories in. Two engines and a generator make 3 × 3 = 9 entries, and
// the one without a unit closes the list as the tenth. The watermaker category adds nothing.
TEST(CustomServiceDestinationsTest, ServiceTabOffersEachUnitThreeTimesAndOtherSystemsLast)
{
    const QStringList service{"watermaker", "starter", "alternator", "custom"};
    const auto two = CustomServiceDestinations::forTab(service, customServiceConfig(2, 1), JsonValue::object(), "en");
    EXPECT_EQ(customServicePlaces(two),
              (QStringList{"custom port", "starter port", "alternator port", "custom starboard", "starter starboard",
                           "alternator starboard", "custom gen1", "starter gen1", "alternator gen1", "custom -"}));
    EXPECT_TRUE(two.front().label.endsWith(QStringLiteral(" · Other component"))) << qPrintable(two.front().label);
    EXPECT_EQ(two.back().label, QStringLiteral("Other systems"));
    const auto greek = CustomServiceDestinations::forTab(service, customServiceConfig(2, 1), JsonValue::object(), "el");
    // Index 1 is the starter of the first unit, port, since each unit begins with its custom
    // entry.
    EXPECT_TRUE(greek[1].label.endsWith(QStringLiteral(" · Μίζα"))) << qPrintable(greek[1].label);
    EXPECT_EQ(greek.back().label, QStringLiteral("Λοιπά συστήματα"));
}

// Each outboard gets a custom entry, while starter and alternator need their flag set to true. The
// count is held between 0 and 2, so 2000000000 gives two outboards and -4 none.
TEST(CustomServiceDestinationsTest, OutboardsFollowTheirFlagsAndABoundedCount)
{
    const QStringList service{"custom"};
    struct Case {
        const char* identities;
        QStringList outboardPlaces;
    };
    const Case cases[] = {
        {R"({"tender_settings":{"outboard_count":"1"}})", {"custom outboard_1"}},
        {R"({"tender_settings":{"outboard_count":"1"},"outboard_1":{"has_starter":"true","has_alternator":"false"}})",
         {"custom outboard_1", "starter outboard_1"}},
        {R"({"tender_settings":{"outboard_count":"2"},"outboard_2":{"has_alternator":"true"}})",
         {"custom outboard_1", "custom outboard_2", "alternator outboard_2"}},
        {R"({"tender_settings":{"outboard_count":"2000000000"}})", {"custom outboard_1", "custom outboard_2"}},
        {R"({"tender_settings":{"outboard_count":"-4"}})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identities);
        QStringList places = customServicePlaces(CustomServiceDestinations::forTab(
            service, customServiceConfig(1, 0), customServiceIdentities(c.identities), "en"));
        EXPECT_EQ(places.mid(0, 3), (QStringList{"custom center", "starter center", "alternator center"}));
        EXPECT_EQ(places.last(), QStringLiteral("custom -"));
        // Four entries are fixed: three for the center engine in front and the one without a unit
        // at the end. The second case has 6 places, so the middle part starts at 3 and is 6 - 4 =
        // 2 long.
        EXPECT_EQ(places.mid(3, places.size() - 4), c.outboardPlaces);
    }
    const auto greek = CustomServiceDestinations::forTab(
        service, customServiceConfig(1, 0),
        customServiceIdentities(R"({"tender_settings":{"outboard_count":"1"},"outboard_1":{"has_starter":"true"}})"),
        "el");
    // The first outboard follows the three center entries. Its custom entry carries the bare unit
    // name, without the suffix that an engine's custom entry has.
    EXPECT_EQ(greek[3].label, QStringLiteral("Εξωλέμβια 1"));
    EXPECT_EQ(greek[4].label, QStringLiteral("Εξωλέμβια 1 · Μίζα"));
}

// Texts are trimmed before they are read, and a number that is not whole is dropped, not rounded:
// "1.5" months gives no value, neither 1 nor 2.
TEST(CustomServiceDestinationsTest, DraftReadsTrimmedTexts)
{
    const CustomServiceDraft draft = CustomServiceDraft::read("  Αλλαγή τσιμούχας ", " 250 ", "1.5");
    EXPECT_EQ(draft.name, QStringLiteral("Αλλαγή τσιμούχας"));
    EXPECT_EQ(draft.intervalHours, 250);
    EXPECT_EQ(draft.intervalMonths, std::nullopt);
    EXPECT_EQ(CustomServiceDraft::read("   ", "", "-3").name, QString());
    // Reading sets no lower limit, so -3 comes through as it is. The fields are read
    // independently, and the unusable "12h" does not stop the months from being read.
    EXPECT_EQ(CustomServiceDraft::read("x", "12h", "-3").intervalMonths, -3);
}
