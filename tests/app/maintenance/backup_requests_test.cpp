/*
 * Checks which record operations ask for an automatic backup, with the timers pending on the test
 * clock as the evidence. The fixture seeds a boat with two engine readings and a service visit.
 * For each case the loop lets older timers run out, runs one operation to its end and looks for a
 * new timer. The cases share one fixture and run in table order, so later ones work on what
 * earlier ones left behind. A second test makes writes through a shared boat's service and expects
 * no timer at all.
 */
#include "app/equipment_services/boat_config_records.h"
#include "app/equipment_services/engine_meter_records.h"
#include "app/equipment_services/equipment_flags.h"
#include "app/equipment_services/service_record_store.h"
#include "app/equipment_services/service_records.h"
#include "app/maintenance/fuel_log_records.h"
#include "app/maintenance/maintenance_task_records.h"
#include "app/store/database.h"
#include "tests/app/maintenance/maintenance_test.h"
#include "tests/support/task_result.h"

#include <gtest/gtest.h>

using namespace pelorin;
using namespace std::chrono_literals;

namespace {

ServiceVisit backupVisit(const char* date)
{
    ServiceVisit visit;
    visit.serviceDate = QString::fromLatin1(date);
    return visit;
}

// Case::run has to return QCoro::Task<>, which a Task<int> does not convert to, so this awaits the
// task and drops its number. An exception from the inner task still comes out of the co_await and
// reaches the caller.
QCoro::Task<> backupDiscard(QCoro::Task<int> task)
{
    co_await std::move(task);
}

class BackupRequestsTest : public test::MaintenanceTest {
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        boat = addBoat("Ναυσικά", "Motor Boat", "b-uuid");
        db().execute("INSERT INTO boat_config (boat_id, updated_at) VALUES (?, 't')", {boat});
        // Because this already runs here, the ensureDefaultServiceRecords case in the table is a
        // repeat run, and that is the run for which no backup is expected.
        test::taskResult(ServiceRecords::ensureDefaultServiceRecords(service(), boat));
        // Day 1 gives 100 hours at 09:00 on 1 December, day 2 gives 200 hours at 09:00 on 2
        // December. The duplicate case moves the first reading onto the hours and time of the
        // second, so these numbers and times must stay in step with the table.
        for (int day : {1, 2})
            test::taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "center", "Engine", day * 100,
                                                                 QDateTime(QDate(2026, 12, day), QTime(9, 0))));
        test::taskResult(ServiceRecords::addServiceHistory(service(), boat, backupVisit("2026-12-01"), "ac_filter"));
    }

    // Lets every pending automatic backup fall due, so the next request shows as a new timer.
    void settle()
    {
        time().advance(3s);
        // A failed ASSERT_EQ returns from settle() alone, and the calling test carries on with the
        // failure recorded. A timer left over here would be taken for a request by the next
        // operation.
        ASSERT_EQ(time().pendingTimers(), 0);
    }

    qint64 boat = 0;
};

} // namespace

TEST_F(BackupRequestsTest, EachOperationRequestsTheAutomaticBackupAsItsRecordSays)
{
    AccountDatabase& s = service();
    // Both ids are read before any case runs. The edit and update cases need these rows, so they
    // stand ahead of the cases that delete them; moving a delete up would change what the later
    // cases test.
    const qint64 reading = db().scalar("SELECT id FROM engine_meter_history WHERE hours = 100").toInt();
    const qint64 history = db().scalar("SELECT id FROM service_history").toInt();
    struct Case {
        const char* what;
        std::function<QCoro::Task<>()> run;
        // Says whether a timer must be pending after run, not whether the operation finds anything
        // to change: deleteLastCompletion without a completion still expects a request, while
        // deleteServiceHistory of a missing entry expects none.
        bool backup;
    };
    // Failing operations count too: a write that fails asks for no backup.
    const Case cases[] = {
        {"saveBoatConfig", [&] { return BoatConfigRecords::saveBoatConfig(s, boat, 1, 0, EquipmentFlags()); }, true},
        {"saveEquipmentIdentity", [&] { return BoatConfigRecords::saveEquipmentIdentity(s, boat, "center", {{"serial", "1"}}); }, true},
        {"saveEngineHours", [&] { return EngineMeterRecords::saveEngineHours(s, boat, "center", "Engine", 300); }, true},
        {"saveEngineHours below zero", [&] { return EngineMeterRecords::saveEngineHours(s, boat, "center", "Engine", -1); }, false},
        {"editEngineMeterReading into a duplicate",
         [&] { return EngineMeterRecords::editEngineMeterReading(s, boat, "center", 200, reading, IsoTimestamp(QDateTime(QDate(2026, 12, 2), QTime(9, 0)))); },
         false},
        {"editEngineMeterReading",
         [&] { return EngineMeterRecords::editEngineMeterReading(s, boat, "center", 150, reading, IsoTimestamp(QDateTime(QDate(2026, 12, 1), QTime(9, 0)))); },
         true},
        {"deleteEngineMeterReading", [&] { return EngineMeterRecords::deleteEngineMeterReading(s, boat, "center", reading); }, true},
        {"deleteEngineHours", [&] { return EngineMeterRecords::deleteEngineHours(s, boat, "center"); }, true},
        {"deleteFuelRecord", [&] { return FuelLogRecords::deleteFuelRecord(s, 12345); }, true},
        {"ensureDefaultServiceRecords", [&] { return ServiceRecords::ensureDefaultServiceRecords(s, boat); }, false},
        {"resetDefaultServiceRecords", [&] { return ServiceRecords::resetDefaultServiceRecords(s, boat); }, false},
        {"updateServiceInterval", [&] { return ServiceRecords::updateServiceInterval(s, boat, 1, 1, "ac_filter"); }, true},
        {"updateServiceHistory", [&] { return ServiceRecords::updateServiceHistory(s, history, backupVisit("2026-12-03")); }, true},
        {"deleteServiceHistory of a missing entry", [&] { return ServiceRecords::deleteServiceHistory(s, history + 100); }, false},
        {"deleteServiceHistory", [&] { return ServiceRecords::deleteServiceHistory(s, history); }, true},
        {"saveCalendarEventId", [&] { return ServiceRecords::saveCalendarEventId(s, boat, "e", "ac_filter"); }, true},
        {"clearCalendarEventId", [&] { return ServiceRecords::clearCalendarEventId(s, boat, "ac_filter"); }, false},
        {"ensureDefaultMaintenanceTasks", [&] { return MaintenanceTaskRecords::ensureDefaultMaintenanceTasks(s, boat); }, false},
        {"logMaintenanceTask", [&] { return MaintenanceTaskRecords::logMaintenanceTask(s, boat, "daily_vhf_check"); }, false},
        {"deleteLastCompletion", [&] { return MaintenanceTaskRecords::deleteLastCompletion(s, boat, "daily_vhf_check"); }, true},
        {"deleteLastCompletion without one", [&] { return MaintenanceTaskRecords::deleteLastCompletion(s, boat, "daily_vhf_check"); }, true},
        {"updateCrewMaintenanceTask of an unknown key",
         [&] { return MaintenanceTaskRecords::updateCrewMaintenanceTask(s, boat, "daily", "", "n", "", "", "nope"); }, false},
        {"updateCrewMaintenanceTask",
         [&] { return MaintenanceTaskRecords::updateCrewMaintenanceTask(s, boat, "daily", "", "n", "", "", "daily_vhf_check"); }, true},
        {"deleteCustomMaintenanceTask", [&] { return MaintenanceTaskRecords::deleteCustomMaintenanceTask(s, boat, "nope"); }, true},
        {"resolveOrphanMaintenanceTasks with nothing to do",
         [&] { return backupDiscard(MaintenanceTaskRecords::resolveOrphanMaintenanceTasks(s, std::nullopt, 99)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settle();
        // An operation may report failure by throwing. Swallowing the exception lets the timer
        // check judge failed and successful cases alike, and lets the rest of the table run.
        try {
            test::taskResult(c.run());
        } catch (const std::exception&) {
        }
        EXPECT_EQ(time().pendingTimers() > 0, c.backup);
    }

    settle();
    // Both calls sit in one try block, so the second runs only if the first did not throw.
    try {
        test::taskResult(ServiceRecords::addCustomService(s, boat, "custom", std::nullopt, 1, 1, "a"));
        test::taskResult(
            ServiceRecords::addCustomService(s, boat, "custom", std::nullopt, 1, 1, "b")); // same millisecond: fails
    } catch (const std::exception&) {
    }
    // The one timer comes from the first call. The second fails, which must neither add a request
    // nor cancel the one already pending.
    EXPECT_EQ(time().pendingTimers(), 1);
}

TEST_F(BackupRequestsTest, ASharedBoatNeverRequestsOne)
{
    test::FakeSharedBoat shared;
    shared.projection().execute("INSERT INTO boats (id, name, created_at, updated_at) VALUES (1, 'a', 't', 't')");
    // SetUp has just made writes through the account's own service, so their timers have to run
    // out before zero can mean anything below.
    settle();
    // saveBoatConfig and saveEngineHours both expect a backup in the table above, so the
    // difference here lies in the shared service. With no try block around these calls, an
    // exception fails the test instead of passing as a missing request.
    test::taskResult(BoatConfigRecords::saveBoatConfig(shared.service(), 1, 2, 0, EquipmentFlags()));
    test::taskResult(EngineMeterRecords::saveEngineHours(shared.service(), 1, "port", "Port", 5));
    test::taskResult(MaintenanceTaskRecords::addCustomMaintenanceTask(shared.service(), 1, "weekly", "", "n", "r"));
    EXPECT_EQ(time().pendingTimers(), 0);
}
