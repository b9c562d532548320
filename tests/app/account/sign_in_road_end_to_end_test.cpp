// The sign-in road end to end against pelorin-cloud: the browser is the test's URL launcher,
// which fetches the stand-in's sign-in page and follows its redirect.

#include "app/account/account_settings_screen.h"
#include "app/account/cloud_authentication.h"
#include "app/account/google_token_refresher.h"
#include "app/account/web_auth_token_store.h"
#include "app/backup/backup_document_builder.h"
#include "app/account/drive_api.h"
#include "app/account/drive_folders.h"
#include "app/backup/google_drive_service.h"
#include "app/boats/boat_records.h"
#include "app/boats/my_boats_screen.h"
#include "app/account/current_user.h"
#include "app/core/errors.h"
#include "app/shell/app_routes.h"
#include "app/core/paths.h"
#include "app/core/preferences.h"
#include "app/shell/welcome_screen.h"
#include "app/dashboard/dashboard_screen.h"
#include "app/safety/sos_push_service.h"
#include "app/backup/auto_backup_scheduler.h"
#include "app/store/account_database.h"
#include "app/store/drive_backup_port.h"
#include "app/ui/dialogs.h"
#include "app/shell/shell_routes.h"
#include "app/ui/root_navigator.h"
#include "app/ui/quick_add_table.h"
#include "app/ui/section_table.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/store/record_test.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <functional>

using namespace pelorin;

namespace {

const QString kSkipper = QStringLiteral("skipper@example.com");

class SignInRoadEndToEndTest : public test::ScreenTest<test::CloudFixture> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        GoogleDriveService::connectDatabaseBackups();
        auto& navigator = RootNavigator::instance();
        // Signing out opens the welcome page by its route name.
        registerShellRoutes(navigator);
        navigator.resize(800, 700);
        navigator.show();
    }

    void TearDown() override
    {
        closeScreens();
        SectionTable::resetForTesting();
        QuickAddTable::resetForTesting();
        SosPushService::resetForTesting();
        DriveBackupPort::instance().disconnect();
        GoogleDriveService::resetForTesting();
        ScreenTest::TearDown();
    }

    // Every folder of the program somewhere new and empty: another machine of the same user.
    void useEmptyDataFolder(const QString& name)
    {
        AccountDatabase::resetForTesting();
        AutoBackupScheduler::resetForTesting();
        AppPaths::setRootForTesting(root() + QLatin1Char('/') + name);
        Preferences::resetForTesting();
        writeStandInOAuthConfiguration();
        browser().reset();
        browser().email = kSkipper;
    }

    // What the companion device leaves on the drive of a new account: the backup of an empty
    // account, written by this program's own writer.
    void seedEmptyAccountBackup()
    {
        useEmptyDataFolder(QStringLiteral("companion"));
        signIn(kSkipper);
        test::taskResult(AccountDatabase::instance().databaseForTesting());
        const QByteArray document = test::taskResult(BackupDocumentBuilder::buildBackupData()).toByteArray();
        DriveApi api = test::taskResult(DriveFolders::getDriveApi());
        const QString folder = test::taskResult(DriveFolders::ensureAppFolder(api));
        test::taskResult(api.create({GoogleDriveService::kBackupFileName,
                                     GoogleDriveService::kJsonMimeType,
                                     folder,
                                     {},
                                     DriveContent{document, GoogleDriveService::kJsonMimeType}}));
        CloudAuthentication::instance().signOut();
    }

    // Signs in on the welcome screen and waits for the fleet.
    MyBoatsScreen* signInToFleet()
    {
        auto* welcome = new WelcomeScreen;
        RootNavigator::instance().setRoot(welcome);
        QTest::mouseClick(welcome->findChild<QPushButton*>(QStringLiteral("signInButton")), Qt::LeftButton);
        auto fleet = [] { return qobject_cast<MyBoatsScreen*>(RootNavigator::instance().currentPage()); };
        if (!test::waitUntil([&] { return fleet() && !fleet()->isLoading(); }, 30000))
            return nullptr;
        return fleet();
    }

    // Signs out as the account screen does, with its final backup.
    void signOutOnTheAccountScreen()
    {
        auto* account = new AccountSettingsScreen;
        RootNavigator::instance().push(account);
        Dialogs::answerNextConfirmForTesting(true);
        QTest::mouseClick(account->findChild<QPushButton*>(QStringLiteral("signOutButton")), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([] { return !CurrentUser::instance().isSignedIn(); }, 30000));
    }

    int tokenRequests() const
    {
        return int(server().requestLog().filter(QStringLiteral("/oauth2.googleapis.com/token")).size());
    }

    static QStringList fleetBoatNames(const MyBoatsScreen* fleet)
    {
        QStringList names;
        for (const Boat& boat : fleet->snapshot().boats)
            names << boat.name();
        return names;
    }
};

} // namespace

TEST_F(SignInRoadEndToEndTest, ABoatMadeOnOneMachineIsInTheFleetOfTheNext)
{
    seedEmptyAccountBackup();

    // First machine: sign in, restore the empty account, add a boat, sign out with a backup.
    useEmptyDataFolder(QStringLiteral("first"));
    MyBoatsScreen* fleet = signInToFleet();
    ASSERT_NE(fleet, nullptr);
    EXPECT_TRUE(fleetBoatNames(fleet).isEmpty());
    EXPECT_TRUE(SosPushService::instance().navigationReady());
    test::taskResult(BoatRecords::insertBoat(AccountDatabase::instance(), test::sampleBoat(QStringLiteral("Aurora"))));

    auto* account = new AccountSettingsScreen;
    RootNavigator::instance().push(account);
    Dialogs::answerNextConfirmForTesting(true);
    QTest::mouseClick(account->findChild<QPushButton*>(QStringLiteral("signOutButton")), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([] { return !CurrentUser::instance().isSignedIn(); }, 30000));
    // The final backup was verified: no failure was offered to the user.
    for (const DialogRequest& request : Dialogs::requestsForTesting())
        EXPECT_NE(request.kind, DialogRequest::Kind::Ask);
    EXPECT_EQ(RootNavigator::instance().depth(), 1);
    EXPECT_EQ(RootNavigator::instance().currentPage()->objectName(), QStringLiteral("welcomeScreen"));

    // Second machine: the restore brings the boat, whose dashboard opens; the fleet lists it.
    useEmptyDataFolder(QStringLiteral("second"));
    registerAppRoutes();
    auto* welcome = new WelcomeScreen;
    RootNavigator::instance().setRoot(welcome);
    QTest::mouseClick(welcome->findChild<QPushButton*>(QStringLiteral("signInButton")), Qt::LeftButton);
    auto dashboard = [] { return qobject_cast<DashboardScreen*>(RootNavigator::instance().currentPage()); };
    ASSERT_TRUE(test::waitUntil([&] { return dashboard() != nullptr; }, 30000));
    EXPECT_EQ(dashboard()->boatName(), QStringLiteral("Aurora"));
    fleet = new MyBoatsScreen;
    RootNavigator::instance().push(fleet);
    ASSERT_TRUE(test::waitUntil([&] { return !fleet->isLoading(); }, 30000));
    EXPECT_EQ(fleetBoatNames(fleet), QStringList{QStringLiteral("Aurora")});
}

TEST_F(SignInRoadEndToEndTest, TokensStayInMemoryAndTheRefreshTokenGoesWithTheSignOut)
{
    seedEmptyAccountBackup();
    useEmptyDataFolder(QStringLiteral("machine"));
    ASSERT_NE(signInToFleet(), nullptr);
    test::taskResult(BoatRecords::insertBoat(AccountDatabase::instance(), test::sampleBoat(QStringLiteral("Aurora"))));
    test::taskResult(DriveBackupPort::instance().backupToDrive(kSkipper));
    ASSERT_TRUE(GoogleTokenRefresher::instance().canRefresh());

    // Signed in, with the database, the preferences and a backup written: no file under the
    // program's folders holds a token of the session, whatever form it takes.
    const QString accessToken = WebAuthTokenStore::instance().accessToken().value_or(QString());
    const QString idToken = test::taskResult(CloudAuthentication::instance().idToken(false)).value_or(QString());
    ASSERT_TRUE(accessToken.startsWith(QStringLiteral("ya29.")));
    ASSERT_FALSE(idToken.isEmpty());
    // The stand-in's refresh tokens, OAuth and identity, are known only by their form.
    const QRegularExpression refreshToken(QStringLiteral("1//[A-Za-z0-9_-]{40,}|AMf-[A-Za-z0-9_-]{40,}"));
    QStringList scanned;
    QDirIterator files(root(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.fileName().startsWith(server().dataDir()))
            continue;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QByteArray content = file.readAll();
        scanned << file.fileName();
        for (const QString& token : {accessToken, idToken}) {
            EXPECT_FALSE(content.contains(token.toUtf8())) << file.fileName().toStdString();
            EXPECT_FALSE(content.contains(QByteArray(reinterpret_cast<const char*>(token.utf16()), token.size() * 2)))
                << file.fileName().toStdString();
        }
        EXPECT_FALSE(refreshToken.match(QString::fromLatin1(content)).hasMatch()) << file.fileName().toStdString();
    }
    EXPECT_TRUE(scanned.contains(AppPaths::preferencesFile())) << scanned.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(scanned.filter(QStringLiteral(".db")).size(), 1) << scanned.join(QLatin1Char('\n')).toStdString();

    // Signed out by the account screen, or by any other way out of the cloud account: a drive
    // token stored afterwards for the same e-mail is never refreshed with the old grant.
    const std::function<void()> signOuts[] = {
        [this] { signOutOnTheAccountScreen(); },
        [] { CloudAuthentication::instance().signOut(); },
    };
    for (const auto& signOut : signOuts) {
        if (!CurrentUser::instance().isSignedIn())
            signIn(kSkipper);
        ASSERT_TRUE(GoogleTokenRefresher::instance().canRefresh());
        signOut();
        EXPECT_FALSE(WebAuthTokenStore::instance().hasToken());
        WebAuthTokenStore::instance().setEmail(kSkipper);
        WebAuthTokenStore::instance().setAccessToken(QStringLiteral("ya29.stored-after-sign-out"));
        EXPECT_FALSE(GoogleTokenRefresher::instance().canRefresh());
        const int before = tokenRequests();
        try {
            test::taskResult(GoogleTokenRefresher::instance().refresh(QStringLiteral("ya29.stored-after-sign-out")));
            ADD_FAILURE() << "refreshed after the sign-out";
        } catch (const AuthError& error) {
            EXPECT_EQ(error.text(), QStringLiteral("Google access has expired. Sign in with Google again."));
        }
        EXPECT_EQ(tokenRequests(), before);
        WebAuthTokenStore::instance().clear();
    }
}
