#include "app/maintenance/equipment_flags.h"
#include "app/maintenance/fuel_log_records.h"
#include "app/maintenance/service_record_store.h"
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
        test::taskResult(service().ensureDefaultServiceRecords(boat));
        for (int day : {1, 2})
            test::taskResult(service().saveEngineHours(boat, "center", "Engine", day * 100, QDateTime(QDate(2026, 12, day), QTime(9, 0))));
        test::taskResult(service().addServiceHistory(boat, backupVisit("2026-12-01"), "ac_filter"));
    }

    // Lets every pending automatic backup fall due, so the next request shows as a new timer.
    void settle()
    {
        time().advance(3s);
        ASSERT_EQ(time().pendingTimers(), 0);
    }

    qint64 boat = 0;
};

} // namespace

TEST_F(BackupRequestsTest, EachOperationRequestsTheAutomaticBackupAsItsRecordSays)
{
    DatabaseService& s = service();
    const qint64 reading = db().scalar("SELECT id FROM engine_meter_history WHERE hours = 100").toInt();
    const qint64 history = db().scalar("SELECT id FROM service_history").toInt();
    struct Case {
        const char* what;
        std::function<QCoro::Task<>()> run;
        bool backup;
    };
    // Failing operations count too: those that request the backup first have requested it.
    const Case cases[] = {
        {"saveBoatConfig", [&] { return s.saveBoatConfig(boat, 1, 0, EquipmentFlags()); }, true},
        {"saveEquipmentIdentity", [&] { return s.saveEquipmentIdentity(boat, "center", {{"serial", "1"}}); }, true},
        {"saveEngineHours", [&] { return s.saveEngineHours(boat, "center", "Engine", 300); }, true},
        {"saveEngineHours below zero", [&] { return s.saveEngineHours(boat, "center", "Engine", -1); }, false},
        {"editEngineMeterReading into a duplicate",
         [&] { return s.editEngineMeterReading(boat, "center", 200, reading, QDateTime(QDate(2026, 12, 2), QTime(9, 0))); },
         false},
        {"editEngineMeterReading",
         [&] { return s.editEngineMeterReading(boat, "center", 150, reading, QDateTime(QDate(2026, 12, 1), QTime(9, 0))); },
         true},
        {"deleteEngineMeterReading", [&] { return s.deleteEngineMeterReading(boat, "center", reading); }, true},
        {"deleteEngineHours", [&] { return s.deleteEngineHours(boat, "center"); }, true},
        {"deleteFuelRecord", [&] { return FuelLogRecords::deleteFuelRecord(s, 12345); }, true},
        {"ensureDefaultServiceRecords", [&] { return s.ensureDefaultServiceRecords(boat); }, false},
        {"resetDefaultServiceRecords", [&] { return s.resetDefaultServiceRecords(boat); }, false},
        {"updateServiceInterval", [&] { return s.updateServiceInterval(boat, 1, 1, "ac_filter"); }, true},
        {"updateServiceHistory", [&] { return s.updateServiceHistory(history, backupVisit("2026-12-03")); }, true},
        {"deleteServiceHistory of a missing entry", [&] { return s.deleteServiceHistory(history + 100); }, false},
        {"deleteServiceHistory", [&] { return s.deleteServiceHistory(history); }, true},
        {"saveCalendarEventId", [&] { return s.saveCalendarEventId(boat, "e", "ac_filter"); }, true},
        {"clearCalendarEventId", [&] { return s.clearCalendarEventId(boat, "ac_filter"); }, false},
        {"ensureDefaultMaintenanceTasks", [&] { return s.ensureDefaultMaintenanceTasks(boat); }, false},
        {"logMaintenanceTask", [&] { return s.logMaintenanceTask(boat, "daily_vhf_check"); }, false},
        {"deleteLastCompletion", [&] { return s.deleteLastCompletion(boat, "daily_vhf_check"); }, true},
        {"deleteLastCompletion without one", [&] { return s.deleteLastCompletion(boat, "daily_vhf_check"); }, true},
        {"updateCrewMaintenanceTask of an unknown key",
         [&] { return s.updateCrewMaintenanceTask(boat, "daily", "", "n", "", "", "nope"); }, false},
        {"updateCrewMaintenanceTask",
         [&] { return s.updateCrewMaintenanceTask(boat, "daily", "", "n", "", "", "daily_vhf_check"); }, true},
        {"deleteCustomMaintenanceTask", [&] { return s.deleteCustomMaintenanceTask(boat, "nope"); }, true},
        {"resolveOrphanMaintenanceTasks with nothing to do",
         [&] { return backupDiscard(s.resolveOrphanMaintenanceTasks(std::nullopt, 99)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settle();
        try {
            test::taskResult(c.run());
        } catch (const std::exception&) {
        }
        EXPECT_EQ(time().pendingTimers() > 0, c.backup);
    }

    settle();
    try {
        test::taskResult(s.addCustomService(boat, "custom", std::nullopt, 1, 1, "a"));
        test::taskResult(s.addCustomService(boat, "custom", std::nullopt, 1, 1, "b")); // same millisecond: fails
    } catch (const std::exception&) {
    }
    EXPECT_EQ(time().pendingTimers(), 1);
}

TEST_F(BackupRequestsTest, ASharedBoatNeverRequestsOne)
{
    test::FakeSharedBoat shared;
    shared.projection().execute("INSERT INTO boats (id, name, created_at, updated_at) VALUES (1, 'a', 't', 't')");
    settle();
    test::taskResult(shared.service().saveBoatConfig(1, 2, 0, EquipmentFlags()));
    test::taskResult(shared.service().saveEngineHours(1, "port", "Port", 5));
    test::taskResult(shared.service().addCustomMaintenanceTask(1, "weekly", "", "n", "r"));
    EXPECT_EQ(time().pendingTimers(), 0);
}
