/*
 * Runs the charters page against a local cloud server and checks what a charter leaves there: its
 * booking event in the calendar and, for private use, the boat's meter readings. A test writes
 * charters into the account database, opens the page, and calls syncBookingCalendar() or
 * deleteCharter(). It then reads the events back from the server or compares the number of
 * calendar requests. Without a token the sync ends in an action bar, whose button starts a sign-in
 * in the test browser. The outcome of that shows up as further requests or as a message on the
 * page.
 */
#include "app/account/current_user.h"
#include "app/account/web_auth_token_store.h"
#include "app/boat_finances/boat_finances_screen.h"
#include "app/boats/boat_records.h"
#include "app/boats/calendar_api.h"
#include "app/boats/calendar_service.h"
#include "app/charters/charter_log_store.h"
#include "app/core/language_controller.h"
#include "app/core/preferences.h"
#include "app/crew/crew_access_service.h"
#include "app/sharing/shared_boat_publisher.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/schema_finance_tables.h"
#include "app/ui/action_bar.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/transient_bar.h"
#include "cloud/functions/crew_charter_meters.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/store/record_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"
#include "tests/support/widget_lookup.h"

#include <QPushButton>
#include <QToolButton>

using namespace pelorin;

namespace {

const QString kSyncOwner = QStringLiteral("ann@example.com");
const QString kSyncFailure = QStringLiteral("The change was saved in the app. Google Calendar sync failed.");

// The charters page of a signed-in owner against the calendar stand-in of pelorin-cloud, with
// the calendar switch on unless a test turns it off.
class CharterRecordsSyncTest : public test::ScreenTest<test::CloudFixture> {
protected:
    // The sign-in comes before the boat because the boat is written to the account's database. The
    // calendar switch is set in the preferences before any page exists.
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Log entries are given in UTC but expected in local time, so the results must not depend
        // on the machine's own zone.
        pinTimeZone();
        CalendarService::resetForTesting();
        SharedBoatPublisher::resetForTesting();
        signIn(kSyncOwner);
        Preferences::instance().setBool(QStringLiteral("calendar_sync_enabled"), true);
        boatId = test::taskResult(
            BoatRecords::insertBoat(AccountDatabase::instance(), test::sampleBoat(QStringLiteral("Thalassa"))));
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
    }
    // Pages close before the services they call are reset.
    void TearDown() override
    {
        closeScreens();
        CalendarService::resetForTesting();
        SharedBoatPublisher::resetForTesting();
        ScreenTest::TearDown();
    }

    static Database& db() { return *test::taskResult(AccountDatabase::instance().databaseForTesting()); }

    // The name and the departure port carry spaces on purpose, so that trimming shows in the
    // event. The row is returned as it was written, spaces included, and deleteCharter() quotes
    // the name from it in that form.
    Row addCharter(const QString& uuid, Row extra = {})
    {
        Row row{{"uuid", uuid},
                {"boat_id", boatId},
                {"start_date", "2025-06-01"},
                {"end_date", "2025-06-02"},
                {"customer_name", "  Ms Nikolaou "},
                {"departure_port", " Piraeus "},
                {"arrival_port", "Aegina"}};
        // Columns given by the caller replace the ones above or are added to them: start_date is
        // replaced, usage_type is new.
        for (const auto& [column, value] : extra)
            row.set(column, value);
        test::addRow(db(), QStringLiteral("boat_charters"), row);
        return row;
    }

    // Returns once the page has loaded. A test that counts requests takes its starting count after
    // this, so that whatever loading sends is left out.
    BoatFinancesScreen* openPage()
    {
        auto* page = new BoatFinancesScreen(boatId, false, true, std::nullopt);
        RootNavigator::instance().push(page);
        EXPECT_TRUE(test::waitUntil([&] { return !page->loading(); }));
        return page;
    }

    // Blocks until the task has finished, so the next line of a test sees its full effect.
    static void run(QCoro::Task<> task) { test::taskResult(std::move(task)); }

    // Every event of the primary calendar that is not deleted.
    static std::vector<JsonValue> events()
    {
        // The listing is itself a calendar request and raises calendarRequests(), so it must not
        // stand between the two counts a test compares.
        CalendarApi api = CalendarApi::forSession();
        return test::taskResult(api.listAll({}));
    }
    // Counts from the start of the server's log, not from the start of an action. Tests therefore
    // compare two counts and do not expect a fixed number.
    int calendarRequests() const
    {
        int count = 0;
        for (const QString& line : server().requestLog())
            count += line.contains(QStringLiteral("/calendar/")) ? 1 : 0;
        return count;
    }

    // The boat's id in the account database, set in SetUp() and used for both charters and pages.
    qint64 boatId = 0;
};

} // namespace

TEST_F(CharterRecordsSyncTest, TheBookingEventFollowsTheCharterUntilItIsPrivateUseOrDeleted)
{
    addCharter("c-1");
    BoatFinancesScreen* page = openPage();
    run(page->syncBookingCalendar("c-1"));
    std::vector<JsonValue> listed = events();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].value("summary").toString(), QStringLiteral("Thalassa · Charter · Ms Nikolaou"));
    EXPECT_EQ(listed[0].value("location").toString(), QStringLiteral("Piraeus → Aegina"));
    EXPECT_EQ(listed[0].value("description").toString(), QString());
    // All day, the end exclusive: the event covers both days.
    EXPECT_EQ(listed[0].value("start").value("date").toString(), QStringLiteral("2025-06-01"));
    EXPECT_EQ(listed[0].value("end").value("date").toString(), QStringLiteral("2025-06-03"));

    // Two quick saves of one charter update the one event instead of inserting a second.
    db().execute(
        QStringLiteral("UPDATE boat_charters SET customer_name = 'Mr Pappas', arrival_port = '  ' WHERE uuid = 'c-1'"));
    auto first = test::startTask(page->syncBookingCalendar("c-1"));
    auto second = test::startTask(page->syncBookingCalendar("c-1"));
    ASSERT_TRUE(test::waitUntil([&] { return first->done && second->done; }));
    listed = events();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].value("summary").toString(), QStringLiteral("Thalassa · Charter · Mr Pappas"));
    // An arrival port of spaces alone counts as none, so the arrow goes as well and "Piraeus"
    // stands by itself.
    EXPECT_EQ(listed[0].value("location").toString(), QStringLiteral("Piraeus"));

    // The charter stays in the database. The change of its usage type alone makes the next sync
    // remove the event.
    db().execute(QStringLiteral("UPDATE boat_charters SET usage_type = 'private_use' WHERE uuid = 'c-1'"));
    run(page->syncBookingCalendar("c-1"));
    EXPECT_TRUE(events().empty());

    const Row charter = addCharter("c-2");
    run(page->syncBookingCalendar("c-2"));
    ASSERT_EQ(events().size(), 1u);
    // Queued first, because deleteCharter() asks before it removes the row and the event.
    Dialogs::answerNextConfirmForTesting(true);
    run(page->deleteCharter(charter));
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(db().query(QStringLiteral("SELECT * FROM boat_charters WHERE uuid = 'c-2'")).empty());
    EXPECT_EQ(TransientBar::visibleText(page), QString());
    // One question in the whole test: the syncs must not ask anything, and the delete asks once.
    ASSERT_EQ(Dialogs::requestsForTesting().size(), 1);
    EXPECT_EQ(Dialogs::requestsForTesting().front().message,
              QStringLiteral(
                  "Permanently delete the charter for \"  Ms Nikolaou \"? It will be removed from financial results."));
    EXPECT_TRUE(Dialogs::requestsForTesting().front().destructive);
}

TEST_F(CharterRecordsSyncTest, TheDescriptionListsTheLogInTimeOrderWithoutCoordinates)
{
    addCharter("c-1");
    // Entered out of order: the later arrival first.
    CharterLogStore::insert(
        db(), "c-1", "arrival",
        CharterLogValues{QDateTime(QDate(2025, 6, 2), QTime(15, 5), Qt::UTC), QString(), {}, {}, {}});
    // 06:30 UTC must come out as 09:30 in the pinned zone, three hours ahead in summer. The
    // coordinates are stored with the entry but must not appear in the description. The arrival
    // has neither place nor wind, so its line ends after the word.
    CharterLogStore::insert(
        db(), "c-1", "departure",
        CharterLogValues{QDateTime(QDate(2025, 6, 1), QTime(6, 30), Qt::UTC), "Piraeus", 37.94213, 23.64718, 4});
    BoatFinancesScreen* page = openPage();
    run(page->syncBookingCalendar("c-1"));
    const std::vector<JsonValue> listed = events();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].value("description").toString(),
              QStringLiteral("01/06/2025 09:30 · Departed · Piraeus · 4 Bft\n02/06/2025 18:05 · Arrived"));

    LanguageController::instance().setLanguage(QStringLiteral("el"));
    // A new page is opened after the change of language. Its sync rewrites the texts of the event
    // for the same charter.
    BoatFinancesScreen* greek = openPage();
    run(greek->syncBookingCalendar("c-1"));
    EXPECT_EQ(events().front().value("summary").toString(), QStringLiteral("Thalassa · Ναύλωση · Ms Nikolaou"));
    EXPECT_EQ(events().front().value("description").toString(),
              QStringLiteral("01/06/2025 09:30 · Αναχωρήσαμε · Piraeus · 4 μποφόρ\n02/06/2025 18:05 · Φτάσαμε"));
}

TEST_F(CharterRecordsSyncTest, WithTheCalendarSwitchOffNothingReachesTheCalendar)
{
    Preferences::instance().setBool(QStringLiteral("calendar_sync_enabled"), false);
    const Row charter = addCharter("c-1");
    BoatFinancesScreen* page = openPage();
    const int before = calendarRequests();
    run(page->syncBookingCalendar("c-1"));
    Dialogs::answerNextConfirmForTesting(true);
    run(page->deleteCharter(charter));
    EXPECT_EQ(calendarRequests(), before);
    EXPECT_EQ(TransientBar::visibleText(page), QString());
    // Both outcomes are fine: the page has no action bar, or it has one that is hidden. With the
    // switch off, neither the sync nor the delete may report a failure.
    const ActionBar* bar = ActionBar::find(page);
    EXPECT_TRUE(!bar || !bar->isShowing());
}

TEST_F(CharterRecordsSyncTest, WithoutAuthorizationTheBarOffersConnectCalendarOnceAndARefusalEndsWithoutIt)
{
    addCharter("c-1");
    BoatFinancesScreen* page = openPage();
    // Takes away the calendar authorization but not the sign-in, so the page still works on the
    // same account.
    WebAuthTokenStore::instance().clear();
    const int before = calendarRequests();
    run(page->syncBookingCalendar("c-1"));
    ActionBar* bar = ActionBar::find(page);
    ASSERT_TRUE(bar && bar->isShowing());
    EXPECT_EQ(bar->text(), kSyncFailure);
    auto* connect = bar->findChild<QPushButton*>(QStringLiteral("actionBarAction"));
    ASSERT_TRUE(connect) << "the bar offers no way to connect the calendar";
    EXPECT_EQ(connect->text(), QStringLiteral("Connect Calendar"));

    browser().behaviour = test::TestBrowser::Behaviour::Deny;
    const int launches = browser().launches;
    connect->click();
    // After the refusal the failure comes back as a plain message, without the button. The browser
    // was opened once, and the user is not led round in a circle.
    ASSERT_TRUE(test::waitUntil([&] { return TransientBar::visibleText(page) == kSyncFailure; }));
    EXPECT_EQ(browser().launches, launches + 1);
    EXPECT_FALSE(bar->isShowing());
    EXPECT_FALSE(WebAuthTokenStore::instance().hasToken());
    // Neither the first attempt nor the refused one may reach the calendar without a token.
    EXPECT_EQ(calendarRequests(), before);
}

TEST_F(CharterRecordsSyncTest, ConnectCalendarWithTheSameAccountSyncsAndAfterThePageClosedDoesNothing)
{
    addCharter("c-1");
    BoatFinancesScreen* page = openPage();
    WebAuthTokenStore::instance().clear();
    run(page->syncBookingCalendar("c-1"));
    ActionBar* bar = ActionBar::find(page);
    ASSERT_TRUE(bar && bar->isShowing());
    browser().behaviour = test::TestBrowser::Behaviour::SignIn;
    browser().email = kSyncOwner;
    // Taken after the failed sync and before the click, so the difference is what the retry sends.
    const int before = calendarRequests();
    test::requiredChild<QPushButton>(bar, QStringLiteral("actionBarAction"))->click();
    // The retry's list and insert of the event.
    ASSERT_TRUE(test::waitUntil([&] { return calendarRequests() == before + 2; }));
    // The listing comes after the count was compared, since it would add a request of its own.
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(TransientBar::visibleText(page), QString());

    // The second half repeats the failure, but this time the page goes away while the bar is still
    // on screen.
    WebAuthTokenStore::instance().clear();
    run(page->syncBookingCalendar("c-1"));
    ASSERT_TRUE(bar->isShowing());
    RootNavigator::instance().pop();
    test::runDeferredDeletes();
    const int launches = browser().launches;
    // The bar outlives its page, so its button can still be pressed. The click must close the bar
    // without opening the browser, as there is no page left to sync for.
    test::requiredChild<QPushButton>(bar, QStringLiteral("actionBarAction"))->click();
    test::runDeferredDeletes();
    EXPECT_EQ(browser().launches, launches);
    EXPECT_FALSE(bar->isShowing());
}

TEST_F(CharterRecordsSyncTest, ConnectCalendarWithAnotherAccountSaysWhichAccountToChooseAndSendsNothing)
{
    struct LanguageCase {
        QString language;
        QString text;
    };
    const std::vector<LanguageCase> cases = {
        {"en", kSyncFailure + QStringLiteral(" Select the Google account used in Pelorin.")},
        {"el",
         QStringLiteral("Η αλλαγή αποθηκεύτηκε στην εφαρμογή. Ο συγχρονισμός με το Google Calendar απέτυχε. "
                        "Επίλεξε τον λογαριασμό Google που χρησιμοποιείς στο Pelorin.")},
    };
    // Added once for both languages. The syncs in the loop fail before they create an event, so
    // each round finds the same state.
    addCharter("c-1");
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        // The round before ended without a token, so the sign-in is renewed before the page opens.
        signIn(kSyncOwner);
        LanguageController::instance().setLanguage(c.language);
        BoatFinancesScreen* page = openPage();
        WebAuthTokenStore::instance().clear();
        run(page->syncBookingCalendar("c-1"));
        ActionBar* bar = ActionBar::find(page);
        ASSERT_TRUE(bar && bar->isShowing());
        browser().behaviour = test::TestBrowser::Behaviour::SignIn;
        // The sign-in itself succeeds, but with an account other than the signed-in one. It must
        // be turned down for that reason and not as a refusal.
        browser().email = QStringLiteral("bob@example.com");
        const int before = calendarRequests();
        test::requiredChild<QPushButton>(bar, QStringLiteral("actionBarAction"))->click();
        ASSERT_TRUE(test::waitUntil([&] { return TransientBar::visibleText(page) == c.text; }))
            << TransientBar::visibleText(page).toStdString();
        // The other account's token never carries this account's charters, and choosing it in
        // the browser does not sign this program in as that account.
        EXPECT_EQ(calendarRequests(), before);
        EXPECT_FALSE(bar->isShowing());
        EXPECT_EQ(CurrentUser::instance().email(), kSyncOwner);
        // The other account's token must not be kept either, or the next sync could use it.
        EXPECT_FALSE(WebAuthTokenStore::instance().hasToken());
        RootNavigator::instance().pop();
        test::runDeferredDeletes();
    }
}

TEST_F(CharterRecordsSyncTest, DeletingACharterRepublishesTheBoatsMetersWithoutIt)
{
    // The boat's uuid is the request id under which its workspace is created on the server. The id
    // that comes back is used at the end to look up the readings.
    const QString boatUuid = db().scalar(QStringLiteral("SELECT uuid FROM boats WHERE id = ?"), {boatId}).toText();
    const QString workspace = test::taskResult(CrewAccessService::instance().call(
                                                   QStringLiteral("createBoat"),
                                                   JsonValue(JsonValue::Members{{"requestId", JsonValue(boatUuid)},
                                                                                {"name", JsonValue("Thalassa")}})))
                                  .value(QStringLiteral("id"))
                                  .toString();
    SchemaFinanceTables::createBareboatCharterDetailsTable(db());
    // Both charters are private use, so they carry meter readings but no booking event.
    addCharter("c-1", Row{{"usage_type", "private_use"}});
    // Lies a month after the first charter, so a reading left over from it would be recognised by
    // its date.
    const Row gone = addCharter(
        "c-2", Row{{"usage_type", "private_use"}, {"start_date", "2025-07-01"}, {"end_date", "2025-07-02"}});
    for (const char* uuid : {"c-1", "c-2"})
        db().insert(QStringLiteral("bareboat_charter_details"),
                    Row{{"charter_uuid", uuid},
                        {"updated_at", "2025-06-01T10:00:00.000Z"},
                        {"checkin_engine_hours", R"({"engine_1":"10"})"}});
    BoatFinancesScreen* page = openPage();
    const int calendarBefore = calendarRequests();
    Dialogs::answerNextConfirmForTesting(true);
    run(page->deleteCharter(gone));
    // Read from the server's own store and not from the page, so it shows what was really
    // published after the delete.
    const cloud::Json readings = cloud::CrewCharterMeters(server().service().store()).readings(workspace);
    ASSERT_EQ(readings.size(), 1u);
    // Midnight at the start of 2025-06-01 in the pinned zone is 21:00 UTC the day before. The
    // remaining reading thus belongs to "c-1"; one from "c-2" would fall on 2025-06-30.
    EXPECT_EQ(readings[0]["recorded_at"], "2025-05-31T21:00:00.000Z");
    // Not a charter: no booking event to remove.
    EXPECT_EQ(calendarRequests(), calendarBefore);
}
