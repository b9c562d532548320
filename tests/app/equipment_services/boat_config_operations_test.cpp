/*
 * Runs the boat configuration operations against a database and checks both the returned values
 * and the stored row. Identities are one JSON object in a column, merged entry by entry, and
 * saving the configuration must leave that column and the charter targets alone. A configuration
 * save is followed by a refresh of the default services, which ends after the save itself, so
 * tests wait for its effect. The last test uses a delayed shared boat to show that saves queue per
 * boat.
 */
#include "app/core/json_value.h"
#include "app/equipment_services/boat_config_records.h"
#include "app/equipment_services/equipment_flags.h"
#include "app/equipment_services/service_records.h"
#include "app/store/database.h"
#include "tests/app/maintenance/maintenance_test.h"
#include "tests/support/debug_capture.h"
#include "tests/support/task_result.h"

#include <gtest/gtest.h>

using namespace pelorin;
using test::taskResult;

namespace {

class BoatConfigOperationsTest : public test::MaintenanceTest {
protected:
    // Reads the column as raw bytes, so the tests can compare member order and exact spelling, not
    // just the parsed content.
    QByteArray storedIdentities(qint64 boatId)
    {
        return db()
            .scalar("SELECT equipment_identities FROM boat_config WHERE boat_id = ?", {boatId})
            .toText()
            .toUtf8();
    }
};

} // namespace

TEST_F(BoatConfigOperationsTest, ABoatWithoutARowReadsAsNothingAndGetsTableDefaultsFromAnIdentity)
{
    const qint64 boat = addBoat("Ναυσικά");
    EXPECT_FALSE(taskResult(BoatConfigRecords::getBoatConfig(service(), boat)).has_value());
    EXPECT_EQ(taskResult(BoatConfigRecords::getEquipmentIdentities(service(), boat)).size(), 0);

    // Saving an identity creates the missing row, and the columns it does not mention take the
    // table's defaults: one engine, no generator and a target of 20 days.
    taskResult(BoatConfigRecords::saveEquipmentIdentity(service(), boat, "port",
                                                        {{"manufacturer", "Volvo"}, {"serial", "A1"}}));
    const Row config = *taskResult(BoatConfigRecords::getBoatConfig(service(), boat));
    EXPECT_EQ(config.value("engine_count"), SqlValue(1));
    EXPECT_EQ(config.value("generator_count"), SqlValue(0));
    EXPECT_EQ(config.value("annual_charter_target_days"), SqlValue(20));
    EXPECT_EQ(config.value("updated_at").toText(), QStringLiteral("2026-12-16T12:00:00.000"));
    EXPECT_EQ(storedIdentities(boat), QByteArray(R"({"port":{"manufacturer":"Volvo","serial":"A1"}})"));
}

TEST_F(BoatConfigOperationsTest, IdentitiesKeepMemberOrderAndAnEntryIsReplacedWhole)
{
    const qint64 boat = addBoat("Ναυσικά");
    taskResult(BoatConfigRecords::saveEquipmentIdentity(service(), boat, "port",
                                                        {{"manufacturer", "Volvo"}, {"model", "D6"}}));
    taskResult(BoatConfigRecords::saveEquipmentIdentity(service(), boat, "tender_settings",
                                                        {{"tender_count", "1"}, {"outboard_count", "0"}}));
    // This second save for "port" carries only a serial, so the earlier manufacturer and model
    // disappear. The entry keeps its first position, while the new key "gen1" goes to the end.
    taskResult(BoatConfigRecords::saveEquipmentIdentity(service(), boat, "port", {{"serial", "77"}}));
    taskResult(BoatConfigRecords::saveEquipmentIdentity(service(), boat, "gen1", {{"has_battery", "false"}}));

    EXPECT_EQ(storedIdentities(boat),
              QByteArray(R"({"port":{"serial":"77"},"tender_settings":{"tender_count":"1",)"
                         R"("outboard_count":"0"},"gen1":{"has_battery":"false"}})"));
    const JsonValue identities = taskResult(BoatConfigRecords::getEquipmentIdentities(service(), boat));
    EXPECT_EQ(identities.keys(), QStringList({"port", "tender_settings", "gen1"}));
}

TEST_F(BoatConfigOperationsTest, UnreadableIdentitiesReadAsEmptyAndAreReplacedByTheNextSave)
{
    const qint64 boat = addBoat("Ναυσικά");
    for (const char* stored : {"[]", "null", "{\"port\":", ""}) {
        // Each pass starts without a row, so the reads below see only this pass's stored text and
        // not the identity saved by the pass before.
        db().execute("DELETE FROM boat_config");
        db().execute("INSERT INTO boat_config (boat_id, equipment_identities, updated_at) VALUES (?, ?, 't')",
                     {boat, stored});
        EXPECT_EQ(taskResult(BoatConfigRecords::getEquipmentIdentities(service(), boat)).size(), 0) << stored;
        taskResult(BoatConfigRecords::saveEquipmentIdentity(service(), boat, "center", {{"model", "X"}}));
        EXPECT_EQ(storedIdentities(boat), QByteArray(R"({"center":{"model":"X"}})")) << stored;
    }
}

TEST_F(BoatConfigOperationsTest, SavingTheConfigurationKeepsIdentitiesAndCharterTargetsAndAddsDefaultServices)
{
    const qint64 boat = addBoat("Ναυσικά");
    // The seeded values differ from the table defaults, 45 days against 20, so a save that rebuilt
    // the row from defaults would show up below.
    db().execute("INSERT INTO boat_config (boat_id, engine_count, equipment_identities, annual_charter_target_days, "
                 "annual_charter_targets_json, updated_at) VALUES (?, 1, ?, 45, '{\"2026\":50}', 't')",
                 {boat, R"({"gen1":{"has_battery":"false"}})"});
    EquipmentFlags flags;
    flags.set(EquipmentFlags::Watermaker, true);
    flags.set(EquipmentFlags::FoldingBalconies, true);
    // Two engines bring in the starboard services and one generator brings in those of gen1. Flags
    // that were not set are stored as 0, as has_air_conditioning shows.
    taskResult(BoatConfigRecords::saveBoatConfig(service(), boat, 2, 1, flags));

    const Row config = *taskResult(BoatConfigRecords::getBoatConfig(service(), boat));
    EXPECT_EQ(config.value("engine_count"), SqlValue(2));
    EXPECT_EQ(config.value("generator_count"), SqlValue(1));
    EXPECT_EQ(config.value("has_watermaker"), SqlValue(1));
    EXPECT_EQ(config.value("has_air_conditioning"), SqlValue(0));
    EXPECT_EQ(config.value("has_folding_balconies"), SqlValue(1));
    EXPECT_EQ(config.value("annual_charter_target_days"), SqlValue(45));
    EXPECT_EQ(config.value("annual_charter_targets_json").toText(), QStringLiteral("{\"2026\":50}"));
    EXPECT_EQ(storedIdentities(boat), QByteArray(R"({"gen1":{"has_battery":"false"}})"));

    // The defaults of the new configuration follow the save, with the generator's battery left out.
    ASSERT_TRUE(test::waitUntil(
        [&] { return db().scalar("SELECT COUNT(*) FROM service_records WHERE boat_id = ?", {boat}).toInt() > 0; }));
    const Rows services = taskResult(ServiceRecords::getServiceRecords(service(), boat));
    QStringList keys;
    for (const Row& row : services)
        keys << row.value("service_key").toText();
    EXPECT_TRUE(keys.contains("engine_oil_starboard"));
    EXPECT_TRUE(keys.contains("watermaker_membrane"));
    EXPECT_TRUE(keys.contains("folding_balconies_hoses"));
    EXPECT_TRUE(keys.contains("gen_oil_gen1"));
    // The seeded identity of gen1 has has_battery set to "false", which removes only the battery
    // check. The generator's oil service above stays, because the generator itself is configured.
    EXPECT_FALSE(keys.contains("battery_gen1_check"));
}

TEST_F(BoatConfigOperationsTest, AFailingDefaultsRefreshOnlyLeavesADiagnosticLine)
{
    const qint64 boat = addBoat("Ναυσικά");
    // The text is valid JSON but an array, which the refresh of the default services rejects.
    db().execute("INSERT INTO boat_config (boat_id, equipment_identities, updated_at) VALUES (?, '[1]', 't')", {boat});
    // The capture has to exist before the save, or the line written by the refresh could be
    // missed.
    test::DebugCapture debug;
    taskResult(BoatConfigRecords::saveBoatConfig(service(), boat, 3, 0, EquipmentFlags()));
    ASSERT_TRUE(test::waitUntil([&] { return !debug.lines().isEmpty(); }));
    EXPECT_EQ(debug.lines(), QStringList({"⚠️ reset failed: Equipment identities are not a JSON object."}));
    // The failed refresh does not undo the save: three engines are stored, while no service
    // records were added.
    EXPECT_EQ(taskResult(BoatConfigRecords::getBoatConfig(service(), boat))->value("engine_count"), SqlValue(3));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM service_records").toInt(), 0);
}

TEST_F(BoatConfigOperationsTest, SavesOfOneBoatRunOneAfterAnotherAndOtherBoatsDoNotWait)
{
    test::FakeSharedBoat shared;
    // The delay keeps each save under way until the test moves its clock, which makes the overlap
    // between the saves visible.
    shared.delayMs = 100;
    Database& projection = shared.projection();
    projection.execute(
        "INSERT INTO boats (id, name, created_at, updated_at) VALUES (1, 'a', 't', 't'), (2, 'b', 't', 't')");
    AccountDatabase& boatService = shared.service();

    int finished = 0;
    // The task is taken by value so that it lives in the coroutine's own frame. The captured
    // counter and the lambda itself are locals of the test and have to outlive the coroutines that
    // use them.
    auto count = [&finished](QCoro::Task<> task) -> QCoro::Task<> {
        co_await std::move(task);
        ++finished;
    };
    // A QCoro task starts running as soon as it is called, so these four calls are issued in this
    // order before any of them finishes.
    count(BoatConfigRecords::saveBoatConfig(boatService, 1, 2, 1, EquipmentFlags()));
    count(BoatConfigRecords::saveEquipmentIdentity(boatService, 1, "port", {{"serial", "1"}}));
    count(BoatConfigRecords::saveEquipmentIdentity(boatService, 1, "starboard", {{"serial", "2"}}));
    count(BoatConfigRecords::saveEquipmentIdentity(boatService, 2, "center", {{"serial", "3"}}));
    // Boat 1's first save and boat 2's save are under way; boat 1's others wait for their turn.
    EXPECT_EQ(shared.log, QStringList({"start", "start"}));

    // Boat 1's saves take turns, so one step of 100 ms cannot complete them all. The limit of ten
    // steps makes a stuck queue end in a failed assertion instead of an endless loop.
    for (int step = 0; step < 10 && finished < 4; ++step)
        time().advance(std::chrono::milliseconds(100));
    ASSERT_TRUE(test::waitUntil([&] { return finished == 4; }));
    EXPECT_EQ(projection.scalar("SELECT COUNT(*) FROM boat_config").toInt(), 2);
    // Both identities survive only because the second save read the column after the first had
    // written it. Had they overlapped, each would have started from the same old text and the
    // later write would have dropped the other's entry.
    EXPECT_EQ(projection.scalar("SELECT equipment_identities FROM boat_config WHERE boat_id = 1").toText(),
              QStringLiteral(R"({"port":{"serial":"1"},"starboard":{"serial":"2"}})"));
    EXPECT_EQ(projection.scalar("SELECT engine_count FROM boat_config WHERE boat_id = 1").toInt(), 2);
}
