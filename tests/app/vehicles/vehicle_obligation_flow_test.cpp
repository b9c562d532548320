/*
 * These tests drive a vehicle obligation through saving, re-syncing and deleting, and check four
 * results: the local rows, the calendar events, the pending reminders and the outcome handed back
 * to the caller. The fixture turns on the calendar and the reminders before each test, so a test
 * that wants either one off or failing arranges that itself. The local change is expected to
 * survive a failure of the calendar, the reminders or the backup. A calendar failure shows up as a
 * text in the outcome, a backup failure as a false flag, and a reminder failure only as a
 * diagnostic line.
 */
#include "app/boats/calendar_api.h"
#include "app/boats/calendar_event_sync.h"
#include "app/boats/calendar_service.h"
#include "app/boats/expiry_notification_service.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/vehicles/vehicle_obligation_flow.h"
#include "app/vehicles/vehicle_records.h"
#include "platform/engine/local_notifications_channel.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/app/boats/fake_local_notifications.h"
#include "tests/support/debug_capture.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

// The co_return makes this a coroutine, so a reload callback has a task to return that finishes
// without doing anything.
QCoro::Task<> vehicleFlowNoWork()
{
    co_return;
}

// Insurance of vehicle 7, the obligation numbered 12, against the cloud stand-ins with the
// reminders' channel kept in memory. Fake now: 16 December 2026, 12:00 in Athens.
class VehicleObligationFlowTest : public test::DriveBackupFixture {
protected:
    // The order matters: the base fixture comes first, the two shared services are reset before
    // they are configured, and the channel handler is installed before enable() is called. A fatal
    // assertion in SetUp makes GoogleTest skip the test body, so no test runs with reminders that
    // failed to enable.
    void SetUp() override
    {
        DriveBackupFixture::SetUp();
        pinTimeZone();
        CalendarService::resetForTesting();
        ExpiryNotificationService::resetForTesting();
        channels().setHandler(channels::kLocalNotifications,
                              [this](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
            notifications.invoke(channels::kLocalNotifications, method, arguments, std::move(reply));
        });
        prepareRestoredMachine();
        test::taskResult(VehicleRecords::list(AccountDatabase::instance()));
        Database& db = *test::taskResult(AccountDatabase::instance().databaseForTesting());
        db.insert("personal_vehicles", Row{{"id", 7}, {"type", "Car"}, {"make", "Toyota"}, {"model", "Yaris"}});
        // Obligation ids continue after the highest ever given.
        db.insert("personal_vehicle_obligations",
                  Row{{"id", 11}, {"vehicle_id", 1}, {"kind", "x"}, {"due_date", "x"}, {"created_at", "x"}});
        // Deleting row 11 leaves the table empty but does not give its number back, so the first
        // obligation a test saves becomes 12. Tests pass that 12 literally when they save the same
        // obligation again.
        db.execute("DELETE FROM personal_vehicle_obligations");
        ExpiryNotificationService::instance().setCalendarEnabled(true);
        ASSERT_TRUE(test::taskResult(ExpiryNotificationService::instance().enable()));
    }
    // The shared services outlive a single test, so they are reset here too, before the base
    // fixture is taken down.
    void TearDown() override
    {
        CalendarService::resetForTesting();
        ExpiryNotificationService::resetForTesting();
        DriveBackupFixture::TearDown();
    }

    VehicleObligationFlow flow() const
    {
        return VehicleObligationFlow(7, QStringLiteral("Toyota Yaris"), QStringLiteral("en"));
    }
    // The callback captures the fixture and counts its calls, which lets a test see how often the
    // flow asked the screen to reload.
    VehicleObligationFlow::Reload reload()
    {
        return [this] {
            ++reloads;
            return vehicleFlowNoWork();
        };
    }
    static VehicleObligation insurance(const char* due, bool paid = false) { return {"insurance", due, 310.5, paid}; }
    // Lists without a filter, so a size check also catches a duplicate or leftover event.
    std::vector<JsonValue> events()
    {
        CalendarApi api = CalendarApi::forSession();
        return test::taskResult(api.listAll({}));
    }
    std::vector<VehicleObligationRecord> obligations()
    {
        return test::taskResult(VehicleRecords::page(AccountDatabase::instance(), 7)).obligations;
    }
    // The stored rows, with the columns the page does not show.
    Rows storedObligations()
    {
        return test::taskResult(AccountDatabase::instance().databaseForTesting())
            ->query("SELECT * FROM personal_vehicle_obligations WHERE vehicle_id = 7 ORDER BY due_date DESC, id DESC");
    }
    QStringList calendarRequests() const
    {
        QStringList found;
        for (const QString& line : server().requestLog()) {
            if (line.contains(QStringLiteral("/calendar/v3/")))
                found << line;
        }
        return found;
    }
    // The pending reminders of vehicle obligations, as UTC moments.
    QStringList vehicleReminders() const
    {
        QStringList moments;
        for (auto it = notifications.pending.constBegin(); it != notifications.pending.constEnd(); ++it) {
            if (it->payload.contains(QStringLiteral("vehicle-obligation")))
                moments << it->at.toString(Qt::ISODate);
        }
        moments.sort();
        return moments;
    }

    test::FakeLocalNotifications notifications;
    int reloads = 0;
};

} // namespace

// Takes one obligation through its whole life: nullopt inserts a new row, the id 12 updates that
// row, and remove clears the row, its event and its reminders.
TEST_F(VehicleObligationFlowTest, ASavedObligationGetsOneEventAndItsRemindersUntilDeleted)
{
    const VehicleObligationFlow obligationFlow = flow();
    const VehicleChangeOutcome saved = test::taskResult(
        obligationFlow.save(std::nullopt, insurance("2027-02-20"), reload()));
    EXPECT_TRUE(saved.backedUp);
    EXPECT_EQ(saved.calendarError, std::nullopt);
    EXPECT_EQ(reloads, 1);
    const std::vector<VehicleObligationRecord> records = obligations();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front().id, 12);
    const Rows stored = storedObligations();
    ASSERT_EQ(stored.size(), 1u);
    // The creation time is stored in UTC with milliseconds: 12:00 in Athens in December becomes
    // 2026-12-16T10:00:00.000Z. The fake clock does not move between the save and this check, so
    // the texts can be compared exactly.
    EXPECT_EQ(stored.front().value("created_at").toText(), time().now().toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzzZ"));

    auto listed = events();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].value("summary").toString(), "Insurance · Toyota Yaris");
    // The event runs for one hour from 09:00 in Athens on the due date, which is 07:00 to 08:00
    // UTC in winter.
    EXPECT_EQ(listed[0].value("start").value("dateTime").toString(), "2027-02-20T07:00:00.000Z");
    EXPECT_EQ(listed[0].value("end").value("dateTime").toString(), "2027-02-20T08:00:00.000Z");
    EXPECT_EQ(listed[0].value("start").value("timeZone").toString(), "Europe/Athens");
    // The event's own pop-ups come 28, 7 and 1 days before (28 × 1440 = 40320 minutes). They are
    // separate from the local reminders checked below, which start 60 days before.
    QList<qint64> popups;
    const JsonValue overrides = listed[0].value("reminders").value("overrides");
    for (int i = 0; i < 3; ++i)
        popups << overrides.at(i).value("minutes").toInt();
    EXPECT_EQ(popups, (QList<qint64>{40320, 10080, 1440}));
    // The key joins vehicle, record type and obligation id, so it ties the event to its local row
    // without depending on the title or the date.
    EXPECT_EQ(listed[0].value("extendedProperties").value("private").value("recordKey").toString(),
              CalendarEventSync::recordKey("vehicle-7", "vehicle-obligation", "12"));
    // 60, 30, 7 and 1 days before at 09:00 in Athens (07:00 UTC in winter).
    EXPECT_EQ(
        vehicleReminders(),
        (QStringList{"2026-12-22T07:00:00Z", "2027-01-21T07:00:00Z", "2027-02-13T07:00:00Z", "2027-02-19T07:00:00Z"}));

    // A later due date patches the same event; reminders already past are left out.
    test::taskResult(obligationFlow.save(12, insurance("2027-01-20"), reload()));
    listed = events();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].value("start").value("dateTime").toString(), "2027-01-20T07:00:00.000Z");
    // Sixty days before 20 January is 21 November, already past on the fake date of 16 December,
    // so three moments remain. The four from the old due date must be gone as well.
    EXPECT_EQ(vehicleReminders(),
              (QStringList{"2026-12-21T07:00:00Z", "2027-01-13T07:00:00Z", "2027-01-19T07:00:00Z"}));

    const VehicleChangeOutcome removed = test::taskResult(obligationFlow.remove(obligations().front(), reload()));
    EXPECT_EQ(removed.calendarError, std::nullopt);
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(vehicleReminders().isEmpty());
    EXPECT_TRUE(obligations().empty());
}

// Two obligations and a service are stored first, so the check covers more than one event and both
// kinds of child row.
TEST_F(VehicleObligationFlowTest, DeletingTheVehicleTakesEverythingOfIt)
{
    const VehicleObligationFlow obligationFlow = flow();
    test::taskResult(obligationFlow.save(std::nullopt, insurance("2027-02-20"), reload()));
    test::taskResult(obligationFlow.save(std::nullopt, {"road_tax", "2027-03-01", 90, true}, reload()));
    test::taskResult(VehicleRecords::saveService(AccountDatabase::instance(), std::nullopt, 7,
                                                 Row{{"service_date", "2026-12-01"}, {"description", "Oil"}}));
    // The paid road tax has an event too, while the service, saved directly through the records,
    // adds none.
    ASSERT_EQ(events().size(), 2u);

    const VehicleChangeOutcome outcome = test::taskResult(VehicleObligationFlow::removeVehicle(7, "en", reload()));
    EXPECT_EQ(outcome.calendarError, std::nullopt);
    EXPECT_TRUE(outcome.backedUp);
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(vehicleReminders().isEmpty());
    const VehicleRecords::Page left = test::taskResult(VehicleRecords::page(AccountDatabase::instance(), 7));
    EXPECT_TRUE(left.services.empty());
    EXPECT_TRUE(left.obligations.empty());
    EXPECT_TRUE(test::taskResult(VehicleRecords::list(AccountDatabase::instance())).vehicles.empty());
}

TEST_F(VehicleObligationFlowTest, ARefusedCalendarKeepsTheChangeAndSaysSoAfterBackupAndReminders)
{
    // Only calendar paths are refused, so the backup on the same host can still succeed. The
    // refusal has to last through the save, the re-sync and the removal below.
    server().service().faults().failNext({"www.googleapis.com", "/calendar/v3/"}, 403, 100);
    const VehicleObligationFlow greekFlow(7, QStringLiteral("Toyota Yaris"), QStringLiteral("el"));
    const VehicleChangeOutcome outcome = test::taskResult(
        greekFlow.save(std::nullopt, insurance("2027-02-20"), reload()));
    EXPECT_TRUE(outcome.backedUp);
    EXPECT_EQ(outcome.calendarError,
              QStringLiteral("Η καταχώριση αποθηκεύτηκε, αλλά δεν ενημερώθηκε το Google Calendar."));
    // The row and all four reminders are there despite the refusal: neither depends on the
    // calendar step succeeding.
    EXPECT_EQ(obligations().size(), 1u);
    EXPECT_EQ(vehicleReminders().size(), 4);

    // The re-sync on a page load only writes diagnostic lines.
    test::DebugCapture debug;
    test::taskResult(VehicleObligationFlow::syncExisting(flow(), obligations()));
    EXPECT_TRUE(
        debug.contains("Vehicle obligation calendar sync: Saved locally, but Google Calendar could not be updated."))
        << debug.lines().join("\n").toStdString();
    // Removal follows the same rule as saving: the local row goes even though the event could not
    // be deleted, and the caller gets the text in the flow's language.
    const VehicleChangeOutcome removed = test::taskResult(flow().remove(obligations().front(), reload()));
    EXPECT_EQ(removed.calendarError, QStringLiteral("Saved locally, but Google Calendar could not be updated."));
    EXPECT_TRUE(obligations().empty());
}

TEST_F(VehicleObligationFlowTest, RefusedRemindersKeepTheChangeAndLeaveADiagnosticLineInEitherLanguage)
{
    // The host forgot the notifications set-up: the re-plan cannot even clear the old reminders.
    notifications.initialized = false;
    for (const char* language : {"en", "el"}) {
        SCOPED_TRACE(language);
        const VehicleObligationFlow flow(7, QStringLiteral("Toyota Yaris"), QString::fromLatin1(language));
        // A new capture for each pass, so the second language cannot pass on the line logged by
        // the first.
        test::DebugCapture debug;
        const VehicleChangeOutcome outcome = test::taskResult(
            flow.save(std::nullopt, insurance("2027-02-20"), reload()));
        EXPECT_TRUE(outcome.backedUp);
        EXPECT_FALSE(outcome.calendarError);
        EXPECT_TRUE(vehicleReminders().isEmpty());
        // Diagnostic lines are English whatever the screen's language.
        EXPECT_TRUE(debug.lines().contains(QStringLiteral("Vehicle reminder reschedule failed: Not initialised.")))
            << debug.lines().join("\n").toStdString();
    }
    // Each pass inserted its own obligation and nothing was deleted, hence two rows.
    EXPECT_EQ(obligations().size(), 2u);
}

TEST_F(VehicleObligationFlowTest, WithTheSwitchesOffNothingReachesTheCalendarOrTheReminders)
{
    ExpiryNotificationService::instance().setCalendarEnabled(false);
    test::taskResult(ExpiryNotificationService::instance().disable());
    // Taken after the switches are off, so requests made during set-up do not count. Comparing the
    // whole list afterwards also rules out calendar requests that only read.
    const QStringList before = calendarRequests();
    const VehicleChangeOutcome outcome = test::taskResult(flow().save(std::nullopt, insurance("2027-02-20"), reload()));
    EXPECT_EQ(outcome.calendarError, std::nullopt);
    test::taskResult(VehicleObligationFlow::syncExisting(flow(), obligations()));
    EXPECT_EQ(calendarRequests(), before);
    EXPECT_TRUE(vehicleReminders().isEmpty());

    // Switched on later: an obligation that never had an event deletes without a word.
    ExpiryNotificationService::instance().setCalendarEnabled(true);
    const VehicleChangeOutcome removed = test::taskResult(flow().remove(obligations().front(), reload()));
    EXPECT_EQ(removed.calendarError, std::nullopt);
    EXPECT_TRUE(obligations().empty());
}

// The paid day is set on the first save, 2026-12-16. Saving again on the 17th with a new due date
// must change the due date and leave the paid day alone.
TEST_F(VehicleObligationFlowTest, APaidObligationSavedAgainNextDayKeepsItsPaidDay)
{
    const QString firstDay = time().now().date().toString(Qt::ISODate);
    test::taskResult(flow().save(std::nullopt, insurance("2027-02-20", true), reload()));
    time().setNow(time().now().addDays(1));
    test::taskResult(flow().save(12, insurance("2027-02-21", true), reload()));
    // Copies the row, because the list returned by the call is gone at the end of this statement.
    const Row stored = storedObligations().front();
    EXPECT_EQ(stored.value("paid_date").toText(), firstDay);
    EXPECT_EQ(stored.value("due_date").toText(), "2027-02-21");
}

TEST_F(VehicleObligationFlowTest, AFailedDriveBackupKeepsTheObligation)
{
    // The fault matches the upload path only, so calendar requests to the same host still go
    // through and the event is expected below.
    server().service().faults().failNext({"www.googleapis.com", "/upload/drive/v3/files"}, 503, 100);
    test::DebugCapture debug;
    const VehicleChangeOutcome outcome = test::taskResult(flow().save(std::nullopt, insurance("2027-02-20"), reload()));
    EXPECT_FALSE(outcome.backedUp);
    EXPECT_TRUE(debug.contains("Personal vehicle backup failed: ")) << debug.lines().join("\n").toStdString();
    EXPECT_EQ(obligations().size(), 1u);
    // The reload still runs exactly once, so the screen shows the saved obligation even when the
    // backup failed.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(events().size(), 1u);
}
