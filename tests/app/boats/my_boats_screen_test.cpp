/*
 * Drives the boat fleet screen as a user would, by clicking named widgets, and checks what it
 * shows, which pages it opens and when it loads again. The fixture signs a user in and offers
 * helpers that write boats to the account database and workspaces, memberships and invitations to
 * the fixture server. A typical test arranges those records, opens the fleet as the navigator's
 * root page, and waits for a condition, because loads and page changes finish asynchronously.
 * Records written while the fleet is open are seen after a further load, which the test requests
 * or a closing page brings about. The navigator, account database and language controller are
 * process-wide singletons, so the screen and the tests work on the same state.
 */
#include "app/account/cloud_authentication.h"
#include "app/account/google_profile_menu.h"
#include "app/account/web_auth_token_store.h"
#include "app/backup/auto_backup_scheduler.h"
#include "app/boats/boat_records.h"
#include "app/boats/boat_route_names.h"
#include "app/boats/default_boat_service.h"
#include "app/boats/document_details_screen.h"
#include "app/boats/document_records.h"
#include "app/boats/expiry_notification_service.h"
#include "app/boats/fleet_snapshot.h"
#include "app/boats/my_boats_screen.h"
#include "app/community/community_home_screen.h"
#include "app/community/community_hub_tile.h"
#include "app/community/community_onboarding_service.h"
#include "app/community/community_routes.h"
#include "app/core/clock.h"
#include "app/core/json_value.h"
#include "app/core/language_controller.h"
#include "app/core/preferences.h"
#include "app/crew/crew_access_service.h"
#include "app/crew/crew_invitations.h"
#include "app/crew/crew_route_names.h"
#include "app/marine_services/marine_ads_panel.h"
#include "app/marine_services/marine_services_routes.h"
#include "app/maritime_cv/maritime_cv_routes.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/ui/dialogs.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/notification_center_button.h"
#include "app/ui/root_navigator.h"
#include "app/ui/transient_bar.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/store/record_test.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/debug_capture.h"
#include "tests/support/greek_text.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>
#include <atomic>

using namespace pelorin;

namespace {

// Shared by the sign-in and the invitation rows: an invitation names its recipient by address, so
// the two must be equal for the signed-in user to be the one invited.
const QString kSkipperEmail = QStringLiteral("skipper@example.com");

// Holds one signed-in user and the arguments last given to the set-up page. Tests of own boats
// write to the local account database, while tests of shared boats write to the server, and the
// fleet merges both when it loads.
class MyBoatsScreenTest : public test::ScreenTest<test::CloudFixture> {
protected:
    // The resets come before the sign-in, so that they cannot discard anything the sign-in creates
    // for this account.
    void SetUp() override
    {
        ScreenTest::SetUp();
        AccountDatabase::resetForTesting();
        AutoBackupScheduler::resetForTesting();
        // Kept because membership rows, the suspension row and the default-boat preference key all
        // name the user by uid, not by address.
        m_uid = signIn(kSkipperEmail).user->uid;
        // A set-up page that records what it was opened with and closes with nothing.
        RootNavigator::instance().registerRoute(QLatin1String(routes::kBoatSetup), [this](const QVariant& arguments) {
            m_setupArguments = arguments.toMap();
            return new QWidget;
        });
        // A fixed size keeps checks on layout, such as the bell standing left of the account
        // button, independent of the platform's default window size.
        RootNavigator::instance().resize(480, 800);
    }
    void TearDown() override
    {
        // Screens close first, while the database and services they use still exist; the base
        // class tears down last, the reverse of the order in SetUp.
        closeScreens();
        ExpiryNotificationService::resetForTesting();
        AccountDatabase::resetForTesting();
        AutoBackupScheduler::resetForTesting();
        ScreenTest::TearDown();
    }

    // The fleet as the root page, after its first load has been shown.
    MyBoatsScreen* openFleet()
    {
        // The navigator takes the page over. Once another root replaces it, it is destroyed by
        // deferred deletion, so a test that goes on after that must watch it through a QPointer
        // instead of this raw pointer.
        auto* fleet = new MyBoatsScreen;
        RootNavigator::instance().setRoot(fleet);
        RootNavigator::instance().show();
        // EXPECT_TRUE, because GoogleTest's ASSERT_ macros need a function returning void. On a
        // timeout the failure is recorded and the caller still gets the page.
        EXPECT_TRUE(test::waitUntil([&] { return !fleet->isLoading(); }));
        settle();
        return fleet;
    }

    // Loads again and waits for a rebuilt body; a load that starts meanwhile may be the one shown.
    static void reload(MyBoatsScreen* fleet)
    {
        bool loaded = false;
        // Connected before the load is started, so that even a load that finishes quickly cannot
        // signal unseen.
        const QMetaObject::Connection watch = QObject::connect(fleet, &MyBoatsScreen::boatsLoaded, fleet,
                                                               [&loaded] { loaded = true; });
        fleet->_loadBoats();
        EXPECT_TRUE(test::waitUntil([&] { return loaded; }));
        // The lambda refers to a local variable of this function. Left connected, the next load
        // would write to it after the function had returned.
        QObject::disconnect(watch);
        settle();
    }

    // Writes through the record layer, past the screen, so a fleet that is already open needs a
    // load to show the boat. The returned row id is also the suffix of the card's widget names: id
    // 7 gives boatCard_7, openBoat_7 and deleteBoat_7.
    qint64 addBoat(const QString& name)
    {
        return test::taskResult(BoatRecords::insertBoat(AccountDatabase::instance(), test::sampleBoat(name)));
    }
    // Dereferences both the record and its uuid, so the boat must exist and have one. The crew
    // test therefore expects an empty string, without calling this, for the boat whose uuid it has
    // set to NULL.
    QString uuidOf(qint64 id)
    {
        return *test::taskResult(BoatRecords::getBoat(AccountDatabase::instance(), id))->uuid();
    }

    // Goes through the crew function as the signed-in user, who thereby owns the workspace. The
    // request id is what ties it to a boat: with a local boat's uuid the two belong together, with
    // an unknown one the workspace stands alone. Returns the id the server gave it.
    QString createWorkspace(const QString& requestId, const QString& name)
    {
        JsonValue arguments = JsonValue::object();
        arguments.insert(QStringLiteral("requestId"), requestId);
        arguments.insert(QStringLiteral("name"), name);
        return test::taskResult(CrewAccessService::instance().call(QStringLiteral("createBoat"), arguments))
            .value(QStringLiteral("id"))
            .toString();
    }
    // Another owner's workspace in which the signed-in user is crew.
    void joinForeignWorkspace(const QString& id, const QString& name)
    {
        // Written straight into the server's store, because creating the workspace through the
        // function would make the signed-in user its owner.
        server().service().store().withDatabase([&](Database& db) {
            // The creation time is the length of the id, which lets a test set the order of its
            // workspaces: "w-a" gives 3 and "w-bb" gives 4, and the first test expects their names
            // in that order.
            db.execute(
                QStringLiteral(
                    "INSERT INTO crew_workspaces (id, owner_uid, request_id, name, created_ms) VALUES (?, ?, ?, ?, ?)"),
                {id, QStringLiteral("another-owner"), id, name, qint64(id.size())});
            db.execute(
                QStringLiteral(
                    "INSERT INTO crew_members (workspace_id, uid, role, permissions, created_ms) VALUES (?, ?, ?, '{}', 0)"),
                {id, m_uid, QStringLiteral("crew")});
        });
    }

    // Another owner's workspace with an invitation to the signed-in user waiting; its id.
    QString inviteToForeignWorkspace(const QString& id, const QString& name)
    {
        // The invitation id follows from the workspace id, "w-yes" giving "i-w-yes", and is what
        // the caller hands to the answer for that invitation.
        const QString inviteId = QStringLiteral("i-") + id;
        server().service().store().withDatabase([&](Database& db) {
            db.execute(
                QStringLiteral(
                    "INSERT INTO crew_workspaces (id, owner_uid, request_id, name, created_ms) VALUES (?, ?, ?, ?, ?)"),
                {id, QStringLiteral("another-owner"), id, name, qint64(0)});
            // The row holds no uid for the person invited, just the address. It is pending, and
            // stamped with the application clock's present time instead of the fixed zero used for
            // the workspace.
            db.execute(
                QStringLiteral(
                    "INSERT INTO crew_invites (id, workspace_id, owner_uid, owner_email, email, role, permissions,"
                    " status, created_ms) VALUES (?, ?, ?, ?, ?, 'crew', '{}', 'pending', ?)"),
                {inviteId, id, QStringLiteral("another-owner"), QStringLiteral("another@example.com"), kSkipperEmail,
                 Clock::instance().nowUtc().toMSecsSinceEpoch()});
        });
        return inviteId;
    }

    // Searches the whole widget tree under the fleet and answers the first match that is not
    // hidden, or null when there is none. Callers that click the result directly therefore rely on
    // the widget being on show at that point.
    template <typename T = QWidget> static T* shown(QWidget* fleet, const QString& name)
    {
        for (T* widget : fleet->findChildren<T*>(name)) {
            // Visibility is judged relative to the fleet, so a fleet covered by another page can
            // still be examined. A hidden widget of the same name is passed over without ending
            // the search.
            if (widget->isVisibleTo(fleet))
                return widget;
        }
        return nullptr;
    }
    // Keeps the order in which findChildren walks the tree, and tests compare that list as the
    // order of the cards. Without a visible label the list is empty.
    static QStringList shownNames(QWidget* fleet, const QString& objectName)
    {
        QStringList names;
        for (QLabel* label : fleet->findChildren<QLabel*>(objectName)) {
            if (label->isVisibleTo(fleet))
                names << label->text();
        }
        return names;
    }
    static bool addButtonShown(QWidget* fleet) { return shown(fleet, QStringLiteral("addBoatButton")) != nullptr; }

    QString m_uid;
    // Overwritten at each opening of the set-up page. Read it after the navigator's depth has
    // reached 2; before that it still holds the previous opening's arguments, or none.
    QVariantMap m_setupArguments;
};

} // namespace

// Needs no fixture: the icon choice and the charter label work on plain values, without an
// account, a server or a window.
TEST(FleetRulesTest, BoatSignsAndCharterLabels)
{
    // Type names match by exact case: "RIB" gets the speed icon, while "rib" falls back to the
    // filled outline that "Motor Yacht" and a boat without a type get too.
    const struct {
        std::optional<QString> type;
        FleetIcon icon;
    } signs[] = {
        {QStringLiteral("Sailing Yacht"), FleetIcon::SailingOutlined},
        {QStringLiteral("Catamaran"), FleetIcon::SailingFilled},
        {QStringLiteral("RIB"), FleetIcon::Speed},
        {QStringLiteral("rib"), FleetIcon::BoatFilledOutlined},
        {QStringLiteral("Fishing Boat"), FleetIcon::FishingHook},
        {QStringLiteral("Traditional Wooden Boat"), FleetIcon::BoatOutlined},
        {QStringLiteral("Motor Yacht"), FleetIcon::BoatFilledOutlined},
        {std::nullopt, FleetIcon::BoatFilledOutlined},
    };
    for (const auto& sign : signs)
        EXPECT_EQ(_getBoatIcon(sign.type), sign.icon) << sign.type.value_or(QStringLiteral("none")).toStdString();

    FleetSnapshot snapshot;
    // Each pair is crewed first, bareboat second: boat 2 with {true, false} is labelled as having
    // a permanent crew, boat 3 with {false, true} as bareboat. Boat 4 has a pair with neither set
    // and boat 5 has no pair, and both give no label.
    snapshot.charterModes = {{1, {true, true}}, {2, {true, false}}, {3, {false, true}}, {4, {false, false}}};
    EXPECT_EQ(snapshot.charterModeLabel(1, QStringLiteral("en")), QStringLiteral("Crewed / Bareboat"));
    EXPECT_EQ(snapshot.charterModeLabel(2, QStringLiteral("el")), QStringLiteral("Με μόνιμο πλήρωμα"));
    EXPECT_EQ(snapshot.charterModeLabel(3, QStringLiteral("en")), QStringLiteral("Bareboat · Without crew"));
    EXPECT_EQ(snapshot.charterModeLabel(4, QStringLiteral("en")), std::nullopt);
    EXPECT_EQ(snapshot.charterModeLabel(5, QStringLiteral("en")), std::nullopt);
}

// A single fleet stays open while the records beneath it grow, so each stage contains what the
// earlier ones added. Moving a stage changes the counts expected after it.
TEST_F(MyBoatsScreenTest, BodyFollowsBoatsWorkspacesAndSuspension)
{
    // Built by hand, since openFleet returns once the load has ended and the progress indicator
    // would already be gone.
    auto* fleet = new MyBoatsScreen;
    RootNavigator::instance().setRoot(fleet);
    RootNavigator::instance().show();
    // While the first load runs: the progress indicator, and the add-boat button.
    EXPECT_TRUE(shown(fleet, QStringLiteral("fleetProgress")));
    EXPECT_TRUE(addButtonShown(fleet));
    ASSERT_TRUE(test::waitUntil([&] { return !fleet->isLoading(); }));
    settle();

    // Nothing at all: the first-boat welcome, whose guide adds the first boat.
    EXPECT_TRUE(shown(fleet, QStringLiteral("firstBoatWelcome")));
    EXPECT_FALSE(addButtonShown(fleet));
    EXPECT_FALSE(shown(fleet, QStringLiteral("setupGuide")));
    // The guide starts folded, so its steps are not on show until the toggle has been pressed;
    // clicking a step before that would act on a null pointer.
    shown<QAbstractButton>(fleet, QStringLiteral("setupGuideToggle"))->click();
    settle();
    ASSERT_TRUE(shown(fleet, QStringLiteral("setupGuide")));
    shown<QAbstractButton>(fleet, QStringLiteral("setupGuideStep3"))->click();
    // Depth 2 means the fleet with the set-up page on top. The page is opened asynchronously, so
    // its arguments are not there right after the click.
    ASSERT_TRUE(test::waitUntil([&] { return RootNavigator::instance().depth() == 2; }));
    // With no boat yet, the set-up page is asked to answer with the new boat's id, which the fleet
    // needs to open that boat's dashboard. Once a boat exists the value is false, as the next test
    // shows.
    EXPECT_EQ(m_setupArguments.value(QStringLiteral("returnBoatId")), QVariant(true));
    EXPECT_EQ(m_setupArguments.value(QStringLiteral("isEditing")), QVariant(false));
    // Closed without a result, as if the user had backed out: the fleet stays the root page and no
    // dashboard takes its place.
    RootNavigator::instance().pop();
    ASSERT_TRUE(test::waitUntil([&] { return RootNavigator::instance().depth() == 1; }));

    // Crew in two workspaces of other owners, no boat of one's own: the crew home, no add button.
    joinForeignWorkspace(QStringLiteral("w-a"), QStringLiteral("Ποσειδών <i>"));
    joinForeignWorkspace(QStringLiteral("w-bb"), QStringLiteral("Thalassa"));
    reload(fleet);
    EXPECT_TRUE(shown(fleet, QStringLiteral("crewHome")));
    // The angle brackets in the first name show that a label holds the name as it was entered,
    // neither stripped nor escaped.
    EXPECT_EQ(shownNames(fleet, QStringLiteral("sharedBoatName")),
              (QStringList{QStringLiteral("Ποσειδών <i>"), QStringLiteral("Thalassa")}));
    EXPECT_EQ(shownNames(fleet, QStringLiteral("sharedBoatRole")).value(0), QStringLiteral("Shared boat · Crew"));
    // The user is crew here, not owner, so the card offers no deletion.
    EXPECT_FALSE(shown(fleet, QStringLiteral("deleteSharedBoat_w-a")));
    EXPECT_FALSE(addButtonShown(fleet));

    // An owned workspace whose boat is not on this machine: its card, with delete, and the add button.
    const QString away = createWorkspace(QStringLiteral("uuid-of-a-boat-elsewhere"), QStringLiteral("Away"));
    reload(fleet);
    EXPECT_TRUE(shown(fleet, QStringLiteral("crewHome")));
    // This workspace belongs to the signed-in user, so its card can be deleted, unlike the two
    // joined as crew.
    EXPECT_TRUE(shown(fleet, QStringLiteral("deleteSharedBoat_") + away));
    EXPECT_TRUE(addButtonShown(fleet));

    // An own boat with the workspace made from it: the boat's own card stands for both.
    const qint64 boat = addBoat(QStringLiteral("Meltemi"));
    // Using the boat's uuid as the request id is what links the workspace to it; an equal name
    // alone would not.
    const QString linked = createWorkspace(uuidOf(boat), QStringLiteral("Meltemi"));
    reload(fleet);
    EXPECT_TRUE(shown(fleet, QStringLiteral("boatList")));
    EXPECT_TRUE(shown(fleet, QStringLiteral("boatCard_%1").arg(boat)));
    EXPECT_FALSE(shown(fleet, QStringLiteral("sharedBoatCard_") + linked));
    // The three are the two foreign workspaces and "Away". A separate card for the linked
    // workspace would make it four.
    EXPECT_EQ(shownNames(fleet, QStringLiteral("sharedBoatName")).size(), 3);
    // No company is recorded for the boat, so its chip says private. The single entry also shows
    // that the shared cards carry no owner chip.
    EXPECT_EQ(shownNames(fleet, QStringLiteral("ownerChipText")), QStringList{QStringLiteral("Private boat")});
    EXPECT_TRUE(addButtonShown(fleet));

    // Suspended: the text alone, no add button; lifted, the boats come back.
    const auto setSuspended = [&](bool suspended) {
        // The suspension is kept on the server. Replacing the row lets the second call, which
        // lifts it, overwrite what the first one wrote for the same uid.
        server().service().store().withDatabase([&](Database& db) {
            db.execute(
                QStringLiteral(
                    "INSERT OR REPLACE INTO account_access (uid, suspended, updated_ms, updated_by) VALUES (?, ?, 0, 'test')"),
                {m_uid, suspended});
        });
        // Writing the row does not tell the fleet anything, so its status check is run here and
        // awaited before the body is examined.
        test::taskResult(fleet->_checkAccountStatus());
        settle();
    };
    setSuspended(true);
    EXPECT_TRUE(shown(fleet, QStringLiteral("suspendedText")));
    EXPECT_FALSE(shown(fleet, QStringLiteral("boatList")));
    EXPECT_FALSE(addButtonShown(fleet));
    setSuspended(false);
    EXPECT_TRUE(shown(fleet, QStringLiteral("boatCard_%1").arg(boat)));
}

TEST_F(MyBoatsScreenTest, ACardOpensItsDashboardAndTheFirstBoatAddedReplacesTheFleet)
{
    // One entry for each opening, in order, so the size tells how many dashboards were opened and
    // the last entry which boat came latest.
    QList<QVariantMap> dashboards;
    RootNavigator::instance().registerRoute(QLatin1String(routes::kDashboard), [&](const QVariant& arguments) {
        dashboards << arguments.toMap();
        auto* page = new QWidget;
        // Fleet and dashboard both stand at depth 1 in turn, so the depth cannot tell them apart;
        // the object name can.
        page->setObjectName(QStringLiteral("dashboardPage"));
        return page;
    });
    auto& navigator = RootNavigator::instance();

    // No boat yet: the set-up answers the new boat's id, and its dashboard takes the fleet's place.
    MyBoatsScreen* fleet = openFleet();
    // The fleet is about to be replaced and destroyed. A QPointer turns null when that happens,
    // whereas the raw pointer would be left dangling.
    QPointer<MyBoatsScreen> watched = fleet;
    settle();
    shown<QAbstractButton>(fleet, QStringLiteral("setupGuideToggle"))->click();
    settle();
    shown<QAbstractButton>(fleet, QStringLiteral("setupGuideStep3"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return navigator.depth() == 2; }));
    // The registered set-up page is an empty widget, so the test stores the boat itself while that
    // page is open, before handing the id back.
    const qint64 first = addBoat(QStringLiteral("Prótos"));
    // The value passed here is the page's answer. The pop brings the depth from 2 to 1, and the
    // dashboard then replaces the fleet instead of being pushed over it, so the depth stays 1.
    navigator.pop(QVariant(first));
    ASSERT_TRUE(test::waitUntil([&] { return dashboards.size() == 1; }));
    EXPECT_EQ(dashboards.front().value(QStringLiteral("boatId")), QVariant(first));
    EXPECT_EQ(dashboards.front().value(QStringLiteral("boatName")), QVariant(QStringLiteral("Prótos")));
    EXPECT_EQ(dashboards.front().value(QStringLiteral("language")), QVariant(QStringLiteral("en")));
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.currentPage()->objectName(), QStringLiteral("dashboardPage"));
    // Replaced pages are destroyed through deferred deletion, so the pointer can still be set
    // until the pending deletions have been run.
    test::runDeferredDeletes();
    EXPECT_FALSE(watched);

    // With boats: a further boat comes back to the reloaded fleet, and a card's tap pushes that
    // boat's dashboard on top, reloading the fleet when it returns.
    fleet = openFleet();
    settle();
    // Must stand before the context object below. Locals are destroyed in reverse order, so the
    // connection ends while the counter it writes to still exists.
    int loads = 0;
    // Counted only while this test runs: a load that ends during tear-down must not reach it.
    QObject counting;
    QObject::connect(fleet, &MyBoatsScreen::boatsLoaded, &counting, [&loads] { ++loads; });
    shown<QAbstractButton>(fleet, QStringLiteral("addBoatButton"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return navigator.depth() == 2; }));
    // One boat is already stored, so the fleet does not ask for an id and will not leave for a
    // dashboard.
    EXPECT_EQ(m_setupArguments.value(QStringLiteral("returnBoatId")), QVariant(false));
    const qint64 second = addBoat(QStringLiteral("Défteros"));
    navigator.pop();
    ASSERT_TRUE(test::waitUntil([&] { return loads == 1; }));
    settle();
    EXPECT_EQ(shownNames(fleet, QStringLiteral("boatName")).size(), 2);
    // Still the single opening from the first half: adding a further boat opened no dashboard.
    EXPECT_EQ(dashboards.size(), 1);

    // The second boat is tapped, because with the first a card that passed the wrong id could go
    // unnoticed.
    shown<QAbstractButton>(fleet, QStringLiteral("openBoat_%1").arg(second))->click();
    ASSERT_TRUE(test::waitUntil([&] { return dashboards.size() == 2; }));
    EXPECT_EQ(dashboards.back().value(QStringLiteral("boatId")), QVariant(second));
    EXPECT_EQ(navigator.depth(), 2);
    navigator.pop();
    ASSERT_TRUE(test::waitUntil([&] { return loads == 2; }));
    EXPECT_TRUE(navigator.isCurrent(fleet));
}

TEST_F(MyBoatsScreenTest, TheStarMakesABoatTheDefaultOfThisAccount)
{
    const qint64 alpha = addBoat(QStringLiteral("Alpha"));
    const qint64 bravo = addBoat(QStringLiteral("Bravo"));
    // Alpha belongs to a company and charters with and without crew.
    Database& db = *test::taskResult(AccountDatabase::instance().databaseForTesting());
    // The company and the charter settings are stored before the fleet opens, so its first load
    // finds them. Bravo gets neither, which is why it shows as private and has no charter label.
    db.execute(QStringLiteral("INSERT INTO owner_companies (id, name) VALUES (1, 'Aegean Charters')"));
    db.execute(QStringLiteral("INSERT INTO owner_company_boats (boat_id, company_id) VALUES (?, 1)"), {alpha});
    db.execute(
        QStringLiteral(
            "INSERT INTO boat_usage_settings (boat_id, legal_status, crewed_enabled, bareboat_enabled, updated_at)"
            " VALUES (?, 'commercial', 1, 1, '')"),
        {alpha});
    // The stored default names a boat that does not exist. The fleet must cope with it: both cards
    // are listed, Alpha before Bravo, and neither is moved to the front.
    Preferences::instance().setString(QStringLiteral("default_boat_uuid_") + m_uid, QStringLiteral("no-such-boat"));
    MyBoatsScreen* fleet = openFleet();
    settle();
    EXPECT_EQ(shownNames(fleet, QStringLiteral("boatName")),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("Bravo")}));
    EXPECT_EQ(shownNames(fleet, QStringLiteral("ownerChipText")),
              (QStringList{QStringLiteral("Aegean Charters"), QStringLiteral("Private boat")}));
    EXPECT_EQ(shownNames(fleet, QStringLiteral("charterModeLabel")), QStringList{QStringLiteral("Crewed / Bareboat")});

    int loads = 0;
    // Counted only while this test runs: a load that ends during tear-down must not reach it.
    QObject counting;
    QObject::connect(fleet, &MyBoatsScreen::boatsLoaded, &counting, [&loads] { ++loads; });
    // The second press falls on a star that is already filled. It does not clear the default, yet
    // it loads the fleet again, so the number of loads equals the number of presses.
    for (int press = 1; press <= 2; ++press) {
        shown<QAbstractButton>(fleet, QStringLiteral("defaultStar_%1").arg(bravo))->click();
        ASSERT_TRUE(test::waitUntil([&] { return loads == press; }));
        settle();
        EXPECT_EQ(fleet->snapshot().defaultBoatUuid, uuidOf(bravo));
        // The default boat moves to the front, reversing the order seen before the first press.
        EXPECT_EQ(shownNames(fleet, QStringLiteral("boatName")),
                  (QStringList{QStringLiteral("Bravo"), QStringLiteral("Alpha")}));
        EXPECT_TRUE(shown(fleet, QStringLiteral("defaultStar_%1").arg(bravo))->property("filled").toBool());
        EXPECT_FALSE(shown(fleet, QStringLiteral("defaultStar_%1").arg(alpha))->property("filled").toBool());
    }
    // The key ends in the uid, so the choice belongs to this account. The service must read back
    // the same boat, which ties its answer to what the star has stored.
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("default_boat_uuid_") + m_uid), uuidOf(bravo));
    EXPECT_EQ(DefaultBoatService::getUuid(), uuidOf(bravo));
}

TEST_F(MyBoatsScreenTest, CrewOpensTheHubOfTheOneLinkedWorkspaceElseTheCrewAccessPageAndReloadsTheFleet)
{
    // The two crew pages stand in here; each records what it was opened with.
    QList<std::pair<QString, QVariantMap>> opened;
    // The route is captured by value because it changes with each pass of the loop; the list is
    // captured by reference so that both pages record into the same one.
    for (const char* route : {routes::kCrewWorkspace, routes::kCrewAccess}) {
        RootNavigator::instance().registerRoute(QLatin1String(route), [&opened, route](const QVariant& arguments) {
            opened.append({QLatin1String(route), arguments.toMap()});
            return new QWidget;
        });
    }
    // The four boats cover the ways of matching a workspace: none linked, one linked, two linked,
    // and a boat that has no uuid to match with.
    const qint64 solo = addBoat(QStringLiteral("Solo"));
    const qint64 linked = addBoat(QStringLiteral("Linked"));
    const qint64 twice = addBoat(QStringLiteral("Twice"));
    const qint64 bare = addBoat(QStringLiteral("Bare"));
    const QString linkedId = createWorkspace(uuidOf(linked), QStringLiteral("Linked"));
    createWorkspace(uuidOf(twice), QStringLiteral("Twice"));
    // The function keeps one workspace per owner and boat, so the second row linked to "Twice"
    // is added to its answer here; listBoats answers a map instead of a list when asked to.
    auto brokenList = std::make_shared<std::atomic<bool>>(false);
    // The handler in place is looked up first because the replacement delegates to it. Replacing
    // without it would lose the real answers.
    auto original = server().service().functions().find("crewAccess");
    ASSERT_TRUE(original);
    // The switch is captured by shared pointer, so it lives as long as the handler that reads it,
    // and it is atomic so the handler may read it from another thread than the one setting it.
    server().service().functions().replaceForTesting(
        "crewAccess",
        [brokenList, twin = uuidOf(twice).toStdString(), handler = original->handler](const cloud::CallContext& call) {
        // Other operations pass through untouched; just the listing is altered.
        if (call.data.value("op", std::string()) != "listBoats")
            return handler(call);
        cloud::Json answer = handler(call);
        // An object under "boats" is still well-formed JSON, so the call itself succeeds and the
        // fault must be noticed when the fleet examines the list.
        if (*brokenList) {
            answer["boats"] = cloud::Json::object({{"id", "w-1"}});
            return answer;
        }
        // Iterates over a copy, because the loop appends to the same array and growing it would
        // invalidate the iteration.
        for (cloud::Json row : cloud::Json(answer["boats"])) {
            // A row without a local boat yields null here, which does not equal the uuid string.
            // The twin differs from its original in the id alone, so both rows link to the same
            // boat.
            if (row.value("localBoatUuid", cloud::Json()) == twin) {
                row["id"] = "w-twin";
                answer["boats"].push_back(row);
            }
        }
        return answer;
        });
    // A boat without a uuid, beside one membership whose row has no local boat either.
    joinForeignWorkspace(QStringLiteral("w-foreign"), QStringLiteral("Foreign"));
    Database& db = *test::taskResult(AccountDatabase::instance().databaseForTesting());
    // A missing uuid on the boat and a missing local boat on the foreign row must not count as a
    // match. If they did, this boat's button would open the foreign workspace instead of the
    // access page.
    db.execute(QStringLiteral("UPDATE boats SET uuid = NULL WHERE id = ?"), {bare});

    // The workspace page is opened with the whole row as the server answers it, so the expected
    // arguments are built from a real answer. A null value comes back when no row has the id,
    // which the assertion below catches.
    const JsonValue linkedRow = [&] {
        const JsonValue boats = test::taskResult(CrewAccessService::instance().call(QStringLiteral("listBoats")))
                                    .value(QStringLiteral("boats"));
        for (const JsonValue& row : boats.items()) {
            if (row.value(QStringLiteral("id")) == JsonValue(linkedId))
                return row;
        }
        return JsonValue();
    }();
    ASSERT_TRUE(linkedRow.isObject());

    MyBoatsScreen* fleet = openFleet();
    test::saveThemeShot(RootNavigator::instance().window(), QStringLiteral("fleet_crew_buttons"));
    int loads = 0;
    // Counted only while this test runs: a load that ends during tear-down must not reach it.
    QObject counting;
    QObject::connect(fleet, &MyBoatsScreen::boatsLoaded, &counting, [&loads] { ++loads; });
    // An empty route marks the case in which no page may open; there the message is compared
    // instead. For the cases with a route the message is not looked at.
    const struct {
        const char* name;
        qint64 boat;
        bool brokenList;
        QString route;
        QVariantMap arguments;
        QString message;
    } cases[] = {
        {"no linked workspace",
         solo,
         false,
         QLatin1String(routes::kCrewAccess),
         CrewAccessArguments{uuidOf(solo), QStringLiteral("Solo")}.toMap(),
         {}},
        {"one linked workspace",
         linked,
         false,
         QLatin1String(routes::kCrewWorkspace),
         CrewWorkspaceArguments{linkedRow, linked}.toMap(),
         {}},
        {"two linked workspaces",
         twice,
         false,
         QLatin1String(routes::kCrewAccess),
         CrewAccessArguments{uuidOf(twice), QStringLiteral("Twice")}.toMap(),
         {}},
        {"no uuid",
         bare,
         false,
         QLatin1String(routes::kCrewAccess),
         CrewAccessArguments{QString(), QStringLiteral("Bare")}.toMap(),
         {}},
        {"a list that is not one", linked, true, {}, {}, QStringLiteral("Invalid crew workspace response")},
    };
    // A reload rebuilds the cards: a card's button is taken once the fleet is idle.
    const auto crewButton = [&](qint64 boat) {
        QAbstractButton* button = nullptr;
        // The button is looked up afresh at each poll, because one found during a load may vanish
        // with the rebuild. On a timeout the pointer can be null, so callers assert it before
        // clicking.
        test::waitUntil([&] {
            return !fleet->isLoading()
                && (button = shown<QAbstractButton>(fleet, QStringLiteral("boatCrew_%1").arg(boat)));
        });
        return button;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        *brokenList = c.brokenList;
        // Emptied before the click, so that waiting for an entry cannot be satisfied by the page
        // of the case before.
        opened.clear();
        QAbstractButton* crew = crewButton(c.boat);
        ASSERT_TRUE(crew);
        // Taken once the fleet is idle, so the click accounts for the single further load
        // expected: with 3 loads so far, the wait ends at 4.
        const int loadsBefore = loads;
        crew->click();
        if (c.route.isEmpty()) {
            // The failure loads the fleet again as well, although no page was opened that could
            // return to it.
            ASSERT_TRUE(test::waitUntil([&] { return loads == loadsBefore + 1; }));
            EXPECT_EQ(TransientBar::visibleText(fleet), c.message);
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_EQ(RootNavigator::instance().depth(), 1);
        } else {
            ASSERT_TRUE(test::waitUntil([&] { return !opened.isEmpty(); }));
            EXPECT_EQ(opened.size(), 1);
            EXPECT_EQ(opened.front().first, c.route);
            EXPECT_EQ(opened.front().second, c.arguments);
            // The fleet loads again only once the page is left.
            QCoreApplication::processEvents();
            // An unchanged count shows that the load belongs to the page's return and not to its
            // opening.
            EXPECT_EQ(loads, loadsBefore);
            RootNavigator::instance().pop();
            ASSERT_TRUE(test::waitUntil([&] { return loads == loadsBefore + 1; }));
        }
        settle();
    }
    // The same text in Greek.
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    settle();
    // The switch is still set from the last case, so this click meets the malformed list again,
    // now with the Greek interface.
    QAbstractButton* greekCrew = crewButton(linked);
    ASSERT_TRUE(greekCrew);
    const int loadsBefore = loads;
    greekCrew->click();
    ASSERT_TRUE(test::waitUntil([&] { return loads == loadsBefore + 1; }));
    EXPECT_EQ(TransientBar::visibleText(fleet), QStringLiteral("Invalid crew workspace response"));
    // The load rebuilt the cards, so the button clicked above must not be used again; its
    // successor is fetched to read the translated caption.
    QAbstractButton* after = crewButton(linked);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->text(), QStringLiteral("Πλήρωμα"));
}

TEST_F(MyBoatsScreenTest, DeletingABoatRemovesItsWorkspaceThenTheBoatAndReportsTheBackupApart)
{
    const qint64 kept = addBoat(QStringLiteral("Kept"));
    const qint64 boat = addBoat(QStringLiteral("Sirocco"));
    const QString workspace = createWorkspace(uuidOf(boat), QStringLiteral("Sirocco"));
    // Without the drive's authorisation the explicit backup cannot run.
    WebAuthTokenStore::instance().clear();
    MyBoatsScreen* fleet = openFleet();

    // The answer is queued before the click, so that it is there when the dialog asks and no
    // window has to be operated.
    Dialogs::answerNextConfirmForTesting(true);
    shown<QAbstractButton>(fleet, QStringLiteral("deleteBoat_%1").arg(boat))->click();
    // The message is the last thing to appear, after the deletion and the backup attempt, so
    // waiting for it covers the whole sequence.
    ASSERT_TRUE(test::waitUntil([&] { return !TransientBar::visibleText(fleet).isEmpty(); }));
    settle();

    // The recorded request shows that the user was asked once, and that the question named the
    // shared workspace along with the documents.
    const QList<DialogRequest> asked = Dialogs::requestsForTesting();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].title, QStringLiteral("Delete boat?"));
    EXPECT_EQ(asked[0].message,
              QStringLiteral("Delete Sirocco, its documents, and its shared workspace with crew access?"));
    EXPECT_TRUE(asked[0].destructive);
    // Both outcomes are reported together: the failed backup neither undoes the deletion nor hides
    // it.
    EXPECT_EQ(
        TransientBar::visibleText(fleet),
        QStringLiteral(
            "The boat was deleted.\nThe backup after the deletion failed: Google Drive authorization is unavailable."));
    EXPECT_FALSE(test::taskResult(BoatRecords::getBoat(AccountDatabase::instance(), boat)));
    EXPECT_TRUE(test::taskResult(BoatRecords::getBoat(AccountDatabase::instance(), kept)));
    const JsonValue left = test::taskResult(CrewAccessService::instance().call(QStringLiteral("listBoats")));
    // Sirocco's workspace was the user's only one, so an empty list proves it is gone. Its id is
    // printed if the check fails.
    EXPECT_EQ(left.value(QStringLiteral("boats")).size(), 0) << workspace.toStdString();
    EXPECT_FALSE(shown(fleet, QStringLiteral("boatCard_%1").arg(boat)));
    EXPECT_TRUE(shown(fleet, QStringLiteral("boatCard_%1").arg(kept)));

    // Cancelling changes nothing; a boat another path removed is reported, not deleted twice.
    Dialogs::answerNextConfirmForTesting(false);
    shown<QAbstractButton>(fleet, QStringLiteral("deleteBoat_%1").arg(kept))->click();
    // A refusal produces no new message to wait for, so the test waits until the queued answer has
    // been used up.
    ASSERT_TRUE(test::waitUntil([&] { return Dialogs::pendingAnswersForTesting() == 0; }));
    EXPECT_TRUE(test::taskResult(BoatRecords::getBoat(AccountDatabase::instance(), kept)));
    // Removed behind the fleet's back and without a reload, so the card is still on show and its
    // button can be pressed for a boat that no longer exists.
    test::taskResult(BoatRecords::deleteBoat(AccountDatabase::instance(), kept));
    Dialogs::answerNextConfirmForTesting(true);
    shown<QAbstractButton>(fleet, QStringLiteral("deleteBoat_%1").arg(kept))->click();
    // Waits for the start of the new text, not just for any text, since the message from the first
    // deletion may still be visible.
    ASSERT_TRUE(
        test::waitUntil([&] { return TransientBar::visibleText(fleet).startsWith(QStringLiteral("Could not")); }));
    EXPECT_EQ(TransientBar::visibleText(fleet),
              QStringLiteral("Could not delete the boat: The boat was not found on this device."));
}

TEST_F(MyBoatsScreenTest, AFailingWorkspaceListShowsRetryAboveTheOwnBoats)
{
    const qint64 boat = addBoat(QStringLiteral("Levante"));
    MyBoatsScreen* fleet = openFleet();
    // The bell's count (community events, then invitations) ends first, so the failure below
    // meets the fleet's own reading of the workspaces.
    ASSERT_TRUE(test::waitUntil([&] {
        // Two crew requests are expected: the fleet's own listing and the bell's invitations.
        // Waiting for both matters because a late one from the bell would use up the single
        // failure set next.
        return server().requestLog().filter(QStringLiteral("/marineCommunity")).size() == 1
            && server().requestLog().filter(QStringLiteral("/crewAccess")).size() == 2;
    }));
    // Affects just the next request to this path, so the retry further down reaches a working
    // server again.
    server().service().faults().failNext(cloud::FaultTarget(server().functionsHost().toStdString(), "/crewAccess"),
                                         503);
    reload(fleet);
    settle();

    QLabel* error = shown<QLabel>(fleet, QStringLiteral("sharedErrorText"));
    ASSERT_TRUE(error);
    // The English text puts "Bad state: " before the reason, while the Greek text compared below
    // gives the reason alone. The full text is printed if the check fails.
    EXPECT_TRUE(error->text().startsWith(QStringLiteral("Shared boats could not be loaded: Bad state: ")))
        << error->text().toStdString();
    EXPECT_TRUE(shown(fleet, QStringLiteral("boatCard_%1").arg(boat)));

    // A language change rebuilds every text at once, without loading again.
    const int requests = server().requestLog().filter(QStringLiteral("/crewAccess")).size();
    // The number of crew requests is taken just before the switch, so an equal number afterwards
    // proves that the new texts came from data already held.
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    settle();
    EXPECT_EQ(shown<QAbstractButton>(fleet, QStringLiteral("retryButton"))->text(), QStringLiteral("Επανάληψη"));
    EXPECT_EQ(shownNames(fleet, QStringLiteral("ownerChipText")), QStringList{QStringLiteral("Προσωπικό σκάφος")});
    const QString greekError = shown<QLabel>(fleet, QStringLiteral("sharedErrorText"))->text();
    EXPECT_TRUE(greekError.startsWith(QString::fromUtf8("Δεν φορτώθηκαν τα κοινά σκάφη: ")))
        << greekError.toStdString();
    // The crew function's own reason stays whole: it is what tells the user what went wrong.
    EXPECT_EQ(greekError, QString::fromUtf8("Δεν φορτώθηκαν τα κοινά σκάφη: Injected failure."));
    EXPECT_EQ(server().requestLog().filter(QStringLiteral("/crewAccess")).size(), requests);

    shown<QAbstractButton>(fleet, QStringLiteral("retryButton"))->click();
    // Waits for the error to leave the snapshot, not merely for loading to end, because the fleet
    // may still be idle right after the click.
    ASSERT_TRUE(test::waitUntil([&] { return !fleet->snapshot().sharedError; }));
    settle();
    EXPECT_FALSE(shown(fleet, QStringLiteral("sharedErrorRow")));
    EXPECT_TRUE(shown(fleet, QStringLiteral("boatCard_%1").arg(boat)));
}

TEST_F(MyBoatsScreenTest, TheBellSitsBeforeTheAccountButtonAndOutlivesRebuilds)
{
    MyBoatsScreen* fleet = openFleet();
    settle();
    // A QPointer reveals whether a rebuild destroys the bell. A plain pointer could not tell a
    // surviving bell from a deleted one.
    QPointer<NotificationCenterButton> bell = fleet->findChild<NotificationCenterButton*>();
    auto* account = fleet->findChild<GoogleProfileMenuButton*>();
    ASSERT_TRUE(bell && account);
    // The two buttons may have different parents, so their origins are first mapped into the
    // fleet's coordinates.
    EXPECT_LT(bell->mapTo(fleet, QPoint()).x(), account->mapTo(fleet, QPoint()).x());
    EXPECT_EQ(bell->toolTip(), QStringLiteral("Notifications"));

    LanguageController::instance().setLanguage(QStringLiteral("el"));
    reload(fleet);
    settle();
    // Still set, so this is the same object as before the reload; the count of one below rules out
    // a second bell beside it.
    ASSERT_TRUE(bell);
    EXPECT_EQ(fleet->findChildren<NotificationCenterButton*>().size(), 1);
    EXPECT_EQ(bell->toolTip(), QStringLiteral("Ειδοποιήσεις"));
}

// A registered member without boats sees the community home in the fleet. The fleet rebuilds its
// body at every load and language change; the home, and the advertisements it asked for, stay.
TEST_F(MyBoatsScreenTest, TheEmbeddedCommunityHomeAsksForItsAdvertisementsOncePerShowing)
{
    registerCommunityRoutes();
    registerMarineServicesRoutes();
    registerMaritimeCvRoutes();
    // Registration is what puts the community home into an empty fleet. Without it the first-boat
    // welcome appears, as in the first test.
    test::taskResult(CommunityOnboardingService::complete());
    // Counts what has reached the server, so a repeated request is noticed whichever widget made
    // it.
    const auto adRequests = [this] {
        return server().requestLog().filter(QStringLiteral("/marineAdvertisements")).size();
    };
    const qsizetype before = adRequests();
    MyBoatsScreen* fleet = openFleet();
    QPointer<CommunityHomeScreen> home = shown<CommunityHomeScreen>(fleet, QStringLiteral("communityHomeScreen"));
    ASSERT_TRUE(home);
    auto* ads = home->findChild<MarineAdsPanel*>();
    // The panel asks asynchronously. Counting before it has finished could miss its request.
    ASSERT_TRUE(ads && test::waitUntil([&] { return !ads->isLoading(); }));
    EXPECT_EQ(adRequests(), before + 1);

    // Three loads and a language change each give the panel a chance to ask again; the count below
    // must still be one above the starting value.
    reload(fleet);
    reload(fleet);
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    reload(fleet);
    ASSERT_TRUE(home) << "the home outlives the rebuilt bodies";
    // The same object must be on show, not an equal one made anew, and the next check makes sure
    // no spare copy is kept.
    EXPECT_EQ(shown<CommunityHomeScreen>(fleet, QStringLiteral("communityHomeScreen")), home.data());
    EXPECT_EQ(fleet->findChildren<CommunityHomeScreen*>().size(), 1);
    EXPECT_EQ(home->tiles().front()->text(), QStringLiteral("Αγγελίες εργασίας"))
        << "the kept home follows the language";
    EXPECT_EQ(adRequests(), before + 1);

    // A body without the home lets it go; it comes back, and asks, when it is shown again.
    const qint64 boat = addBoat(QStringLiteral("Levante"));
    // With a boat of one's own the body becomes the boat list, which has no place for the home, so
    // the home is destroyed and not just hidden.
    reload(fleet);
    EXPECT_FALSE(home);
    EXPECT_TRUE(shown(fleet, QStringLiteral("boatCard_%1").arg(boat)));
    ASSERT_TRUE(test::taskResult(BoatRecords::deleteBoat(AccountDatabase::instance(), boat)));
    reload(fleet);
    // The earlier home is gone, so both it and its panel must be looked up again before they can
    // be used.
    home = shown<CommunityHomeScreen>(fleet, QStringLiteral("communityHomeScreen"));
    ASSERT_TRUE(home);
    ads = home->findChild<MarineAdsPanel*>();
    ASSERT_TRUE(ads && test::waitUntil([&] { return !ads->isLoading(); }));
    // One request for each of the two showings; the reloads in between added none.
    EXPECT_EQ(adRequests(), before + 2);
}

TEST_F(MyBoatsScreenTest, ClosingTheNotificationCentreLoadsTheFleetAgain)
{
    RootNavigator::instance().registerRoute(QLatin1String(routes::kNotificationSettings),
                                            [](const QVariant&) { return new QWidget; });
    MyBoatsScreen* fleet = openFleet();
    ASSERT_TRUE(test::waitUntil([&] { return !fleet->isLoading(); }));
    settle();
    EXPECT_TRUE(shown(fleet, QStringLiteral("firstBoatWelcome")));
    auto* bell = fleet->findChild<NotificationCenterButton*>();
    ASSERT_TRUE(bell);
    bell->click();
    ASSERT_TRUE(test::waitUntil([&] { return RootNavigator::instance().depth() == 2; }));
    // What accepting an invitation in the centre does on the server.
    joinForeignWorkspace(QStringLiteral("w-inv"), QStringLiteral("Galini"));
    // No reload is requested by the test after the membership was added. The crew home can appear
    // only if the fleet loads on the page's return.
    RootNavigator::instance().pop();
    ASSERT_TRUE(test::waitUntil([&] { return shown(fleet, QStringLiteral("crewHome")); }));
    EXPECT_EQ(shownNames(fleet, QStringLiteral("sharedBoatName")), QStringList{QStringLiteral("Galini")});
}

// The fleet's own returns reload it only for the pages it opened and waits for; an invitation
// accepted under another page (a dashboard that another boat's dashboard replaced, say) reaches
// it by the change notice.
TEST_F(MyBoatsScreenTest, AnInvitationAcceptedUnderAPageTheFleetDoesNotAwaitShowsItsBoatOnReturn)
{
    MyBoatsScreen* fleet = openFleet();
    EXPECT_TRUE(shown(fleet, QStringLiteral("firstBoatWelcome")));
    // Pushed by the test and not by the fleet, so the fleet is not waiting for this page's result
    // and its closing alone would not bring a load.
    QCoro::Task<QVariant> covering = RootNavigator::instance().push(new QWidget);
    ASSERT_TRUE(test::waitUntil([&] { return RootNavigator::instance().depth() == 2; }));

    // Two invitations, one to be declined, so that the final list can tell an accepted workspace
    // from one merely offered: "Meltemi" must not appear.
    const QString declined = inviteToForeignWorkspace(QStringLiteral("w-no"), QStringLiteral("Meltemi"));
    const QString accepted = inviteToForeignWorkspace(QStringLiteral("w-yes"), QStringLiteral("Galini"));
    test::taskResult(CrewInvitations::respond(declined, false));
    test::taskResult(CrewInvitations::respond(accepted, true));
    time().advance(std::chrono::milliseconds(0)); // the notice's reload turn
    RootNavigator::instance().pop();
    ASSERT_TRUE(test::waitUntil([&] { return shown(fleet, QStringLiteral("crewHome")); }));
    EXPECT_EQ(shownNames(fleet, QStringLiteral("sharedBoatName")), QStringList{QStringLiteral("Galini")});
}

TEST_F(MyBoatsScreenTest, AFailingFirstLoadShowsTheErrorWithRetryInsteadOfSpinning)
{
    const qint64 boat = addBoat(QStringLiteral("Levante"));
    Database* db = test::taskResult(AccountDatabase::instance().databaseForTesting());
    // Renaming the table makes reading the boats fail while keeping the stored row, so the retry
    // later has a boat to show.
    db->execute(QStringLiteral("ALTER TABLE boats RENAME TO boats_away"));
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    auto* fleet = new MyBoatsScreen;
    RootNavigator::instance().setRoot(fleet);
    RootNavigator::instance().show();
    // Waits for the error itself, as this load is not meant to succeed.
    ASSERT_TRUE(test::waitUntil([&] { return fleet->loadError().has_value(); }));
    settle();
    EXPECT_TRUE(shown(fleet, QStringLiteral("loadFailurePanel")));
    EXPECT_FALSE(shown(fleet, QStringLiteral("fleetProgress")));
    EXPECT_FALSE(addButtonShown(fleet));
    EXPECT_EQ(shown<QLabel>(fleet, QStringLiteral("loadErrorHeading"))->text(),
              QString::fromUtf8("Δεν ήταν δυνατή η ανάγνωση των σκαφών σου."));
    EXPECT_EQ(shown<QLabel>(fleet, QStringLiteral("loadError"))->text(), *fleet->loadError());
    // The database reports its reason in English, so a Greek text free of Latin letters shows that
    // the reason was translated too, not just the heading.
    EXPECT_FALSE(test::hasLatinLetters(*fleet->loadError())) << fleet->loadError()->toStdString();
    // Switching language rewords the error without another load.
    LanguageController::instance().setLanguage(QStringLiteral("en"));
    settle();
    EXPECT_EQ(shown<QLabel>(fleet, QStringLiteral("loadErrorHeading"))->text(),
              QStringLiteral("Your boats could not be read."));
    // In English the database's own wording is shown. Together with the Greek check above it shows
    // that the error is reworded for the language in use.
    EXPECT_TRUE(shown<QLabel>(fleet, QStringLiteral("loadError"))->text().startsWith(QStringLiteral("no such table")))
        << shown<QLabel>(fleet, QStringLiteral("loadError"))->text().toStdString();

    // The table must be back before the retry is pressed, otherwise the second load would fail in
    // the same way.
    db->execute(QStringLiteral("ALTER TABLE boats_away RENAME TO boats"));
    shown<QAbstractButton>(fleet, QStringLiteral("retryButton"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return !fleet->isLoading(); }));
    settle();
    EXPECT_FALSE(fleet->loadError());
    EXPECT_FALSE(shown(fleet, QStringLiteral("loadFailurePanel")));
    EXPECT_TRUE(shown(fleet, QStringLiteral("boatCard_%1").arg(boat)));
    EXPECT_TRUE(addButtonShown(fleet));
}

TEST_F(MyBoatsScreenTest, PagesClosingAtSignOutDoNotLoadTheFleetForNobody)
{
    const qint64 boat = addBoat(QStringLiteral("Levante"));
    RootNavigator::instance().registerRoute(QLatin1String(routes::kDashboard),
                                            [](const QVariant&) { return new QWidget; });
    MyBoatsScreen* fleet = openFleet();
    shown<QAbstractButton>(fleet, QStringLiteral("openBoat_%1").arg(boat))->click();
    ASSERT_TRUE(test::waitUntil([&] { return RootNavigator::instance().depth() == 2; }));

    // Started after the fleet has opened, so that it records just what is logged from the sign-out
    // onwards.
    test::DebugCapture capture;
    QPointer<MyBoatsScreen> watched = fleet;
    // What sign-out does: the account goes, then the welcome page replaces every page.
    CloudAuthentication::instance().signOut();
    // The account is already gone when the pages are replaced, so the closing dashboard returns to
    // a fleet that has no user. Reversing the two calls would not test that.
    RootNavigator::instance().setRoot(new QWidget);
    // The replaced fleet may have been destroyed by now. If it still exists, a load is started by
    // hand to meet the signed-out state directly.
    if (watched)
        watched->_loadBoats();
    // The condition is never true, so this runs for the full 200 milliseconds. A message that must
    // stay absent cannot be waited for, so a late load gets time to log one.
    test::waitUntil([] { return false; }, 200);
    test::runDeferredDeletes();
    EXPECT_FALSE(capture.contains(QStringLiteral("Fleet load failed"))) << capture.lines().join('\n').toStdString();
}

TEST_F(MyBoatsScreenTest, TappedRemindersOpenTheirDocumentOrSayItIsGone)
{
    const qint64 boat = addBoat(QStringLiteral("Αύρα"));
    const QString uuid = *test::taskResult(BoatRecords::getBoat(AccountDatabase::instance(), boat))->uuid();
    // The key must equal the one in the payload below, since boat and key together name the
    // document the reminder leads to.
    test::taskResult(DocumentRecords::saveDocumentRecord(AccountDatabase::instance(),
                                                         Row{{"boat_id", boat},
                                                             {"document_key", "insurance"},
                                                             {"category_id", "documents"},
                                                             {"enabled", 1},
                                                             {"updated_at", "2026-12-16T12:00:00.000"}}));
    // Carries both the row id and the uuid. The id is local to one account's database and can
    // recur in another, so the uuid decides whether the reminder belongs here.
    const auto payload = [&](const QString& boatUuid) {
        return QString::fromUtf8(
            JsonValue(JsonValue::Members{
                          {"type", "document"}, {"boatId", boat}, {"key", "insurance"}, {"boatUuid", boatUuid}})
                .serialize());
    };
    ExpiryNotificationService& notifications = ExpiryNotificationService::instance();

    // Tapped before the fleet opened: routed once it is there, and handled once.
    notifications.setTappedPayload(payload(uuid));
    MyBoatsScreen* fleet = openFleet();
    ASSERT_TRUE(test::waitUntil(
        [] { return qobject_cast<DocumentDetailsScreen*>(RootNavigator::instance().currentPage()) != nullptr; }));
    // An emptied payload shows that the tap has been used up, so a later load of the fleet does
    // not open the document a second time.
    EXPECT_EQ(notifications.tappedPayload(), std::nullopt);
    // Takes the document page away so that the second reminder starts from the fleet, which the
    // last check expects still to be the current page.
    RootNavigator::instance().popPage(RootNavigator::instance().currentPage(), QVariant());
    settle();

    // Another account's boat under the same id opens nothing.
    notifications.setTappedPayload(payload(QStringLiteral("someone-else")));
    // The boat id in this payload does exist here and only the uuid differs, so the refusal rests
    // on the uuid. The fleet is already open and handles the tap without being reopened.
    ASSERT_TRUE(test::waitUntil([&] {
        return TransientBar::visibleText(fleet) == QStringLiteral("This reminder item is no longer available.");
    }));
    EXPECT_EQ(RootNavigator::instance().currentPage(), fleet);
}
