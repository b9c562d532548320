/*
 * Exercises the engine hour and fuel log operations on a real database, without a screen. Saved
 * readings go to engine_meter_history, and engine_hours keeps the current one for each unit;
 * readings from charters are merged in when the data is read and are not copied into either table.
 * The helpers write charters and settings directly with SQL and turn results into short strings,
 * so that one comparison covers order and values. Tests on a shared boat use a separate fake
 * account whose charter readings are handed in ready-made.
 */
#include "app/core/errors.h"
#include "app/equipment_services/engine_meter_records.h"
#include "app/maintenance/fuel_log_records.h"
#include "app/store/database.h"
#include "tests/app/maintenance/maintenance_test.h"
#include "tests/support/task_result.h"

#include <gtest/gtest.h>

using namespace pelorin;
using test::taskResult;

namespace {

class EngineHoursOperationsTest : public test::MaintenanceTest {
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        boat = addBoat("Ναυσικά");
    }

    // A moment in December 2026. The test clock stands at noon on the 16th, so days up to the 15th
    // are past and those from the 17th on are future, which decides whether a reading may become
    // current.
    QDateTime at(int day, int hour, int minute = 0) { return QDateTime(QDate(2026, 12, day), QTime(hour, minute)); }

    // "key hours recorded_at source" per history entry, in order.
    QStringList history()
    {
        // A manual reading has no source, and trimming removes the space its empty field would
        // leave at the end of the line.
        QStringList lines;
        for (const Row& entry : taskResult(EngineMeterRecords::getEngineMeterHistory(service(), boat)))
            lines << QStringLiteral("%1 %2 %3 %4")
                         .arg(entry.value("engine_key").toText(), entry.value("hours").toText(),
                              entry.value("recorded_at").toText(), entry.value("source").toText())
                         .trimmed();
        return lines;
    }

    // Gives "key label hours recorded_at" per unit as the app would show it, which includes a
    // newer charter reading. Tests that need the stored rows themselves read the engine_hours
    // table instead.
    QStringList current()
    {
        QStringList lines;
        for (const Row& row : taskResult(EngineMeterRecords::getEngineHours(service(), boat)))
            lines << QStringLiteral("%1 %2 %3 %4")
                         .arg(row.value("engine_key").toText(), row.value("engine_label").toText(),
                              row.value("hours").toText(), row.value("recorded_at").toText());
        return lines;
    }

    // A charter is two rows joined by the uuid: the booking with its dates and times, and the
    // details with the meter texts. The check-in reading is dated by the start and the check-out
    // reading by the end. A reading may be a plain number or a JSON object with one entry per
    // unit.
    void addCharter(const QString& uuid, const QString& start, const QString& end, const SqlValue& checkin,
                    const SqlValue& checkout, const QString& startTime = {}, const QString& endTime = {})
    {
        db().execute(
            "INSERT INTO boat_charters (uuid, boat_id, booking_date, start_date, end_date, start_time, end_time, "
            "customer_name, created_at, updated_at) VALUES (?, ?, '2026-11-01', ?, ?, ?, ?, 'Παπαδόπουλος', 't', 't')",
            {uuid, boat, start, end, startTime, endTime});
        // An unrecorded reading is stored empty, as the dialog leaves it.
        const auto reading = [](const SqlValue& value) { return value.isNull() ? SqlValue(QString()) : value; };
        db().execute("INSERT INTO bareboat_charter_details (charter_uuid, checkin_engine_hours, checkout_engine_hours, "
                     "updated_at) VALUES (?, ?, ?, 't')",
                     {uuid, reading(checkin), reading(checkout)});
    }

    // The count decides how charter readings map to units: with 1 engine a plain number belongs to
    // center, with 2 engines engine_1 is port and engine_2 is starboard.
    void setEngines(int count)
    {
        db().execute("INSERT INTO boat_config (boat_id, engine_count, updated_at) VALUES (?, ?, 't')", {boat, count});
    }

    // Finds the row by its hours, so the hours must be unique within the unit.
    qint64 readingId(const QString& key, qint64 hours)
    {
        return db()
            .scalar("SELECT id FROM engine_meter_history WHERE engine_key = ? AND hours = ?", {key, hours})
            .toInt();
    }

    qint64 boat = 0;
};

} // namespace

TEST_F(EngineHoursOperationsTest, ANewReadingReplacesTheCurrentOneAndBothStayInTheHistory)
{
    taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "center", "Engine", 1150, at(10, 9)));
    taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "center", "Engine", 1200, at(12, 9)));
    // The same unit, hours and time a second time must add no history row, which is why two
    // entries are expected and not three.
    taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "center", "Engine", 1200, at(12, 9)));
    EXPECT_EQ(history(), QStringList({"center 1200 2026-12-12T09:00:00.000", "center 1150 2026-12-10T09:00:00.000"}));
    EXPECT_EQ(current(), QStringList({"center Engine 1200 2026-12-12T09:00:00.000"}));

    // An older reading only goes into the history.
    taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "center", "Engine", 1100, at(1, 9)));
    EXPECT_EQ(history().size(), 3);
    EXPECT_EQ(current(), QStringList({"center Engine 1200 2026-12-12T09:00:00.000"}));

    // Without a time the reading is taken now.
    taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "gen1", "Generator 1", 40));
    // The recorded time is that of the test clock, noon on 16 December.
    EXPECT_EQ(
        taskResult(EngineMeterRecords::getCurrentEngineHours(service(), boat, "gen1"))->value("recorded_at").toText(),
        QStringLiteral("2026-12-16T12:00:00.000"));
    // A unit with no reading gives an empty result, not an error.
    EXPECT_FALSE(taskResult(EngineMeterRecords::getCurrentEngineHours(service(), boat, "port")).has_value());
}

TEST_F(EngineHoursOperationsTest, NegativeHoursWriteNothing)
{
    // Caught by hand because the text of the error is checked too: it has to name the hours. FAIL
    // covers the case that no error comes.
    try {
        taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "center", "Engine", -1, at(10, 9)));
        FAIL() << "negative hours were accepted";
    } catch (const ArgumentError& error) {
        EXPECT_TRUE(error.text().contains("hours")) << error.text().toStdString();
    }
    // Both tables are checked, as a save normally writes to both.
    EXPECT_TRUE(table("engine_hours").empty());
    EXPECT_TRUE(table("engine_meter_history").empty());
}

TEST_F(EngineHoursOperationsTest, CharterReadingsJoinTheHistoryAndShowWhenNewer)
{
    setEngines(1);
    taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "center", "Engine", 1200, at(1, 9)));
    // The check-in is empty and gives no entry. The check-out has a decimal comma and is read as
    // 1234.5, dated on the end day at the end time.
    addCharter("c1", "2026-12-05", "2026-12-12", SqlValue(), "1234,5", "", "18:30");
    // Neither text gives an entry: the first is no number and the second holds a negative one. A
    // bad reading is passed over and does not make the whole history fail.
    addCharter("c2", "2026-12-20", "2026-12-27", "not a number", "{\"engine_1\": -4}");
    EXPECT_EQ(history(),
              QStringList({"center 1234.5 2026-12-12T18:30:00.000 checkout", "center 1200 2026-12-01T09:00:00.000"}));
    const Rows shown = taskResult(EngineMeterRecords::getEngineHours(service(), boat));
    ASSERT_EQ(shown.size(), 1u);
    // The history keeps 1234.5, while the current reading is given in whole hours.
    EXPECT_EQ(shown[0].value("hours"), SqlValue(1234));
    // The label still comes from the stored row; the hours, source and customer come from the
    // charter.
    EXPECT_EQ(shown[0].value("engine_label").toText(), QStringLiteral("Engine"));
    EXPECT_EQ(shown[0].value("source").toText(), QStringLiteral("checkout"));
    EXPECT_EQ(shown[0].value("customer_name").toText(), QStringLiteral("Παπαδόπουλος"));
    // The table itself is unchanged.
    EXPECT_EQ(db().scalar("SELECT hours FROM engine_hours").toInt(), 1200);
}

TEST_F(EngineHoursOperationsTest, CharterMeterKeysMapOntoTheBoatsUnits)
{
    setEngines(2);
    // Three number forms are read alike here: text with a decimal comma, plain text and a JSON
    // number. generator_1 becomes gen1. The end time lies before the start time on purpose.
    addCharter("c1", "2026-12-14", "2026-12-14", R"({"engine_1":"100,5","engine_2":101,"generator_1":7})",
               R"({"engine_1":"110"})", "10:00", "08:00");
    // The check-out on the check-in day at an earlier hour is dated at the check-in.
    EXPECT_EQ(history(),
              QStringList({"port 110 2026-12-14T10:00:00.000 checkout", "port 100.5 2026-12-14T10:00:00.000 checkin",
                           "starboard 101 2026-12-14T10:00:00.000 checkin", "gen1 7 2026-12-14T10:00:00.000 checkin"}));
    // Charter units without a stored reading appear after the stored ones, named by their key.
    EXPECT_EQ(current(),
              QStringList({"port port 110 2026-12-14T10:00:00.000", "starboard starboard 101 2026-12-14T10:00:00.000",
                           "gen1 gen1 7 2026-12-14T10:00:00.000"}));

    // A reading in the future is history only.
    addCharter("c2", "2026-12-30", "2026-12-31", "{\"engine_1\":500}", SqlValue());
    // Check-in on 30 December lies after the clock's 16 December, so its 500 h must not replace
    // the 110 h, although they are higher and later.
    EXPECT_EQ(current().front(), QStringLiteral("port port 110 2026-12-14T10:00:00.000"));
}

TEST_F(EngineHoursOperationsTest, EditingIntoADuplicateFailsAndChangesNothing)
{
    taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "port", "Port", 900, at(1, 9)));
    taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "port", "Port", 950, at(5, 9)));
    // Copies of both tables, so that a failed edit can be shown to leave no half-done change in
    // either.
    const Rows historyBefore = table("engine_meter_history");
    const Rows currentBefore = table("engine_hours");

    // Moves the 900 h reading onto the hours and the time of the 950 h one, which would make two
    // equal rows for the same unit.
    EXPECT_THROW(taskResult(EngineMeterRecords::editEngineMeterReading(service(), boat, "port", 950,
                                                                       readingId("port", 900), IsoTimestamp(at(5, 9)))),
                 DatabaseError);
    EXPECT_EQ(table("engine_meter_history"), historyBefore);
    EXPECT_EQ(table("engine_hours"), currentBefore);

    // The id belongs to a port reading while the key says starboard. An edit has to match both, or
    // it could change another unit's meter.
    try {
        taskResult(EngineMeterRecords::editEngineMeterReading(service(), boat, "starboard", 10, readingId("port", 900),
                                                              IsoTimestamp(at(5, 9))));
        FAIL() << "a reading of another unit was edited";
    } catch (const StateError& error) {
        // text() carries the "Bad state: " prefix; the shared boat test below compares message(),
        // which comes without it.
        EXPECT_EQ(error.text(), QStringLiteral("Bad state: Meter reading not found"));
    }

    // A real edit makes the newest reading current by time.
    taskResult(EngineMeterRecords::editEngineMeterReading(service(), boat, "port", 990, readingId("port", 900),
                                                          IsoTimestamp(at(8, 9))));
    // The edited reading now lies on 8 December, after the 950 h of 5 December, so it takes over
    // as current and keeps its label.
    EXPECT_EQ(current(), QStringList({"port Port 990 2026-12-08T09:00:00.000"}));
}

TEST_F(EngineHoursOperationsTest, DeletingReadingsRecomputesTheCurrentOne)
{
    taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "port", "Port", 900, at(1, 9)));
    taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "port", "Port", 950, at(5, 9)));

    taskResult(EngineMeterRecords::deleteEngineMeterReading(service(), boat, "port", readingId("port", 950)));
    // The 950 h reading was current; with it gone the newest one left in the history takes its
    // place.
    EXPECT_EQ(current(), QStringList({"port Port 900 2026-12-01T09:00:00.000"}));

    taskResult(EngineMeterRecords::deleteEngineMeterReading(service(), boat, "port", 9999)); // unknown: nothing happens
    taskResult(EngineMeterRecords::deleteEngineMeterReading(service(), boat, "port", readingId("port", 900)));
    // Once the last history row is deleted there is nothing to fall back on, so the current row
    // goes as well.
    EXPECT_TRUE(table("engine_hours").empty());
    EXPECT_TRUE(table("engine_meter_history").empty());
}

TEST_F(EngineHoursOperationsTest, DeletingTheCurrentReadingKeepsItsHistory)
{
    taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "port", "Port", 900, at(1, 9)));
    // The opposite direction to the test above: removing the current row leaves the history alone,
    // while removing history rows recomputes the current one.
    taskResult(EngineMeterRecords::deleteEngineHours(service(), boat, "port"));
    EXPECT_TRUE(table("engine_hours").empty());
    EXPECT_EQ(table("engine_meter_history").size(), 1u);
}

TEST_F(EngineHoursOperationsTest, ASharedBoatKeepsItsReadingsAsTheyAre)
{
    test::FakeSharedBoat shared;
    AccountDatabase& boatService = shared.service();
    shared.projection().execute("INSERT INTO boats (id, name, created_at, updated_at) VALUES (1, 'a', 't', 't')");
    taskResult(EngineMeterRecords::saveEngineHours(boatService, 1, "center", "Engine", 300, at(2, 9)));
    // Leaves the current reading of 300 h without its history row, so the history has to be filled
    // from engine_hours.
    shared.projection().execute("DELETE FROM engine_meter_history");
    shared.charterMeters = {Row{
        {"engine_key", "center"}, {"hours", 320.0}, {"recorded_at", "2026-12-10T08:00:00.000"}, {"source", "checkin"}}};

    // The current reading stands in for the missing history row; the crew function's charter
    // reading comes first and shows as current.
    const Rows history = taskResult(EngineMeterRecords::getEngineMeterHistory(boatService, 1));
    // One entry from the charter reading and one made from the current reading.
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].value("source").toText(), QStringLiteral("checkin"));
    EXPECT_EQ(history[1].value("hours"), SqlValue(300));
    EXPECT_EQ(taskResult(EngineMeterRecords::getEngineHours(boatService, 1)).front().value("hours"), SqlValue(320));

    // Taken before the refused calls, to show at the end that they wrote nothing.
    const Rows before = shared.projection().query("SELECT * FROM engine_hours");
    try {
        taskResult(EngineMeterRecords::editEngineMeterReading(boatService, 1, "center", 5, 1, IsoTimestamp(at(3, 9))));
        FAIL();
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Shared meter editing is not supported yet."));
    }
    try {
        taskResult(EngineMeterRecords::deleteEngineMeterReading(boatService, 1, "center", 1));
        FAIL();
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Shared meter history deletion is not supported yet."));
    }
    EXPECT_EQ(shared.projection().query("SELECT * FROM engine_hours"), before);
}

// Restates the mapping from stored source text to enum, so that the typed readings are compared
// with an expectation of the test's own. A missing source means manual; text other than the two
// charter names becomes Other.
MeterReadingSource sourceNamed(const std::optional<QString>& text)
{
    if (!text)
        return MeterReadingSource::Manual;
    if (*text == QLatin1String("checkin"))
        return MeterReadingSource::CheckIn;
    return *text == QLatin1String("checkout") ? MeterReadingSource::CheckOut : MeterReadingSource::Other;
}

// The history dialog's typed readings and the history rows must be one history: the same
// entries, in the same order, with the same values.
void expectSameHistory(const MeterHistoryReadings& readings, const Rows& rows)
{
    // Stops before the loop could index past the end of the readings. ASSERT leaves only this
    // helper, so the calling test goes on.
    ASSERT_EQ(readings.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const Row& row = rows[i];
        const MeterHistoryReading& reading = readings[i];
        // Compared as optionals, so an entry without an id must lack it on both sides.
        EXPECT_EQ(reading.id, row.value("id").intOrNull());
        EXPECT_EQ(reading.engineKey, row.value("engine_key").toText());
        EXPECT_EQ(reading.hours, row.value("hours"));
        EXPECT_EQ(reading.recordedAt.toText(), row.value("recorded_at").toText());
        EXPECT_EQ(reading.source, sourceNamed(row.value("source").textOrNull()));
        EXPECT_EQ(reading.charterUuid(), row.value("charter_uuid").textOrNull());
        EXPECT_EQ(reading.customerName(), row.value("customer_name").toText());
    }
}

TEST_F(EngineHoursOperationsTest, TheTypedReadingsAreTheHistoryInItsOrder)
{
    setEngines(1);
    taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "center", "Engine", 1200, at(1, 9)));
    // Falls at 18:30 on 12 December, the very moment of the charter's check-out below, to force a
    // tie.
    taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "center", "Engine", 1250, at(12, 18, 30)));
    taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "gen1", "Generator", 40, at(5, 7)));
    // A charter's check-out at the same instant as a manual reading comes first; a check-in
    // and a check-out on one day; a stored time that does not parse goes last.
    addCharter("c1", "2026-12-05", "2026-12-12", "1230", "1234,5", "09:00", "18:30");
    // Written with SQL because saveEngineHours takes a QDateTime, which could not carry the text
    // 'soon'. The other row has a time ending in Z, a form that differs from the times saved
    // above.
    db().execute("INSERT INTO engine_meter_history (boat_id, engine_key, engine_label, hours, recorded_at) "
                 "VALUES (?, 'center', 'Engine', 1190, 'soon'), (?, 'center', 'Engine', 1195, '2026-12-02T08:00:00Z')",
                 {boat, boat});
    const Rows rows = taskResult(EngineMeterRecords::getEngineMeterHistory(service(), boat));
    // Three saved readings, two from the charter and the two inserted directly.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows.front().value("source").toText(), QStringLiteral("checkout"));
    EXPECT_EQ(rows.back().value("recorded_at").toText(), QStringLiteral("soon"));
    // Both calls read the same data, so a difference can only come from the way each builds or
    // orders its entries.
    expectSameHistory(taskResult(EngineMeterRecords::getMeterHistoryReadings(service(), boat)), rows);

    test::FakeSharedBoat shared;
    AccountDatabase& boatService = shared.service();
    shared.projection().execute("INSERT INTO boats (id, name, created_at, updated_at) VALUES (1, 'a', 't', 't')");
    taskResult(EngineMeterRecords::saveEngineHours(boatService, 1, "center", "Engine", 300, at(2, 9)));
    // The same comparison for a shared boat, whose charter reading arrives ready-made and brings
    // its own uuid and customer name.
    shared.charterMeters = {Row{{"engine_key", "center"},
                                {"hours", 320.0},
                                {"recorded_at", "2026-12-10T08:00:00.000"},
                                {"source", "checkin"},
                                {"charter_uuid", "c-9"},
                                {"customer_name", "Nikos"}}};
    const Rows sharedRows = taskResult(EngineMeterRecords::getEngineMeterHistory(boatService, 1));
    ASSERT_EQ(sharedRows.size(), 2u);
    expectSameHistory(taskResult(EngineMeterRecords::getMeterHistoryReadings(boatService, 1)), sharedRows);
}

TEST_F(EngineHoursOperationsTest, FuelStatisticsCountEveryLitreOverTheHoursBetweenReadings)
{
    // With no record the statistics still come back, with a count of zero and no last record.
    FuelStats empty = taskResult(FuelLogRecords::getFuelStats(service(), boat));
    EXPECT_EQ(empty.count, 0);
    EXPECT_FALSE(empty.lastRecord.has_value());

    Refuelling first;
    first.boatId = boat;
    first.fuelDate = "2026-06-01";
    first.liters = 100;
    first.totalCost = 150;
    first.engineHours = 1000;
    // Starts as a copy, so the boat is already set.
    Refuelling second = first;
    second.fuelDate = "2026-07-01";
    second.liters = 50;
    second.totalCost = 80;
    second.engineHours = 1010;
    second.location = "Λαύριο";
    // The later refuelling is stored first, so the order and the last record must come from the
    // fuel date and not from the order of insertion.
    taskResult(FuelLogRecords::addFuelRecord(service(), second));
    taskResult(FuelLogRecords::addFuelRecord(service(), first));

    const FuelStats stats = taskResult(FuelLogRecords::getFuelStats(service(), boat));
    EXPECT_DOUBLE_EQ(stats.totalLiters, 150);
    EXPECT_DOUBLE_EQ(stats.totalCost, 230);
    // Total cost over total litres, about 1.53, and not the mean of the two single prices of 1.50
    // and 1.60.
    EXPECT_DOUBLE_EQ(stats.avgPrice, 230.0 / 150.0);
    // All 150 litres, the first fill included, over 1010 - 1000 = 10 hours give 15 litres an hour.
    EXPECT_DOUBLE_EQ(stats.consumption, 15);
    EXPECT_EQ(stats.count, 2);
    EXPECT_EQ(stats.lastRecord->value("location").toText(), QStringLiteral("Λαύριο"));
    EXPECT_EQ(taskResult(FuelLogRecords::getFuelRecords(service(), boat)).front().value("fuel_date").toText(),
              QStringLiteral("2026-07-01"));

    // Without engine hours there is no consumption.
    const qint64 other = addBoat("Αύρα");
    Refuelling plain;
    plain.boatId = other;
    plain.fuelDate = "2026-06-01";
    plain.liters = 40;
    const qint64 id = taskResult(FuelLogRecords::addFuelRecord(service(), plain));
    // The result is a plain zero, so a caller cannot tell unknown consumption from none by this
    // value alone.
    EXPECT_DOUBLE_EQ(taskResult(FuelLogRecords::getFuelStats(service(), other)).consumption, 0);
    taskResult(FuelLogRecords::deleteFuelRecord(service(), id));
    // This boat's count returns to zero once its one record is deleted; the first boat's two
    // records do not enter it.
    EXPECT_EQ(taskResult(FuelLogRecords::getFuelStats(service(), other)).count, 0);
}
