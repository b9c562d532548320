/*
 * Tests the reminder service end to end: real records go into the account database, the service
 * plans from them, and an in-memory channel keeps what would have reached the host. Clock and time
 * zone are pinned, so ids, counts and UTC moments can be written out exactly. The service is a
 * singleton reached through PlatformChannels, so the fixture resets it before and after each test.
 * The tests cover the switches, replacing the pending set, failures while reading or scheduling,
 * replans queued behind one another, and taps coming back from notifications.
 */
#include "app/boats/boat_records.h"
#include "app/boats/document_records.h"
#include "app/boats/expiry_notification_service.h"
#include "app/boats/local_notifications.h"
#include "app/core/platform_channels.h"
#include "app/core/preferences.h"
#include "app/medical_kit/medical_kit_records.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "tests/app/boats/fake_local_notifications.h"
#include "tests/app/store/record_test.h"
#include "tests/app/store/task_outcome.h"
#include "tests/support/debug_capture.h"
#include "tests/support/task_result.h"

#include <QSignalSpy>

using namespace pelorin;

namespace {

class ExpiryNotificationServiceTest : public test::RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        pinTimeZone(); // Europe/Athens; fake now is 16 December 2026, 12:00
        // The service returns to its initial state before the new channel is attached. Otherwise
        // it could take an earlier test's start of the host side to hold for this channel, whose
        // own initialized flag begins as false.
        ExpiryNotificationService::resetForTesting();
        PlatformChannels::instance().attach(&channel);
    }
    void TearDown() override
    {
        // The channel is a member and dies with the fixture, so it is detached while it still
        // exists; PlatformChannels would otherwise keep a dangling pointer to it.
        PlatformChannels::instance().attach(nullptr);
        ExpiryNotificationService::resetForTesting();
        RecordTest::TearDown();
    }

    static ExpiryNotificationService& reminders() { return ExpiryNotificationService::instance(); }

    // One boat with an insurance policy 10 days ahead, a disabled document and a medicine
    // 61 days ahead.
    void addRecords()
    {
        // The first document and the first medicine get row id 1, which the id sums in the tests
        // build on. The insurance yields 2 reminders and the medicine 4, the 6 expected in several
        // tests. If the disabled document were planned, its one-day reminder on 19 December would
        // make that 7.
        boat = test::taskResult(BoatRecords::insertBoat(service(), test::sampleBoat("Αύρα")));
        boatUuid = *test::taskResult(BoatRecords::getBoat(service(), boat))->uuid();
        test::taskResult(
            DocumentRecords::saveDocumentRecord(service(), document("insurance", "2026-12-26T00:00:00.000", 1)));
        test::taskResult(
            DocumentRecords::saveDocumentRecord(service(), document("tepai", "2026-12-20T00:00:00.000", 0)));
        test::taskResult(MedicalKitRecords::saveMedicalItem(service(), boat, "MED_07", "medicines",
                                                            QStringLiteral("2027-02-15"), "Depon", std::nullopt, 10));
    }
    // Reads the boat member, so the boat has to be inserted first.
    Row document(const char* key, const char* expiry, int enabled)
    {
        return Row{{"boat_id", boat},    {"document_key", key},   {"category_id", "documents"},
                   {"enabled", enabled}, {"expiry_date", expiry}, {"updated_at", "2026-12-16T12:00:00.000"}};
    }
    // The vehicle tables in a small shape of their own, with one paid insurance.
    void createVehicleTables()
    {
        // Dropping first lets this run whether or not the account database already has these
        // tables. SQLite restarts the AUTOINCREMENT count of a dropped table, so the vehicle and
        // its obligation are both row 1. Due on 18 December, the obligation has one reminder
        // moment still ahead of the fake now: 17 December at 09:00.
        database().executeScript(
            "DROP TABLE IF EXISTS personal_vehicles; DROP TABLE IF EXISTS personal_vehicle_obligations;"
            "CREATE TABLE personal_vehicles (id INTEGER PRIMARY KEY AUTOINCREMENT, make TEXT, model TEXT);"
            "CREATE TABLE personal_vehicle_obligations (id INTEGER PRIMARY KEY AUTOINCREMENT, vehicle_id INTEGER, "
            "kind TEXT, due_date TEXT, paid INTEGER NOT NULL DEFAULT 0);"
            "INSERT INTO personal_vehicles (make, model) VALUES ('Fiat', 'Panda');"
            "INSERT INTO personal_vehicle_obligations (vehicle_id, kind, due_date, paid) VALUES (1, 'insurance', '2026-12-18', 1);");
    }

    test::FakeLocalNotifications channel;
    qint64 boat = 0;
    // Read back after the insert, because insertBoat returns just the row id while the document
    // payload carries the uuid.
    QString boatUuid;
};

} // namespace

TEST_F(ExpiryNotificationServiceTest, SwitchesAreOffUntilSetAndOffMeansNoPlan)
{
    EXPECT_FALSE(reminders().isEnabled());
    EXPECT_FALSE(reminders().isEmailEnabled());
    EXPECT_FALSE(reminders().isCalendarEnabled());
    reminders().setEmailEnabled(true);
    EXPECT_EQ(Preferences::instance().getBool("expiry_email_enabled"), true);
    reminders().setCalendarEnabled(true);
    EXPECT_EQ(Preferences::instance().getBool("calendar_sync_enabled"), true);
    EXPECT_TRUE(reminders().isCalendarEnabled());

    addRecords();
    // Marks the host side as started without initialize. A cancelAll sent while the switch is off
    // would then really empty the pending set and be noticed, instead of being refused as not
    // initialised.
    channel.initialized = true;
    channel.pending.insert(42, {});
    EXPECT_EQ(test::taskResult(reminders().reschedule(QStringLiteral("en"))), 0);
    EXPECT_EQ(channel.pendingIds(), QStringList{"42"}); // nothing cancelled either

    // The capture has to exist before enable() runs, since the line it looks for is printed during
    // that call.
    test::DebugCapture lines;
    EXPECT_TRUE(test::taskResult(reminders().enable()));
    EXPECT_TRUE(reminders().isEnabled());
    EXPECT_TRUE(lines.contains(QStringLiteral("✅ Local notifications enabled")));
    // The fake takes this folder from the arguments of the initialize call, so a match shows that
    // enable() also started the channel.
    EXPECT_EQ(channel.storageFolder, LocalNotifications::storageFolder());
}

TEST_F(ExpiryNotificationServiceTest, AReplanReplacesThePendingSetFromTheRecords)
{
    addRecords();
    createVehicleTables();
    test::taskResult(reminders().enable());
    channel.pending.insert(42, {}); // a reminder of a record that no longer exists

    // Two for the insurance (7 days and 1 day before), four for the medicine (60, 30, 7 and 1) and
    // one for the vehicle. The result counts what was scheduled, so the stray 42 and the disabled
    // document have no part in it.
    EXPECT_EQ(test::taskResult(reminders().reschedule(QStringLiteral("en"))), 2 + 4 + 1);
    // An id is a base for the kind of record, plus ten times the row id, plus the position of the
    // lead time: 0 for 60 days, 1 for 30, 2 for 7 and 3 for 1. The vehicle obligation in row 1,
    // one day ahead, is therefore 500000000 + 10 + 3.
    const qint64 insurance = 1 * 10 + 100000;
    const qint64 medicine = 1 * 10 + 100000000;
    // The pending map is sorted by id, so the whole set can be compared in one go; 42 is absent
    // because the replan cancelled everything first.
    EXPECT_EQ(channel.pendingIds(),
              (QStringList{QString::number(insurance + 2), QString::number(insurance + 3), QString::number(medicine),
                           QString::number(medicine + 1), QString::number(medicine + 2), QString::number(medicine + 3),
                           "500000013"}));
    const auto& first = channel.pending[insurance + 2];
    // Seven days before 26 December at 09:00 in Athens, which is two hours ahead of UTC in winter.
    EXPECT_EQ(first.at, QDateTime(QDate(2026, 12, 19), QTime(7, 0), Qt::UTC));
    EXPECT_EQ(first.title, QStringLiteral("Expiry approaching: Αύρα"));
    EXPECT_EQ(first.body, QStringLiteral("Insurance policy expires in 7 days."));
    EXPECT_EQ(first.payload,
              QStringLiteral(
                  R"({"type":"document","boatId":%1,"key":"insurance","label":"Insurance policy","boatUuid":"%2"})")
                  .arg(boat)
                  .arg(boatUuid));
    EXPECT_EQ(channel.pending[500000013].title, QStringLiteral("Expiry approaching: Fiat Panda"));

    // In Greek, and after the boat is deleted its reminders go with the next plan.
    test::taskResult(BoatRecords::deleteBoat(service(), boat));
    // The insurance and the medicine hang on the boat, the vehicle does not, so its single
    // reminder is what remains.
    EXPECT_EQ(test::taskResult(reminders().reschedule(QStringLiteral("el"))), 1);
    EXPECT_EQ(channel.pending.first().title, QStringLiteral("Πλησιάζει λήξη: Fiat Panda"));
}

TEST_F(ExpiryNotificationServiceTest, AFailedReadLeavesTheEarlierRemindersInPlace)
{
    addRecords();
    test::taskResult(reminders().enable());
    ASSERT_EQ(test::taskResult(reminders().reschedule(QStringLiteral("en"))), 6);
    const QStringList before = channel.pendingIds();
    const int cancels = channel.cancelAllCount;

    // An unparsable created_at makes reading the boats fail. The unchanged cancel count below
    // shows the order the service must keep: read and plan first, cancel afterwards, so that a
    // failed read costs the user no reminders.
    database().execute("UPDATE boats SET created_at = 'not a date'");
    test::TaskOutcome<int> failed;
    // Collected in an outcome instead of through taskResult, because the error text is to be
    // compared and not thrown.
    test::start(reminders().reschedule(QStringLiteral("en")), failed);
    ASSERT_TRUE(test::waitUntil([&] { return failed.done; }));
    EXPECT_EQ(failed.error, QStringLiteral("Invalid date format: not a date"));
    EXPECT_EQ(channel.pendingIds(), before);
    EXPECT_EQ(channel.cancelAllCount, cancels);

    // The chain goes on after a failure.
    database().execute("UPDATE boats SET created_at = '2025-01-01T00:00:00.000'");
    EXPECT_EQ(test::taskResult(reminders().reschedule(QStringLiteral("en"))), 6);
}

TEST_F(ExpiryNotificationServiceTest, VehicleTroubleEndsThePlanWithWhatItHas)
{
    addRecords();
    test::taskResult(reminders().enable());
    database().executeScript("DROP TABLE personal_vehicle_obligations; DROP TABLE personal_vehicles;");
    {
        // A missing table ends the vehicle part alone: documents and medicines still give 2 + 4,
        // and the reason goes to the debug output.
        test::DebugCapture lines;
        EXPECT_EQ(test::taskResult(reminders().reschedule(QStringLiteral("en"))),
                  6); // no vehicle tables on this account
        EXPECT_TRUE(lines.contains(
            QStringLiteral("Vehicle notification scheduling unavailable: no such table: personal_vehicles")));
    }
    createVehicleTables();
    // This becomes obligation 2, with paid left at its default of 0; its one-day reminder has the
    // id 500000000 + 2 * 10 + 3.
    database().execute(
        "INSERT INTO personal_vehicle_obligations (vehicle_id, kind, due_date) VALUES (1, 'inspection', '2026-12-18')");
    // Ids from 500000020 up are refused. Obligation 1 with 500000013 still gets through, which
    // makes 6 + 1 = 7, and the refusal of 500000023 is logged without failing the task.
    channel.failScheduleOf = 500000000 + 2 * 10; // the second obligation is refused
    test::DebugCapture lines;
    EXPECT_EQ(test::taskResult(reminders().reschedule(QStringLiteral("en"))), 7);
    EXPECT_TRUE(lines.contains(QStringLiteral("Vehicle notification scheduling unavailable: scheduling refused")));
}

TEST_F(ExpiryNotificationServiceTest, ReplansRunOneAfterAnotherAndDisableWaitsForThem)
{
    addRecords();
    test::taskResult(reminders().enable());
    // With the answers held back, the first plan cannot finish, so the second plan and disable()
    // have to queue behind it.
    channel.holdSchedules = true;
    test::TaskOutcome<int> first;
    test::TaskOutcome<int> second;
    test::start(reminders().reschedule(QStringLiteral("en")), first);
    test::start(reminders().reschedule(QStringLiteral("en")), second);
    test::TaskOutcome<void> disabled;
    test::start(reminders().disable(), disabled);
    EXPECT_EQ(channel.cancelAllCount, 1); // only the first plan has started
    // The held answers run the whole queue out inside this call, so the outcomes can be read
    // straight away without waiting.
    channel.releaseSchedules();
    EXPECT_EQ(first.value, 6);
    // The second plan was queued before the switch went off: it finds it off and does nothing.
    EXPECT_EQ(second.value, 0);
    EXPECT_TRUE(disabled.succeeded());
    // One cancelAll comes from the first plan and one from disable(); the second plan adds none.
    EXPECT_EQ(channel.cancelAllCount, 2);
    EXPECT_TRUE(channel.pending.isEmpty());
    // Besides cancelAll, the two fixed test ids are cancelled one by one. The fake logs such an id
    // even when nothing is pending under it.
    EXPECT_EQ(channel.cancelled,
              (QList<qint64>{ExpiryNotificationService::kShowTestId, ExpiryNotificationService::kScheduleTestId}));
}

TEST_F(ExpiryNotificationServiceTest, AFailedStartIsReportedAndTriedAgain)
{
    addRecords();
    // The stored switch is set directly, because enable() would itself start the channel and fail
    // here.
    Preferences::instance().setBool("expiry_notifications_enabled", true);
    channel.unavailable = QStringLiteral("Desktop notifications are unavailable: there is no D-Bus session bus.");
    try {
        test::taskResult(reminders().initialize());
        FAIL() << "initialised without a desktop";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.text(), *channel.unavailable);
    }
    // A replan starts the channel itself when that has not succeeded yet. It fails while the
    // desktop is unavailable and works as soon as the fake stops refusing, with no further
    // initialize() by the caller.
    EXPECT_THROW(test::taskResult(reminders().reschedule(QStringLiteral("en"))), PlatformError);
    channel.unavailable.reset();
    EXPECT_EQ(test::taskResult(reminders().reschedule(QStringLiteral("en"))), 6);
}

TEST_F(ExpiryNotificationServiceTest, TapsAndTestReminders)
{
    test::taskResult(reminders().initialize());
    QSignalSpy changed(&reminders(), &ExpiryNotificationService::tappedPayloadChanged);
    channel.tap(QStringLiteral(R"({"type":"medical","boatId":1,"code":"MED_07","boatUuid":"u"})"));
    EXPECT_EQ(reminders().tappedPayload(),
              QStringLiteral(R"({"type":"medical","boatId":1,"code":"MED_07","boatUuid":"u"})"));
    EXPECT_EQ(changed.count(), 1);
    reminders().setTappedPayload(std::nullopt); // the fleet screen took it
    // The fake answers each waiting request once, so a second tap arrives only if the service
    // asked again after the first.
    channel.tap(QStringLiteral("second"));
    EXPECT_EQ(reminders().tappedPayload(), QStringLiteral("second"));

    test::taskResult(reminders().showTest(QStringLiteral("el")));
    ASSERT_EQ(channel.shown.size(), 1);
    EXPECT_EQ(channel.shown[0].value("channelId"), QStringLiteral("boat_expiries"));
    EXPECT_EQ(channel.shown[0].value("channelName"), QStringLiteral("Boat expiry reminders"));
    EXPECT_EQ(channel.shown[0].value("importance"), QStringLiteral("high"));
    test::taskResult(reminders().scheduleTest(QStringLiteral("en")));
    const auto pending = test::taskResult(LocalNotifications::instance().pendingRequests());
    // Just the scheduled test is pending; the one shown at once went to channel.shown instead.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].id, ExpiryNotificationService::kScheduleTestId);
    EXPECT_EQ(pending[0].title, QStringLiteral("Test reminder"));
    // Two minutes after the fake now, 12:02 in Athens.
    EXPECT_EQ(pending[0].at, QDateTime(QDate(2026, 12, 16), QTime(10, 2), Qt::UTC));

    // Listening for taps has no time-out: a tap after a quiet while still arrives.
    reminders().setTappedPayload(std::nullopt);
    time().advance(std::chrono::hours(2));
    channel.tap(QStringLiteral("third"));
    EXPECT_EQ(reminders().tappedPayload(), QStringLiteral("third"));
}
