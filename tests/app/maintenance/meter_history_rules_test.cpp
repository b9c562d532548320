/*
 * Checks how stored rows become meter readings and how the rules turn a list of readings into the
 * view of one engine and one year. Small builders make the rows, fromRow parses them, and view
 * picks the lines, lists the years and works out first, last, use and whether the meter went down.
 * Years and days are local ones, so the time zone is pinned before each test and the dates sit
 * close to midnight and New Year on purpose.
 */
#include "app/maintenance/meter_history_rules.h"

#include "app/equipment_services/meter_history_time.h"

#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// There is no source column here, and fromRow takes such a row as a manual reading.
Row manualReading(qint64 id, SqlValue hours, const char* at, const char* key = "port")
{
    return Row{{"id", id}, {"engine_key", key}, {"hours", hours}, {"recorded_at", at}};
}

// Carries a check-out source and no id, so it stands for a reading that belongs to a charter and
// cannot be edited.
Row charterReading(double hours, const char* at, const char* customer)
{
    return Row{{"engine_key", "port"}, {"hours", hours},        {"recorded_at", at},
               {"source", "checkout"}, {"charter_uuid", "c-1"}, {"customer_name", customer}};
}

MeterHistoryReadings readingsOf(const Rows& rows)
{
    MeterHistoryTime times;
    MeterHistoryReadings readings;
    for (const Row& row : rows)
        readings.push_back(MeterHistoryReading::fromRow(row, times));
    return readings;
}

MeterHistoryReading readingOf(const Row& row)
{
    MeterHistoryTime times;
    return MeterHistoryReading::fromRow(row, times);
}

class MeterHistoryRulesTest : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        // Timestamps without an offset are read as local time and those with Z are converted, so
        // the expected years and days below hold only in a known zone.
        pinTimeZone();
    }
};

TEST_F(MeterHistoryRulesTest, UseFirstLastAndDecrease)
{
    struct UseCase {
        const char* name;
        Rows rows; // newest first
        QString use, first, last;
        bool decreased;
    };
    // Use is last minus first, as in 1250 - 1000.5 = 249.5, and needs two dated readings. In the
    // second case 1150 follows 1180, so the meter went down and no use is given, although 1200 -
    // 1180 would be 20. In the last case "soon" is dropped, which leaves one reading and again no
    // use.
    const UseCase cases[] = {
        {"one reading", {manualReading(1, 1200, "2026-05-01T10:00:00.000")}, "—", "1200", "1200", false},
        {"a newer reading below an older one",
         {manualReading(3, 1200, "2026-05-03T10:00:00.000"), manualReading(2, 1150, "2026-05-02T10:00:00.000"),
          manualReading(1, 1180, "2026-05-01T10:00:00.000")},
         "—",
         "1180",
         "1200",
         true},
        {"a charter reading with a decimal",
         {manualReading(2, 1250, "2026-05-03T10:00:00.000"),
          charterReading(1000.5, "2026-04-01T09:00:00.000", "Nikos")},
         "249.5",
         "1000.5",
         "1250",
         false},
        {"whole use without decimals",
         {manualReading(2, 1250, "2026-05-03T10:00:00.000"), manualReading(1, 1000, "2026-04-01T09:00:00.000")},
         "250",
         "1000",
         "1250",
         false},
        {"an unparsable date is never listed",
         {manualReading(2, 1250, "soon"), manualReading(1, 1000, "2026-04-01T09:00:00.000")},
         "—",
         "1000",
         "1000",
         false},
    };
    for (const UseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Year 0 asks for all years; the last argument is the current year.
        const MeterHistoryView view = MeterHistoryRules::view(readingsOf(c.rows), "port", 0, 2026);
        // The dash is this test's own sign for an empty optional, so one string column can expect
        // both a number and no value.
        const auto text = [](const std::optional<double>& v) {
            return v ? MeterHistoryRules::useText(*v) : QStringLiteral("—");
        };
        EXPECT_EQ(text(view.use), c.use);
        EXPECT_EQ(text(view.first), c.first);
        EXPECT_EQ(text(view.last), c.last);
        EXPECT_EQ(view.decreased, c.decreased);
    }
}

TEST_F(MeterHistoryRulesTest, YearsAndLinesOfTheSelectedYear)
{
    // Of the four rows, the gen1 one belongs to another engine and the one with "bad date" has no
    // year, so the port view is left with two lines.
    const MeterHistoryReadings rows = readingsOf(
        {manualReading(3, 1300, "2024-08-01T10:00:00.000"), manualReading(2, 1200, "2023-05-01T10:00:00.000"),
         manualReading(4, 40, "2024-01-01T10:00:00.000", "gen1"), manualReading(1, 1000, "bad date")});
    const MeterHistoryView all = MeterHistoryRules::view(rows, "port", 0, 2026);
    EXPECT_TRUE(all.anyReading);
    // 2026 comes from the current-year argument and not from a reading. Years run from newest to
    // oldest.
    EXPECT_EQ(all.years, (std::vector<int>{2026, 2024, 2023}));
    EXPECT_EQ(all.lines.size(), 2u);
    // The current year is offered and shows no reading.
    const MeterHistoryView current = MeterHistoryRules::view(rows, "port", 2026, 2026);
    EXPECT_TRUE(current.lines.empty());
    EXPECT_FALSE(current.use);
    EXPECT_EQ(MeterHistoryRules::view(rows, "port", 2023, 2026).lines.size(), 1u);
    // An engine without rows reports no reading at all, which differs from the port engine in
    // 2026, where only the chosen year is empty.
    EXPECT_FALSE(MeterHistoryRules::view(rows, "starboard", 0, 2026).anyReading);
    EXPECT_TRUE(MeterHistoryRules::editable(rows.front()));
    EXPECT_FALSE(MeterHistoryRules::editable(readingOf(charterReading(10, "2026-01-01T00:00:00.000", ""))));
}

TEST_F(MeterHistoryRulesTest, OnlyAManualStoredReadingIsEditableAndTheCharterStaysWithItsReading)
{
    // Editing needs both a manual source and an id. The second case is manual but has no id, and
    // the check-out has id 9 but the wrong source. An unknown source such as "import" becomes
    // Other instead of falling back to manual, and still keeps its customer name. A missing
    // charter_uuid gives nullopt, a missing customer gives empty text.
    const struct {
        const char* what;
        Row row;
        MeterReadingSource source;
        bool editable;
        std::optional<QString> charter;
        QString customer;
    } cases[] = {
        {"a stored manual reading", manualReading(4, 1200, "2026-05-01T10:00:00.000"), MeterReadingSource::Manual, true,
         std::nullopt, ""},
        {"a current reading without an id", Row{{"engine_key", "port"}, {"hours", 1}, {"recorded_at", "2026-05-01"}},
         MeterReadingSource::Manual, false, std::nullopt, ""},
        {"a check-in",
         Row{{"engine_key", "port"},
             {"hours", 2.5},
             {"recorded_at", "2026-05-01"},
             {"source", "checkin"},
             {"charter_uuid", "c-2"},
             {"customer_name", "Eleni"}},
         MeterReadingSource::CheckIn, false, QStringLiteral("c-2"), "Eleni"},
        {"a check-out with an id",
         Row{{"id", 9}, {"engine_key", "port"}, {"hours", 3}, {"recorded_at", "2026-05-02"}, {"source", "checkout"}},
         MeterReadingSource::CheckOut, false, std::nullopt, ""},
        {"a source of another kind",
         Row{{"id", 7},
             {"engine_key", "port"},
             {"hours", 3},
             {"recorded_at", "2026-05-02"},
             {"source", "import"},
             {"customer_name", "Nikos"}},
         MeterReadingSource::Other, false, std::nullopt, "Nikos"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MeterHistoryReading reading = readingOf(c.row);
        EXPECT_EQ(reading.source, c.source);
        EXPECT_EQ(MeterHistoryRules::editable(reading), c.editable);
        EXPECT_EQ(reading.charterUuid(), c.charter);
        EXPECT_EQ(reading.customerName(), c.customer);
    }
}

// Lines out of date order, across local New Year, with engine keys that share one text and
// keys made apart: each line counts in its own local year and only the chosen engine's lines show.
TEST_F(MeterHistoryRulesTest, EachLineFallsInItsOwnYearWhateverTheOrderAndHowItsKeyIsHeld)
{
    // Athens is two hours ahead of UTC in winter, so reading 4, at 22:30 UTC on 31 December 2025,
    // falls at 00:30 on 1 January 2026. Readings 1 and 2 are local times one hour apart on either
    // side of New Year, which puts them in 2025 and 2024.
    MeterHistoryReadings rows = readingsOf(
        {manualReading(1, 10, "2025-01-01T00:30:00.000"), manualReading(2, 20, "2024-12-31T23:30:00.000"),
         manualReading(3, 30, "2024-12-31T22:30:00Z", "gen1"), manualReading(4, 40, "2025-12-31T22:30:00Z"),
         manualReading(5, 50, "2024-06-01T10:00:00.000"), manualReading(6, 60, "2025-03-01T10:00:00.000", "gen1")});
    // Readings 4 and 5 hold the very key text of reading 1, as one read of the table makes them.
    rows[3].engineKey = rows[0].engineKey;
    // Reading 2 keeps the key built for its own row, so the match must also work for equal text
    // held apart.
    rows[4].engineKey = rows[0].engineKey;
    const struct {
        int year;
        std::vector<qint64> ids;
    } cases[] = {{0, {1, 2, 4, 5}}, {2024, {2, 5}}, {2025, {1}}, {2026, {4}}};
    // The ids are expected in the order of the input, which shows that view filters the lines and
    // does not sort them. The offered years stay the same whichever year is chosen.
    for (const auto& c : cases) {
        const MeterHistoryView view = MeterHistoryRules::view(rows, "port", c.year, 2026);
        EXPECT_EQ(view.years, (std::vector<int>{2026, 2025, 2024})) << c.year;
        std::vector<qint64> ids;
        // The id is optional in a reading, but manualReading sets one on each row, so it can be
        // dereferenced here.
        for (const MeterHistoryLine& line : view.lines)
            ids.push_back(*line.reading->id);
        EXPECT_EQ(ids, c.ids) << c.year;
    }
}

TEST_F(MeterHistoryRulesTest, AUtcReadingFallsInTheLocalYearAndDay)
{
    // 23:30 UTC on New Year's Eve is already 01:30 on 1 January in Athens.
    const MeterHistoryReadings rows = readingsOf(
        {manualReading(2, 1300, "2025-12-31T23:30:00Z"), manualReading(1, 1200, "2025-07-01T20:59:00+00:00")});
    // The July reading tests the other side: 20:59 UTC is 23:59 in Athens summer time, one minute
    // before the day would change.
    const MeterHistoryView view = MeterHistoryRules::view(rows, "port", 0, 2026);
    EXPECT_EQ(view.years, (std::vector<int>{2026, 2025}));
    ASSERT_EQ(view.lines.size(), 2u);
    EXPECT_EQ(view.lines[0].localDate, QDate(2026, 1, 1));
    EXPECT_EQ(view.lines[1].localDate, QDate(2025, 7, 1));
    // The same readings are viewed again without being parsed anew, so the local date must be
    // worked out from the zone in force when view runs. 23:30 UTC is 18:30 in New York, still 31
    // December.
    pinTimeZone("America/New_York");
    EXPECT_EQ(MeterHistoryRules::view(rows, "port", 0, 2026).lines[0].localDate, QDate(2025, 12, 31));
}

} // namespace
