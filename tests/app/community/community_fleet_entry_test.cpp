#include "app/account/current_user.h"
#include "app/account/document_database.h"
#include "app/backup/auto_backup_scheduler.h"
#include "app/boats/boat_route_names.h"
#include "app/boats/expiry_notification_service.h"
#include "app/boats/my_boats_screen.h"
#include "app/community/community_home_screen.h"
#include "app/community/community_onboarding_screen.h"
#include "app/community/community_onboarding_service.h"
#include "app/community/community_routes.h"
#include "app/core/language_controller.h"
#include "app/crew/crew_access_service.h"
#include "app/marine_services/marine_services_routes.h"
#include "app/maritime_cv/maritime_cv_routes.h"
#include "app/maritime_cv/maritime_identity_service.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/transient_bar.h"
#include "cloud/standins/firestore_standin.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QAbstractButton>

using namespace pelorin;

namespace {

// A new account without boats on the fleet, against pelorin-cloud's document database, crew,
// profile and community functions, with the community's pages registered as in the program.
class CommunityFleetEntryTest : public test::ScreenTest<test::CloudFixture> {
protected:
    // The base fixture comes first, because signing in needs its server. Routes are registered
    // before any test opens a page through them, and the uid is kept for rows and documents
    // written on the account's behalf.
    void SetUp() override
    {
        ScreenTest::SetUp();
        AccountDatabase::resetForTesting();
        AutoBackupScheduler::resetForTesting();
        registerCommunityRoutes();
        registerMarineServicesRoutes();
        registerMaritimeCvRoutes();
        m_uid = signIn(QStringLiteral("ann@example.com")).user->uid;
        RootNavigator::instance().show();
    }
    // Roughly the reverse of `SetUp`: pending deletions and open screens go first, then the shared
    // services are reset, and the base fixture ends last.
    void TearDown() override
    {
        test::runDeferredDeletes();
        closeScreens();
        ExpiryNotificationService::resetForTesting();
        AccountDatabase::resetForTesting();
        AutoBackupScheduler::resetForTesting();
        ScreenTest::TearDown();
    }

    // Each call builds a new fleet screen and makes it the root, so a caller must replace the
    // pointer it held. A failed wait is only recorded, since googletest's fatal assertions cannot
    // be used in a function that returns a value.
    MyBoatsScreen* openFleet()
    {
        auto* fleet = new MyBoatsScreen;
        RootNavigator::instance().setRoot(fleet);
        EXPECT_TRUE(test::waitUntil([&] { return !fleet->isLoading(); }));
        settle();
        return fleet;
    }
    static void reload(MyBoatsScreen* fleet)
    {
        bool loaded = false;
        // Connected before the load starts, so the signal cannot be missed.
        const QMetaObject::Connection watch = QObject::connect(fleet, &MyBoatsScreen::boatsLoaded, fleet,
                                                               [&loaded] { loaded = true; });
        fleet->_loadBoats();
        EXPECT_TRUE(test::waitUntil([&] { return loaded; }));
        // The handler writes to a local variable of this function. Left connected, a later load
        // would write to it after it is gone.
        QObject::disconnect(watch);
        settle();
    }
    // Finds a widget by name among those not hidden within the fleet. A hidden match is passed
    // over, so null means either hidden or absent.
    template <typename T = QWidget> static T* shown(QWidget* fleet, const QString& name)
    {
        for (T* widget : fleet->findChildren<T*>(name)) {
            if (widget->isVisibleTo(fleet))
                return widget;
        }
        return nullptr;
    }
    // Looks only below the fleet screen, so a full-page home opened over it is not taken for the
    // embedded one.
    static CommunityHomeScreen* embeddedHome(QWidget* fleet)
    {
        for (auto* home : fleet->findChildren<CommunityHomeScreen*>()) {
            if (home->isVisibleTo(fleet))
                return home;
        }
        return nullptr;
    }
    // Null whenever the top page is of another type, which makes it usable as a wait condition.
    static CommunityOnboardingScreen* onboardingOnTop()
    {
        return qobject_cast<CommunityOnboardingScreen*>(RootNavigator::instance().currentPage());
    }
    // Asks the service, not the screen. The first flag of the result is completed and the second
    // started, so {false, true} is a registration begun but not finished.
    CommunityOnboardingStatus status() { return test::taskResult(CommunityOnboardingService::status()); }
    void saveIdentity()
    {
        // Every key is present with empty text before the two names are filled in, so the profile
        // is complete in form though not in content.
        JsonValue profile = JsonValue::object();
        for (const char* key : {"firstName", "lastName", "birthDate", "birthPlace", "nationality", "documentNumber",
                                "sex", "documentType"})
            profile.insert(QString::fromLatin1(key), QString());
        profile.insert(QStringLiteral("firstName"), QStringLiteral("Ann"));
        profile.insert(QStringLiteral("lastName"), QStringLiteral("Lee"));
        test::taskResult(MaritimeIdentityService::saveProfile(profile));
    }
    // The CV as another machine left it: only the cloud document copy.
    void seedDocumentCv()
    {
        // The document is named after the uid, so this works only once `SetUp` has signed in.
        DocumentDatabase database;
        test::taskResult(
            database.set(QStringLiteral("maritime_cv_backups/") + m_uid,
                         {{QStringLiteral("schemaVersion"), DocumentValue(1)},
                          {QStringLiteral("data"),
                           DocumentValue::fromJson(JsonValue::parse(R"({"crewTitle":"captain","years":0})"))},
                          {QStringLiteral("updatedAt"), DocumentValue::serverTimestamp()}}));
    }

    QString m_uid;
};

} // namespace

TEST_F(CommunityFleetEntryTest, FromTheWelcomesCardThroughRegistrationToTheEmbeddedHome)
{
    MyBoatsScreen* fleet = openFleet();
    ASSERT_TRUE(shown(fleet, QStringLiteral("firstBoatWelcome")));
    ASSERT_TRUE(shown(fleet, QStringLiteral("communityCard")));
    EXPECT_FALSE(embeddedHome(fleet));

    // Starting fails: the fleet says so and opens nothing.
    server().service().faults().failNext({cloud::FirestoreStandin::host, {}, "POST"}, 503);
    // The fault is set for the next POST to the document database alone, which answers 503. The
    // same click further down therefore succeeds.
    shown<QAbstractButton>(fleet, QStringLiteral("enterCommunityButton"))->click();
    ASSERT_TRUE(test::waitUntil([&] {
        return TransientBar::visibleText(&RootNavigator::instance())
            == QStringLiteral("Could not start registration. Check your connection.");
    }));
    // A depth of one is the fleet screen alone.
    EXPECT_EQ(RootNavigator::instance().depth(), 1);
    // The failed start must leave nothing recorded; otherwise a new fleet screen would open the
    // registration by itself.
    EXPECT_EQ(status(), (CommunityOnboardingStatus{false, false}));

    // Started: recorded, and the registration opens.
    shown<QAbstractButton>(fleet, QStringLiteral("enterCommunityButton"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return onboardingOnTop() != nullptr; }));
    EXPECT_EQ(status(), (CommunityOnboardingStatus{false, true}));

    // Closed unfinished: the fleet reloads and, on this fleet screen, never reopens it.
    bool loaded = false;
    // Connected before the page is popped, because the pop itself sets off the reload.
    QObject::connect(fleet, &MyBoatsScreen::boatsLoaded, fleet, [&loaded] { loaded = true; });
    RootNavigator::instance().pop();
    ASSERT_TRUE(test::waitUntil([&] { return loaded; }));
    settle();
    // A second load with the registration still open on record: this one must not bring the page
    // back either.
    reload(fleet);
    settle();
    EXPECT_EQ(RootNavigator::instance().depth(), 1);
    // Shows that the page stayed closed although the fleet knows the registration was started, not
    // because it missed the fact.
    EXPECT_TRUE(fleet->snapshot().communityStarted);

    // A new fleet screen reopens it by itself, once.
    saveIdentity();
    // Both parts are in place before the screen opens, so the registration finds them done and can
    // be finished at once.
    seedDocumentCv();
    fleet = openFleet();
    ASSERT_TRUE(test::waitUntil([&] { return onboardingOnTop() != nullptr; }));
    CommunityOnboardingScreen* onboarding = onboardingOnTop();
    // The two flags are read only after the page has loaded its data.
    ASSERT_TRUE(test::waitUntil([&] { return !onboarding->isLoading(); }));
    EXPECT_TRUE(onboarding->identityDone());
    EXPECT_TRUE(onboarding->cvDone());

    // Finishing puts the full-page home in its place, and the fleet below embeds it.
    onboarding->findChild<QAbstractButton*>(QStringLiteral("onboardingFinishButton"))->click();
    ASSERT_TRUE(test::waitUntil(
        [&] { return qobject_cast<CommunityHomeScreen*>(RootNavigator::instance().currentPage()) != nullptr; }));
    EXPECT_FALSE(qobject_cast<CommunityHomeScreen*>(RootNavigator::instance().currentPage())->isEmbedded());
    // The fleet and the home. A third level would mean that the registration was left underneath.
    EXPECT_EQ(RootNavigator::instance().depth(), 2);
    // The fleet learns of the completion while still covered, before anyone returns to it.
    ASSERT_TRUE(test::waitUntil([&] { return fleet->snapshot().communityCompleted; }));
    RootNavigator::instance().pop();
    settle();
    EXPECT_EQ(RootNavigator::instance().currentPage(), fleet);
    ASSERT_TRUE(embeddedHome(fleet));
    EXPECT_FALSE(shown(fleet, QStringLiteral("firstBoatWelcome")));
    EXPECT_FALSE(shown(fleet, QStringLiteral("addBoatButton")));
    EXPECT_EQ(status(), (CommunityOnboardingStatus{true, true}));
    test::saveThemeShot(RootNavigator::instance().window(), QStringLiteral("fleet_embedded_home_en_light"));
}

TEST_F(CommunityFleetEntryTest, ACrewMemberSeesTheHomeBelowTheCrewVessels)
{
    // Another owner's workspace with Ann in its crew.
    server().service().store().withDatabase([&](Database& db) {
        db.execute(
            QStringLiteral(
                "INSERT INTO crew_workspaces (id, owner_uid, request_id, name, created_ms) VALUES (?, ?, ?, ?, ?)"),
            {QStringLiteral("w_aura"), QStringLiteral("another-owner"), QStringLiteral("w_aura"),
             QStringLiteral("Aura"), qint64(1)});
        // Written straight into the server's store, and before the fleet opens, so that its first
        // load already finds the membership.
        db.execute(
            QStringLiteral(
                "INSERT INTO crew_members (workspace_id, uid, role, permissions, created_ms) VALUES (?, ?, ?, '{}', 0)"),
            {QStringLiteral("w_aura"), m_uid, QStringLiteral("crew")});
    });
    MyBoatsScreen* fleet = openFleet();
    QWidget* vessels = shown(fleet, QStringLiteral("crewVessels"));
    ASSERT_TRUE(vessels);
    CommunityHomeScreen* home = embeddedHome(fleet);
    ASSERT_TRUE(home);
    // The two widgets may have different parents, so both points are mapped into the fleet's
    // coordinates: the top edge of the home must not lie above the bottom edge of the vessels.
    EXPECT_GE(home->mapTo(fleet, QPoint(0, 0)).y(), vessels->mapTo(fleet, QPoint(0, vessels->height())).y());
    // Guards against a home that is present but squeezed flat by the layout.
    EXPECT_GT(home->height(), 300);
    EXPECT_FALSE(shown(fleet, QStringLiteral("communityCard")));
    // Crew only: the status is never asked, and nothing opens by itself.
    EXPECT_EQ(RootNavigator::instance().depth(), 1);
    // Both rows run on the same open screen, so the second one changes language and theme under a
    // home that is already built.
    const struct {
        const char* language;
        ThemeMode mode;
        const char* shot;
    } cases[] = {{"en", ThemeMode::Light, "fleet_crew_home_en_light"},
                 {"el", ThemeMode::Dark, "fleet_crew_home_el_dark"}};
    for (const auto& c : cases) {
        LanguageController::instance().setLanguage(QString::fromLatin1(c.language));
        test::switchTheme(c.mode);
        settle();
        // The check looks for light-theme colours, so it has meaning only in dark mode.
        if (c.mode == ThemeMode::Dark) {
            EXPECT_TRUE(test::lightColoursShown(fleet).isEmpty())
                << test::lightColoursShown(fleet).join(QLatin1Char('\n')).toStdString();
        }
        test::saveThemeShot(RootNavigator::instance().window(), QString::fromLatin1(c.shot));
    }
}

TEST_F(CommunityFleetEntryTest, TheWelcomesCommunityCardInBothLanguagesAndThemes)
{
    MyBoatsScreen* fleet = openFleet();
    // Ordered so that each row after the first changes one thing: the language, then the theme,
    // then the language again while dark.
    const struct {
        const char* language;
        ThemeMode mode;
        const char* shot;
        QString button;
    } cases[] = {
        {"en", ThemeMode::Light, "fleet_community_card_en_light", QStringLiteral("Enter the Community")},
        {"el", ThemeMode::Light, "fleet_community_card_el_light", QStringLiteral("Είσοδος στην Κοινότητα")},
        {"el", ThemeMode::Dark, "fleet_community_card_el_dark", QStringLiteral("Είσοδος στην Κοινότητα")},
        {"en", ThemeMode::Dark, "fleet_community_card_en_dark", QStringLiteral("Enter the Community")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        LanguageController::instance().setLanguage(QString::fromLatin1(c.language));
        test::switchTheme(c.mode);
        settle();
        // Looked up anew in each pass, because a language or theme switch may replace the button.
        QAbstractButton* enter = shown<QAbstractButton>(fleet, QStringLiteral("enterCommunityButton"));
        ASSERT_TRUE(enter);
        EXPECT_EQ(enter->text(), c.button);
        if (c.mode == ThemeMode::Dark) {
            EXPECT_TRUE(test::lightColoursShown(fleet).isEmpty())
                << test::lightColoursShown(fleet).join(QLatin1Char('\n')).toStdString();
        }
        test::saveThemeShot(RootNavigator::instance().window(), QString::fromLatin1(c.shot));
    }
}
