/*
 * Checks the pure rules behind the engine header without a screen: sorting hour-based services
 * into overdue, soon and ok, accepting or refusing typed hours, and choosing the keys of the
 * hours-only tab. The services and readings are built straight from rows, so nothing has to be
 * stored first.
 */
#include "app/maintenance/engine_header_rules.h"
#include "app/core/records_from_rows.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

PlannedService engineService(SqlValue interval, SqlValue last)
{
    return PlannedService::fromRow(Row{{"interval_hours", interval}, {"last_service_hours", last}});
}

TEST(EngineHeaderRulesTest, CountsByTheHoursLeft)
{
    struct CountCase {
        qint64 hours;
        int overdue, soon, ok;
    };
    // Interval 100 h, last service at 400 h.
    const CountCase cases[] = {{469, 0, 0, 1}, {470, 0, 1, 0}, {500, 0, 1, 0}, {501, 1, 0, 0}};
    // The service falls due at 500 h: 469 leaves 31 h and is ok, 470 leaves 30 h and is soon, 500
    // leaves none and is still soon, 501 is overdue.
    const std::vector<PlannedService> services{engineService(100, 400)};
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.hours);
        const EngineServiceCounts counts = EngineHeaderRules::count(services, c.hours);
        EXPECT_EQ(counts.overdue, c.overdue);
        EXPECT_EQ(counts.soon, c.soon);
        EXPECT_EQ(counts.ok, c.ok);
    }
    // Without an interval or a last service no due hour can be worked out, so neither service
    // enters a count, even at 900 h.
    const EngineServiceCounts none = EngineHeaderRules::count(
        {engineService(SqlValue(), 400), engineService(100, SqlValue())}, 900);
    EXPECT_EQ(none.overdue + none.soon + none.ok, 0);
}

TEST(EngineHeaderRulesTest, TypedHoursAndHoursOnlyKeys)
{
    EXPECT_EQ(EngineHeaderRules::hoursInput(" 1250 "), 1250);
    EXPECT_EQ(EngineHeaderRules::hoursInput("0"), 0);
    EXPECT_EQ(EngineHeaderRules::hoursInput("-5"), std::nullopt);
    EXPECT_EQ(EngineHeaderRules::hoursInput("12.5"), std::nullopt);
    EXPECT_EQ(EngineHeaderRules::hoursInput(""), std::nullopt);
    EXPECT_EQ(EngineHeaderRules::hoursOnlyKeys({}), QStringList{"port"});
    // The repeated gen1 yields one key.
    EXPECT_EQ(EngineHeaderRules::hoursOnlyKeys(recordsFromRows<EngineMeterReading>(
                  {Row{{"engine_key", "gen1"}}, Row{{"engine_key", "port"}}, Row{{"engine_key", "gen1"}}})),
              (QStringList{"gen1", "port"}));
}

} // namespace
