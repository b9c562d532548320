/*
 * Runs the steps that follow a charter's save or deletion and checks what they did to the local
 * database, the crew workspace and the calendar. A save publishes engine meters before it syncs
 * the booking; a deletion takes the calendar first. Each case prepares its data, arms its faults,
 * notes the length of the server's request log, runs one action and then reads the log from that
 * point. The account, the preferences and the server live through the whole loop, so each pass
 * clears the charters before it starts and the calendar event when it ends. Failures come back as
 * a list, one entry for each step that failed.
 */
#include "app/boats/boat_records.h"
#include "app/boats/calendar_api.h"
#include "app/boats/calendar_service.h"
#include "app/charters/charter_workflow.h"
#include "app/core/language_controller.h"
#include "app/core/preferences.h"
#include "app/crew/crew_access_service.h"
#include "app/sharing/shared_boat_publisher.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/schema_finance_tables.h"
#include "cloud/functions/crew_charter_meters.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/store/record_test.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

using Step = CharterStepFailure::Step;

// The texts are compared word for word. They are the English ones because the test builds its
// workflow with the language "en".
const QString kWorkflowMeterFailure = QStringLiteral(
    "The change was saved. To retry syncing, publish Engine hours from Shared access.");
const QString kWorkflowCalendarFailure = QStringLiteral(
    "The change was saved in the app. Google Calendar sync failed.");
const QString kWorkflowGone = QStringLiteral("Bad state: Charter not found or already deleted");

// The actions differ mainly in the earlier row handed to the workflow: a new charter has none, a
// plain edit passes the same row again, and a move passes the row with the other boat's id. The
// deletions call remove() instead of afterSave().
enum class Action {
    SaveNew, // the editor stored a new charter
    SaveEdit, // the editor stored an edit of charter c-1
    SaveMoved, // the edit moved c-1 from the other boat to this one
    Delete, // c-1 deleted
    DeleteGone // c-1 deleted after another action deleted it
};

// The defaults describe the full setup: calendar on, a workspace, no faults and the page still
// shown, with nothing expected to happen. A case names just what departs from that. C++20 requires
// designated initializers in the order of declaration, so moving a field here means reordering the
// cases too.
struct WorkflowCase {
    const char* name;
    Action action;
    bool calendarOn = true;
    bool workspace = true; // the user owns a crew workspace made from the boat
    bool meterFault = false; // the crew function fails the next call
    bool calendarFault = false;
    // What the workflow hears when it asks whether its page is still there. When false, the
    // calendar step is left out but the meters are still published.
    bool pageShown = true;
    // The workflow then works on a projection instead of the account's own database, and no
    // request may reach the cloud.
    bool insideSharedBoat = false;
    // What reached the cloud, in order: "meters" (the crew function), "calendar"; repeats of
    // one step collapse.
    QStringList order = {};
    // In the order the workflow reports them, which is also the order in which the steps ran.
    std::vector<Step> failures = {};
    int crewCalls = 0; // each meter sync lists the workspaces, then publishes to the one it owns
    int published = 0; // readings the workspace holds after
    int events = 0; // booking events in the calendar after
};

// The steps after a charter's save or deletion, against the crew function and the calendar
// stand-in of pelorin-cloud, for a signed-in owner. Each case has boats of its own, Thalassa
// with charter c-1 and its check-in reading, and Galini.
class CharterWorkflowTest : public test::ScreenTest<test::CloudFixture> {
protected:
    // The base fixture comes first, then the services that outlive a single test are reset before
    // anything uses them. The details table goes into the account's database after the sign-in,
    // because the cases store their check-in readings there.
    void SetUp() override
    {
        ScreenTest::SetUp();
        pinTimeZone();
        CalendarService::resetForTesting();
        SharedBoatPublisher::resetForTesting();
        signIn(QStringLiteral("ann@example.com"));
        SchemaFinanceTables::createBareboatCharterDetailsTable(db());
    }
    // Undoes the setup in reverse: the services are reset while the base fixture still stands.
    void TearDown() override
    {
        CalendarService::resetForTesting();
        SharedBoatPublisher::resetForTesting();
        ScreenTest::TearDown();
    }

    static Database& db() { return *test::taskResult(AccountDatabase::instance().databaseForTesting()); }

    // The uuid and dates are the same for any boat, so two rows made here differ in boat_id alone.
    // That is what makes a pair of them look like a charter moved between boats.
    static Row charterRow(qint64 boat)
    {
        return Row{{"uuid", "c-1"},
                   {"boat_id", boat},
                   {"usage_type", "charter"},
                   {"start_date", "2025-06-01"},
                   {"end_date", "2025-06-02"},
                   {"customer_name", "Ms Nikolaou"}};
    }

    static qint64 addBoat(const QString& name)
    {
        return test::taskResult(BoatRecords::insertBoat(AccountDatabase::instance(), test::sampleBoat(name)));
    }

    // The boat's uuid goes in as the requestId of the new workspace. The id in the answer is what
    // the test later uses to look up the published readings.
    static QString createWorkspace(qint64 boatId)
    {
        const QString boatUuid = db().scalar(QStringLiteral("SELECT uuid FROM boats WHERE id = ?"), {boatId}).toText();
        return test::taskResult(
                   CrewAccessService::instance().call(QStringLiteral("createBoat"),
                                                      JsonValue(JsonValue::Members{{"requestId", JsonValue(boatUuid)},
                                                                                   {"name", JsonValue("Thalassa")}})))
            .value(QStringLiteral("id"))
            .toString();
    }

    // Asks the calendar itself rather than the app's service, so it counts what really arrived.
    // These requests go to the server as well, so call it after the log of the action has been
    // read.
    static int events()
    {
        CalendarApi api = CalendarApi::forSession();
        return int(test::taskResult(api.listAll({})).size());
    }

    // The steps that reached the cloud since `from`.
    QStringList order(qsizetype from) const
    {
        const QStringList log = server().requestLog();
        QStringList steps;
        // Drops a step that equals the one just before it. Two crew calls followed by a calendar
        // call give meters, calendar; a later return to the crew function would show as a third
        // entry.
        const auto add = [&steps](const QString& step) {
            if (steps.isEmpty() || steps.back() != step)
                steps << step;
        };
        // Starting at `from` keeps out the requests made while the case was being prepared.
        // Requests to other addresses are ignored.
        for (qsizetype i = from; i < log.size(); ++i) {
            if (log[i].contains(QStringLiteral("/crewAccess")))
                add(QStringLiteral("meters"));
            else if (log[i].contains(QStringLiteral("/calendar/")))
                add(QStringLiteral("calendar"));
        }
        return steps;
    }
};

} // namespace

// One failing step must not hold back the next: a failed meter publish still lets the calendar
// sync, and a deletion tries the meters after the calendar failed. The exception is a charter that
// is already gone, where the deletion itself fails and neither step runs, leaving its booking
// event in place.
TEST_F(CharterWorkflowTest, EachStepRunsInItsTurnAndAFailureStopsOnlyItself)
{
    // The crew calls add up from one list call per boat, plus one publish if the boat has a
    // workspace. A plain edit makes 1 + 1 = 2, and without a workspace 1. A move syncs both boats,
    // of which just Thalassa has a workspace, so it makes 2 + 1 = 3. When the list call fails, no
    // publish follows and the count stays at 1.
    const std::vector<WorkflowCase> cases = {
        {.name = "edit with the calendar on, shared with the crew",
         .action = Action::SaveEdit,
         .order = {"meters", "calendar"},
         .crewCalls = 2,
         .published = 1,
         .events = 1},
        {.name = "edit with the calendar off",
         .action = Action::SaveEdit,
         .calendarOn = false,
         .order = {"meters"},
         .crewCalls = 2,
         .published = 1},
        {.name = "edit of a boat not shared with a crew",
         .action = Action::SaveEdit,
         .workspace = false,
         .order = {"meters", "calendar"},
         .crewCalls = 1,
         .events = 1},
        {.name = "a new charter publishes no meters", .action = Action::SaveNew, .order = {"calendar"}, .events = 1},
        {.name = "the boat it left is republished too",
         .action = Action::SaveMoved,
         .order = {"meters", "calendar"},
         .crewCalls = 3,
         .published = 1,
         .events = 1},
        {.name = "a failed meter publish",
         .action = Action::SaveEdit,
         .meterFault = true,
         .order = {"meters", "calendar"},
         .failures = {Step::Meters},
         .crewCalls = 1,
         .events = 1},
        {.name = "a failed calendar",
         .action = Action::SaveEdit,
         .calendarFault = true,
         .order = {"meters", "calendar"},
         .failures = {Step::BookingCalendar},
         .crewCalls = 2,
         .published = 1},
        {.name = "the page went away meanwhile",
         .action = Action::SaveEdit,
         .pageShown = false,
         .order = {"meters"},
         .crewCalls = 2,
         .published = 1},
        {.name = "inside a shared boat", .action = Action::SaveEdit, .insideSharedBoat = true, .order = {}},
        {.name = "delete", .action = Action::Delete, .order = {"calendar", "meters"}, .crewCalls = 2},
        {.name = "delete with the calendar and the meters failing",
         .action = Action::Delete,
         .meterFault = true,
         .calendarFault = true,
         .order = {"calendar", "meters"},
         .failures = {Step::BookingCalendar, Step::Meters},
         .crewCalls = 1,
         .events = 1},
        {.name = "delete after the page went away",
         .action = Action::Delete,
         .pageShown = false,
         .order = {"meters"},
         .crewCalls = 2,
         .events = 1},
        {.name = "delete inside a shared boat",
         .action = Action::Delete,
         .insideSharedBoat = true,
         .order = {},
         .events = 1},
        {.name = "delete of a charter already gone",
         .action = Action::DeleteGone,
         .order = {},
         .failures = {Step::Deletion},
         .events = 1},
    };
    for (const WorkflowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // New boats are added on each pass and the old ones stay, so a case must use these ids and
        // not fixed ones.
        const qint64 boatId = addBoat(QStringLiteral("Thalassa"));
        const qint64 otherBoatId = addBoat(QStringLiteral("Galini"));
        SharedBoatPublisher::resetForTesting();
        CalendarService::resetForTesting();
        // Each case uses the uuid c-1 again, so the charter and its details from the previous pass
        // have to go first.
        db().execute(QStringLiteral("DELETE FROM boat_charters"));
        db().execute(QStringLiteral("DELETE FROM bareboat_charter_details"));
        // Sync is on while the case is prepared, so that the earlier booking can reach the
        // calendar. The case's own setting takes over just before the action.
        Preferences::instance().setBool(QStringLiteral("calendar_sync_enabled"), true);
        const bool moved = c.action == Action::SaveMoved;
        const Row stored = charterRow(boatId);
        // A new charter is stored later, as part of its action. The others get their row now, with
        // one engine reading, which is the single reading counted in `published`.
        if (c.action != Action::SaveNew) {
            test::addRow(db(), QStringLiteral("boat_charters"), stored);
            db().insert(QStringLiteral("bareboat_charter_details"),
                        Row{{"charter_uuid", "c-1"},
                            {"updated_at", "2025-06-01T10:00:00.000Z"},
                            {"checkin_engine_hours", R"({"engine_1":"10"})"}});
        }
        // The booking event the charter had before: a deletion removes it.
        if (c.action == Action::Delete || c.action == Action::DeleteGone)
            test::taskResult(CalendarService::instance().syncCharterBooking(
                JsonValue(
                    JsonValue::Members{{"summary", JsonValue("Charter")},
                                       {"start", JsonValue(JsonValue::Members{{"date", JsonValue("2025-06-01")}})},
                                       {"end", JsonValue(JsonValue::Members{{"date", JsonValue("2025-06-03")}})}}),
                QStringLiteral("c-1")));
        // Removes the row behind the workflow's back, while the booking event made above stays in
        // the calendar.
        if (c.action == Action::DeleteGone)
            db().execute(QStringLiteral("DELETE FROM boat_charters"));
        // Created before the faults are armed; otherwise this call would use up the failure meant
        // for the workflow. Galini gets no workspace.
        const QString workspace = c.workspace ? createWorkspace(boatId) : QString();
        Preferences::instance().setBool(QStringLiteral("calendar_sync_enabled"), c.calendarOn);
        if (c.meterFault)
            server().service().faults().failNext({server().functionsHost().toStdString(), "/crewAccess"}, 503);
        if (c.calendarFault)
            server().service().faults().failNext({"www.googleapis.com", "/calendar/v3/"}, 500);

        // The order of these declarations matters: `shared` refers to the projection and to the
        // hooks of `sharedData`. Locals are destroyed in reverse, so it goes before the objects it
        // uses.
        std::unique_ptr<Database> projection;
        std::optional<test::FakeSharedBoatData> sharedData;
        std::unique_ptr<AccountDatabase> shared;
        // The projection gets its own boat under the same id as Thalassa, so the boat_id in the
        // stored charter fits there too. The account's database keeps its own copy of c-1.
        if (c.insideSharedBoat) {
            projection = test::taskResult(AccountDatabase::createSharedProjection());
            sharedData.emplace(*projection);
            shared = AccountDatabase::forProjection(*projection, sharedData->hooks());
            projection->insert(
                "boats",
                Row{{"id", boatId}, {"uuid", "boat-s"}, {"name", "Shared"}, {"created_at", "t"}, {"updated_at", "t"}});
            test::addRow(*projection, QStringLiteral("boat_charters"), stored);
        }
        // Taken as the last step before the action, so the workspace and the earlier booking do
        // not count as its requests.
        const qsizetype from = server().requestLog().size();
        const CharterWorkflow workflow(shared ? *shared : AccountDatabase::instance(), QStringLiteral("en"),
                                       CharterWorkflow::Page{[&c] { return c.pageShown; }});
        CharterStepFailures failures;
        switch (c.action) {
        case Action::SaveNew:
            // afterSave() expects the charter to be in the database already, as the editor would
            // have left it. remove() below deletes the row itself.
            test::addRow(db(), QStringLiteral("boat_charters"), stored);
            failures = test::taskResult(workflow.afterSave(stored, std::nullopt));
            break;
        case Action::SaveEdit:
        case Action::SaveMoved:
            failures = test::taskResult(workflow.afterSave(stored, moved ? charterRow(otherBoatId) : stored));
            break;
        case Action::Delete:
        case Action::DeleteGone:
            failures = test::taskResult(workflow.remove(stored));
            break;
        }

        // Must come before events() is called, since that adds calendar requests to the same log.
        EXPECT_EQ(order(from), c.order);
        std::vector<Step> steps;
        for (const CharterStepFailure& failure : failures) {
            steps.push_back(failure.step);
            const QString expected = failure.step == Step::Meters ? kWorkflowMeterFailure
                : failure.step == Step::BookingCalendar           ? kWorkflowCalendarFailure
                                                                  : kWorkflowGone;
            EXPECT_EQ(failure.text, expected);
            // Only the calendar offers its retry, for the charter at hand.
            EXPECT_EQ(failure.connectRetry,
                      failure.step == Step::BookingCalendar ? std::optional<QString>("c-1") : std::nullopt);
        }
        // Compares the order as well as the content, so swapped failures would not pass.
        EXPECT_EQ(steps, c.failures);
        // Counts each request, where order() has merged the repeats. This is what tells a lone
        // list call from a list and a publish.
        int crewCalls = 0;
        for (const QString& line : server().requestLog().mid(from))
            crewCalls += line.contains(QStringLiteral("/crewAccess")) ? 1 : 0;
        EXPECT_EQ(crewCalls, c.crewCalls);
        // Reads the server's store directly. A deletion leaves 0 readings, because c-1 was the
        // charter that supplied the one published before.
        if (c.workspace) {
            EXPECT_EQ(int(cloud::CrewCharterMeters(server().service().store()).readings(workspace).size()),
                      c.published);
        }
        // The row must be gone even if both later steps failed. Inside a shared boat the deletion
        // happens in the projection, so that is where to look.
        if (c.action == Action::Delete) {
            Database& records = projection ? *projection : db();
            EXPECT_TRUE(records.query(QStringLiteral("SELECT uuid FROM boat_charters")).empty());
        }
        // Sync is turned on again for the clean-up below, where a booking without a value removes
        // the event of c-1. A failed or skipped calendar step leaves that event behind, and it
        // would spoil the next count.
        Preferences::instance().setBool(QStringLiteral("calendar_sync_enabled"), true);
        EXPECT_EQ(events(), c.events);
        // The next case starts with an empty calendar.
        test::taskResult(CalendarService::instance().syncCharterBooking(std::nullopt, QStringLiteral("c-1")));
    }
}
