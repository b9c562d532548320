/*
 * Drives the account settings screen inside the real navigator, with a signed-in account, a
 * scripted Drive backup and dialog answers queued in advance. The sign-out tests follow one path:
 * confirmation, final backup, a choice if that fails, cloud sign-out, then the welcome page as the
 * only page. They check where each branch stops and whether automatic backups work afterwards. A
 * second fixture builds on the first for the profile editors and the administrators' entry, and
 * reads saved values back from the service. Many of the objects involved are process-wide, so the
 * teardown resets them after each test.
 */
#include "app/account/account_session_end.h"
#include "app/account/account_settings_screen.h"
#include "app/account/cloud_authentication.h"
#include "app/account/current_user.h"
#include "app/account/web_auth_token_store.h"
#include "app/backup/auto_backup_scheduler.h"
#include "app/community/community_routes.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/marine_services/marine_services_routes.h"
#include "app/maritime_cv/maritime_cv_routes.h"
#include "app/maritime_cv/maritime_cv_screen.h"
#include "app/maritime_cv/maritime_identity_screen.h"
#include "app/safety/marivo_chat_service.h"
#include "app/safety/sos_push_service.h"
#include "app/shell/shell_routes.h"
#include "app/store/account_database.h"
#include "app/store/drive_backup_port.h"
#include "app/ui/dialogs.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/root_navigator.h"
#include "app/ui/transient_bar.h"
#include "cloud/standins/identity_users.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/debug_capture.h"
#include "tests/support/screen_test.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <atomic>

using namespace pelorin;

namespace {

// Ann signed in through the browser; the drive backup is a script of outcomes the test sets.
class AccountSettingsScreenTest : public test::ScreenTest<test::CloudFixture> {
protected:
    // The base set-up comes first because signIn needs the running fixture. The navigator then
    // gets a plain home page, so a test can tell a finished sign-out, which replaces that page,
    // from one that left it in place.
    void SetUp() override
    {
        ScreenTest::SetUp();
        signIn(QStringLiteral("ann@example.com"));
        // Counts the attempt before deciding its outcome. With m_failures at 3, attempts 1 to 3
        // throw and the fourth would succeed; with 0 every attempt succeeds.
        DriveBackupPort::instance().connect([this](std::optional<QString>) -> QCoro::Task<QString> {
            ++m_attempts;
            if (m_attempts <= m_failures)
                throw StateError(QStringLiteral(
                    "Backup failed: Windows backup blocked: verified matching Drive baseline required."));
            co_return QStringLiteral("backup-file");
        });
        auto& navigator = RootNavigator::instance();
        navigator.resize(600, 700);
        // Signing out opens the welcome page by its route name.
        registerShellRoutes(navigator);
        auto* home = new QWidget;
        home->setObjectName(QStringLiteral("home"));
        navigator.setRoot(home);
        navigator.show();
    }

    // Clears the sign-out override, the backup port and the singletons, which would otherwise
    // carry over into the next test of the process. The screens close before the services they use
    // are reset, and the base class goes last.
    void TearDown() override
    {
        AccountSessionEnd::setCloudSignOutForTesting(nullptr);
        DriveBackupPort::instance().disconnect();
        closeScreens();
        SosPushService::resetForTesting();
        AccountDatabase::resetForTesting();
        AutoBackupScheduler::resetForTesting();
        ScreenTest::TearDown();
    }

    // A completed sign-out destroys the returned screen, so tests that sign out keep it in a
    // QPointer.
    AccountSettingsScreen* open(bool insideSharedBoat = false)
    {
        auto* screen = new AccountSettingsScreen(insideSharedBoat);
        RootNavigator::instance().push(screen);
        return screen;
    }

    static QPushButton* signOutButton(AccountSettingsScreen* screen)
    {
        return screen->findChild<QPushButton*>(QStringLiteral("signOutButton"));
    }

    // Presses the button and waits until the sign-out has ended, whatever its outcome.
    static void pressSignOut(QPointer<AccountSettingsScreen> screen)
    {
        QTest::mouseClick(signOutButton(screen), Qt::LeftButton);
        // A destroyed screen counts as ended, and the null test must come first or isSigningOut
        // would be called on a deleted object. A failed assertion leaves only this helper, not the
        // calling test.
        ASSERT_TRUE(test::waitUntil([&] { return !screen || !screen->isSigningOut(); }));
    }

    // Depth 1 matters as much as the name: a welcome page pushed on top of the account's pages
    // would let the user go back to them.
    static bool signedOutToWelcome()
    {
        auto& navigator = RootNavigator::instance();
        return navigator.depth() == 1 && navigator.currentPage()->objectName() == QStringLiteral("welcomeScreen");
    }

    // Whether automatic backups run again: a record change is backed up after the debounce.
    bool automaticBackupRuns()
    {
        // Earlier backups are already in the count, so only an increase proves a new one. The test
        // clock jumps three seconds to pass the debounce, then the wait allows up to 2000 ms of
        // real time. A successful check raises m_attempts, so read the count again afterwards.
        const int before = m_attempts;
        AccountDatabase::instance().requestBackup();
        time().advance(std::chrono::seconds(3));
        return test::waitUntil([&] { return m_attempts > before; }, 2000);
    }

    // How many attempts fail, counted from the first one. Set it before the sign-out starts.
    int m_failures = 0;
    // All backup attempts so far, failed ones and automatic ones included.
    int m_attempts = 0;
};

} // namespace

TEST_F(AccountSettingsScreenTest, ShowsTheAccountAndHowItSignedIn)
{
    AccountSettingsScreen* screen = open();
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("accountEmail"))->text(), QStringLiteral("ann@example.com"));
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("accountProvider"))->text(), QStringLiteral("Google"));
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("accountStatus"))->text(), QStringLiteral("Signed in"));
    EXPECT_EQ(signOutButton(screen)->text(), QStringLiteral("Sign out"));

    // The screen stays open during the switch, so its existing texts have to be replaced in place.
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("accountStatus"))->text(), QString::fromUtf8("Συνδεδεμένος"));
    EXPECT_EQ(signOutButton(screen)->text(), QString::fromUtf8("Αποσύνδεση"));
}

TEST_F(AccountSettingsScreenTest, WithNobodySignedInShowsOnlyThatText)
{
    // Signs out before the screen is built, which then has no sign-out button at all instead of a
    // disabled one.
    CloudAuthentication::instance().signOut();
    AccountSettingsScreen* screen = open();
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("noSignedInUser"))->text(),
              QStringLiteral("No signed-in user."));
    EXPECT_EQ(signOutButton(screen), nullptr);
}

TEST_F(AccountSettingsScreenTest, AVerifiedFinalBackupThenSignsOutToTheWelcomeScreenAlone)
{
    // Sets both pieces of SOS navigation state first, so that the checks after the sign-out prove
    // they were cleared and not just empty from the start.
    SosPushService::instance().markNavigationReady();
    SosPushService::instance().setPendingNavigation(QStringLiteral("sos"));
    QPointer<AccountSettingsScreen> screen = open();
    // Dialog answers are queued before the press, because the sign-out asks while pressSignOut is
    // waiting.
    Dialogs::answerNextConfirmForTesting(true);
    pressSignOut(screen);

    EXPECT_EQ(m_attempts, 1);
    EXPECT_TRUE(signedOutToWelcome());
    EXPECT_FALSE(CurrentUser::instance().isSignedIn());
    // The stored web token and its address must both go, or the account would outlive the sign-out
    // in the token store.
    EXPECT_FALSE(WebAuthTokenStore::instance().hasToken());
    EXPECT_EQ(WebAuthTokenStore::instance().email(), std::nullopt);
    EXPECT_FALSE(SosPushService::instance().navigationReady());
    EXPECT_EQ(SosPushService::instance().pendingNavigation(), std::nullopt);
    const DialogRequest confirm = Dialogs::requestsForTesting().front();
    EXPECT_EQ(confirm.title, QStringLiteral("Sign out?"));
    EXPECT_EQ(confirm.message,
              QStringLiteral("A Google Drive backup will be created before you sign out. Your local data "
                             "stays on this device."));
}

TEST_F(AccountSettingsScreenTest, FailedBackupsAreRetriedUntilTheUserSignsOutWithoutOne)
{
    // Three failures use up the three queued choices: attempt 1 fails and is retried, attempt 2
    // fails and is retried, attempt 3 fails and the user leaves without a backup. The numbers are
    // positions in the dialog's option list, where 0 is Cancel.
    m_failures = 3;
    QPointer<AccountSettingsScreen> screen = open();
    Dialogs::answerNextConfirmForTesting(true);
    Dialogs::answerNextChoiceForTesting(2); // Retry
    Dialogs::answerNextChoiceForTesting(2); // Retry
    Dialogs::answerNextChoiceForTesting(1); // Sign out without backup
    pressSignOut(screen);

    EXPECT_EQ(m_attempts, 3);
    EXPECT_TRUE(signedOutToWelcome());
    EXPECT_FALSE(CurrentUser::instance().isSignedIn());
    const QList<DialogRequest> asked = Dialogs::requestsForTesting();
    // One confirmation and three failure dialogs, one for each failed attempt. The assertion also
    // guards the index used below.
    ASSERT_EQ(asked.size(), 4);
    EXPECT_EQ(asked[1].kind, DialogRequest::Kind::Ask);
    EXPECT_EQ(asked[1].title, QStringLiteral("Backup not completed"));
    EXPECT_EQ(
        asked[1].options,
        (QStringList{QStringLiteral("Cancel"), QStringLiteral("Sign out without backup"), QStringLiteral("Retry")}));
}

TEST_F(AccountSettingsScreenTest, CancellingAfterAFailedBackupStaysSignedInWithBackupsRunningAgain)
{
    m_failures = 1;
    QPointer<AccountSettingsScreen> screen = open();
    Dialogs::answerNextConfirmForTesting(true);
    Dialogs::answerNextChoiceForTesting(0); // Cancel
    pressSignOut(screen);

    // Cancelling must leave the screen alive; the lines below use it.
    ASSERT_TRUE(screen);
    EXPECT_EQ(m_attempts, 1);
    EXPECT_TRUE(CurrentUser::instance().isSignedIn());
    EXPECT_TRUE(WebAuthTokenStore::instance().hasToken());
    EXPECT_TRUE(RootNavigator::instance().isCurrent(screen));
    EXPECT_TRUE(signOutButton(screen)->isEnabled());
    // The label has to return from "Signing out..." along with the enabled state, or the user
    // could not tell that a new try is possible.
    EXPECT_EQ(signOutButton(screen)->text(), QStringLiteral("Sign out"));
    // The failed final backup must not leave automatic backups switched off for an account that
    // stays signed in.
    EXPECT_TRUE(automaticBackupRuns());
}

TEST_F(AccountSettingsScreenTest, DecliningTheConfirmationChangesNothing)
{
    QPointer<AccountSettingsScreen> screen = open();
    Dialogs::answerNextConfirmForTesting(false);
    pressSignOut(screen);

    // The question comes before the backup, so declining it costs no attempt.
    EXPECT_EQ(m_attempts, 0);
    EXPECT_TRUE(CurrentUser::instance().isSignedIn());
    EXPECT_FALSE(screen->isSigningOut());
    EXPECT_TRUE(automaticBackupRuns());
}

TEST_F(AccountSettingsScreenTest, AFailingSignOutSaysSoAndTheNextPressBacksUpAgain)
{
    test::DebugCapture capture;
    // The co_return after the throw is what makes this lambda a coroutine. The error therefore
    // travels inside the task and surfaces when it is awaited; without that line it would be
    // thrown by the call itself.
    AccountSessionEnd::setCloudSignOutForTesting([]() -> QCoro::Task<> {
        throw AuthError(QStringLiteral("The identity service is unreachable."));
        co_return;
    });
    QPointer<AccountSettingsScreen> screen = open();
    Dialogs::answerNextConfirmForTesting(true);
    pressSignOut(screen);

    ASSERT_TRUE(screen);
    // The backup had already succeeded when the cloud sign-out failed, so this failure shows a
    // message and not the backup dialog with its choices.
    EXPECT_EQ(m_attempts, 1);
    EXPECT_EQ(TransientBar::visibleText(screen), QStringLiteral("Sign-out could not be completed. Please try again."));
    EXPECT_TRUE(capture.contains(QStringLiteral("Sign-out failed: ")));
    EXPECT_TRUE(CurrentUser::instance().isSignedIn());
    EXPECT_TRUE(RootNavigator::instance().isCurrent(screen));
    EXPECT_FALSE(SosPushService::instance().navigationReady());
    EXPECT_TRUE(automaticBackupRuns());

    AccountSessionEnd::setCloudSignOutForTesting(nullptr);
    // automaticBackupRuns has raised the count, so the second press is measured from here. It must
    // add one more backup: the one made for the failed sign-out may be out of date by now.
    const int before = m_attempts;
    Dialogs::answerNextConfirmForTesting(true);
    pressSignOut(screen);
    EXPECT_EQ(m_attempts, before + 1);
    EXPECT_TRUE(signedOutToWelcome());
}

TEST_F(AccountSettingsScreenTest, InsideASharedBoatSignsOutWithoutABackup)
{
    // With true the screen acts as if opened inside a shared boat: no final backup is made, and
    // the confirmation does not promise one.
    QPointer<AccountSettingsScreen> screen = open(true);
    Dialogs::answerNextConfirmForTesting(true);
    pressSignOut(screen);

    EXPECT_EQ(m_attempts, 0);
    EXPECT_EQ(Dialogs::requestsForTesting().front().message,
              QStringLiteral("Do you want to sign out of your account?"));
    EXPECT_TRUE(signedOutToWelcome());
}

TEST_F(AccountSettingsScreenTest, ASecondPressWhileSigningOutDoesNothing)
{
    m_failures = 1;
    QPointer<AccountSettingsScreen> screen = open();
    // The confirmation waits for the user: the first press is still running.
    screen->signOut();
    // No answer is queued, so the confirmation stays open and the sign-out is held in its first
    // step.
    ASSERT_TRUE(screen->isSigningOut());
    EXPECT_FALSE(signOutButton(screen)->isEnabled());
    EXPECT_EQ(signOutButton(screen)->text(), QStringLiteral("Signing out..."));
    screen->signOut();
    // Still one request: the second call returned without opening another confirmation.
    EXPECT_EQ(Dialogs::requestsForTesting().size(), 1);
    // While the sign-out runs, the way back is hidden and the entry to another page is disabled,
    // so the user cannot wander off in the middle of it.
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("backButton"))->isVisible());
    EXPECT_FALSE(screen->findChild<QPushButton*>(QStringLiteral("maritimeIdentityButton"))->isEnabled());
}

TEST_F(AccountSettingsScreenTest, TheMaritimeDetailsEntryOpensTheIdentityScreenAndTheAccountStaysAsItWas)
{
    registerCommunityRoutes();
    registerMarineServicesRoutes();
    registerMaritimeCvRoutes();
    AccountSettingsScreen* screen = open();
    auto* entry = screen->findChild<QPushButton*>(QStringLiteral("maritimeIdentityButton"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->accessibleName(), QStringLiteral("Maritime & Personal Details"));
    // Remembers the card's address before leaving; the comparison after the return would fail if
    // the card had been rebuilt.
    QWidget* card = screen->findChild<QWidget*>(QStringLiteral("accountProfileCard"));
    test::saveThemeShot(screen, QStringLiteral("account_settings_identity_entry"));
    entry->click();
    ASSERT_TRUE(qobject_cast<MaritimeIdentityScreen*>(RootNavigator::instance().currentPage()));
    RootNavigator::instance().pop();
    // Lets the popped page really be deleted before the checks, so they see the state the user
    // returns to.
    test::runDeferredDeletes();
    EXPECT_EQ(RootNavigator::instance().currentPage(), screen);
    // The same widgets: nothing was built or read again on return.
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("accountProfileCard")), card);
    EXPECT_EQ(screen->findChild<QPushButton*>(QStringLiteral("maritimeIdentityButton")), entry);
}

TEST_F(AccountSettingsScreenTest, TheMaritimeCvEntryOpensTheFullEditorByItsRoute)
{
    // The entry opens its page by route name, so the routes have to be registered before the
    // click.
    registerCommunityRoutes();
    registerMarineServicesRoutes();
    registerMaritimeCvRoutes();
    AccountSettingsScreen* screen = open();
    auto* entry = screen->findChild<QPushButton*>(QStringLiteral("maritimeCvButton"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->accessibleName(), QStringLiteral("My Maritime CV"));
    QStringList lines;
    for (QLabel* label : entry->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            lines << label->text();
    // Exact equality fixes the order of the title and the description, and rules out any further
    // text on the entry.
    EXPECT_EQ(lines,
              QStringList({QStringLiteral("My Maritime CV"),
                           QStringLiteral("Roles, experience, certificates and availability")}));
    entry->click();
    auto* editor = qobject_cast<MaritimeCvScreen*>(RootNavigator::instance().currentPage());
    ASSERT_TRUE(editor);
    // The same screen class can also show availability alone; this entry must open the full form.
    EXPECT_FALSE(editor->availabilityOnly());
    // Waits for the editor to finish loading, so that the pop below does not close it halfway
    // through.
    ASSERT_TRUE(test::waitUntil([&] { return !editor->isLoading(); }));
    RootNavigator::instance().pop();
    test::runDeferredDeletes();
    EXPECT_EQ(RootNavigator::instance().currentPage(), screen);
}

namespace {

// The profile card's editors and the administrators' entry, against the stand-in's assistance
// and identity services.
class AccountProfileEditorsTest : public AccountSettingsScreenTest {
protected:
    // Looks inside the topmost overlay and not in the screen itself. Returns null when no dialog
    // is open or it has no such child, so callers check dialogOpen or the result before using it.
    template <typename T> static T* dialogChild(AccountSettingsScreen* screen, const QString& name)
    {
        ModalOverlay* overlay = ModalOverlay::topmost(screen);
        return overlay ? overlay->content()->findChild<T*>(name) : nullptr;
    }
    // Compares the object name of the overlay's content, so a different dialog on top counts as
    // not open.
    static bool dialogOpen(AccountSettingsScreen* screen, const QString& name)
    {
        ModalOverlay* overlay = ModalOverlay::topmost(screen);
        return overlay && overlay->content()->objectName() == name;
    }
    static QPushButton* button(AccountSettingsScreen* screen, const QString& name)
    {
        return screen->findChild<QPushButton*>(name);
    }
    // Asks the service again instead of reading the screen, so it proves what was stored; a value
    // never saved reads as an empty string. It is a request to the function the faults below are
    // armed for, so calling it between arming a fault and the save would use the fault up.
    static QString savedProfileValue(const char* key)
    {
        return test::taskResult(MarivoChatService::instance().getMyProfile())
            .value(QString::fromLatin1(key))
            .toString();
    }
    // Looks for the message on the navigator, not on the screen, and waits because the save
    // answers later.
    static bool showsMessage(const QString& text)
    {
        return test::waitUntil([&] { return TransientBar::visibleText(&RootNavigator::instance()) == text; });
    }
    // Changes the claims on the server only. A token issued earlier keeps its old claims until it
    // is refreshed.
    void setAnnClaims(const cloud::Json& claims)
    {
        const auto user = server().service().standins().identityUsers().findByEmail(QStringLiteral("ann@example.com"));
        ASSERT_TRUE(user);
        ASSERT_TRUE(server().service().standins().identityUsers().setClaims(user->uid, claims));
    }
};

} // namespace

TEST_F(AccountProfileEditorsTest, TheAssistanceProfileNameAndPhoneFillTheProfileCard)
{
    // Both values are saved before the screen opens, so they can reach the card only through the
    // profile it loads. The true makes the phone visible, which gives "Visible on posts" below.
    test::taskResult(MarivoChatService::instance().saveMyProfile(QStringLiteral("Captain Ann")));
    test::taskResult(MarivoChatService::instance().saveMyContact(QStringLiteral("+306912345678"), true));
    AccountSettingsScreen* screen = open();
    ASSERT_TRUE(test::waitUntil(
        [&] { return screen->findChild<QLabel*>(QStringLiteral("accountName"))->text() == "Captain Ann"; }));
    EXPECT_EQ(button(screen, QStringLiteral("contactPhoneButton"))->text(), QStringLiteral("+306912345678"));
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("phonePrivacy"))->text(), QStringLiteral("Visible on posts"));
}

TEST_F(AccountProfileEditorsTest, ANameOfOneCharacterStaysInTheEditorAndTwoAreSaved)
{
    AccountSettingsScreen* screen = open();
    QTest::mouseClick(button(screen, QStringLiteral("editDisplayNameButton")), Qt::LeftButton);
    ASSERT_TRUE(dialogOpen(screen, QStringLiteral("crewNameDialog")));
    auto* field = dialogChild<QLineEdit>(screen, QStringLiteral("crewNameField"));
    // Four characters as typed but one after trimming, so the length has to be checked on the
    // trimmed text. " Al " below trims to two, which is enough, and is stored without the blanks.
    field->setText(QStringLiteral("  A "));
    QTest::mouseClick(dialogChild<QPushButton>(screen, QStringLiteral("crewNameSaveButton")), Qt::LeftButton);
    EXPECT_TRUE(dialogOpen(screen, QStringLiteral("crewNameDialog")));

    field->setText(QStringLiteral(" Al "));
    QTest::mouseClick(dialogChild<QPushButton>(screen, QStringLiteral("crewNameSaveButton")), Qt::LeftButton);
    ASSERT_TRUE(showsMessage(QStringLiteral("Name saved.")));
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("accountName"))->text(), QStringLiteral("Al"));
    EXPECT_EQ(savedProfileValue("displayName"), QStringLiteral("Al"));
}

TEST_F(AccountProfileEditorsTest, TheEditorCountsCharactersAsTheServerDoesAndKeepsFalseReadingNamesOpen)
{
    AccountSettingsScreen* screen = open();
    QTest::mouseClick(button(screen, QStringLiteral("editDisplayNameButton")), Qt::LeftButton);
    ASSERT_TRUE(dialogOpen(screen, QStringLiteral("crewNameDialog")));
    auto* field = dialogChild<QLineEdit>(screen, QStringLiteral("crewNameField"));
    auto* save = dialogChild<QPushButton>(screen, QStringLiteral("crewNameSaveButton"));
    // The first name holds a right-to-left override, which makes it read as "Annexe.png" on
    // screen. The second is two zero-width spaces: long enough by count, yet nothing can be seen.
    for (const QString& name : {QStringLiteral("Ann\u202Egnp.exe"), QStringLiteral("\u200B\u200B")}) {
        field->setText(name);
        QTest::mouseClick(save, Qt::LeftButton);
        EXPECT_TRUE(dialogOpen(screen, QStringLiteral("crewNameDialog"))) << name.toStdString();
    }

    // Sixty ships are sixty characters, though each takes two UTF-16 units; a sixty-first key is refused.
    const QString ships = QString(QStringLiteral("\U0001F6A2")).repeated(60);
    // Sixty ships are 120 UTF-16 units. QLineEdit's own maxLength counts units, so a plain limit
    // of 60 would cut this to thirty ships.
    field->setText(ships);
    // Types the extra character as a user would, so the refusal is tested on keyboard input.
    QTest::keyClicks(field, QStringLiteral("x"));
    EXPECT_EQ(field->text(), ships);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(showsMessage(QStringLiteral("Name saved.")));
    EXPECT_EQ(savedProfileValue("displayName"), ships);
}

TEST_F(AccountProfileEditorsTest, TheContactEditorRefusesLocalFormatsAndKeepsANumberTheServerRefused)
{
    // The screen loads the profile through the same function when it opens; the fault below is
    // meant for the save, so it is armed only once the server has answered that load.
    std::atomic_bool profileLoaded = false;
    // Registered before the screen opens, because opening it starts the load. The flag is atomic
    // so that the callback may set it from another thread while the test polls it.
    server().service().faults().afterNext({server().functionsHost().toStdString(), "/marivoChat"},
                                          [&] { profileLoaded = true; });
    AccountSettingsScreen* screen = open();
    ASSERT_TRUE(test::waitUntil([&] { return profileLoaded.load(); }));
    QTest::mouseClick(button(screen, QStringLiteral("contactPhoneButton")), Qt::LeftButton);
    ASSERT_TRUE(dialogOpen(screen, QStringLiteral("contactPhoneDialog")));
    // A successful save closes the dialog and destroys its widgets. The QPointers then turn null,
    // so an editor that closed by mistake shows up as a failed check and not as a crash.
    QPointer<QLineEdit> field = dialogChild<QLineEdit>(screen, QStringLiteral("contactPhoneField"));
    QPointer<QPushButton> save = dialogChild<QPushButton>(screen, QStringLiteral("contactSaveButton"));
    ASSERT_TRUE(field && save);

    // The same number with 00 in place of the plus sign. The editor refuses it, keeps the dialog
    // open and leaves the stored phone empty.
    field->setText(QStringLiteral("00306912345678"));
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(showsMessage(QStringLiteral("Use international format, e.g. +306912345678")));
    EXPECT_TRUE(dialogOpen(screen, QStringLiteral("contactPhoneDialog")));
    EXPECT_EQ(savedProfileValue("phone"), QString());

    // Armed after the stored phone was read above, so the next request to this function is the
    // save. It answers once only.
    server().service().faults().answerNext({server().functionsHost().toStdString(), "/marivoChat"}, 400,
                                           R"({"error":{"status":"INVALID_ARGUMENT","message":"Rejected."}})");
    field->setText(QStringLiteral("+306912345678"));
    QTest::mouseClick(save, Qt::LeftButton);
    QPointer<QLabel> errorLine = dialogChild<QLabel>(screen, QStringLiteral("contactErrorLine"));
    ASSERT_TRUE(errorLine);
    // Also ends when the line is destroyed, so the assertion below can say that the editor closed
    // instead of the wait timing out.
    ASSERT_TRUE(test::waitUntil([&] { return !errorLine || !errorLine->text().isEmpty(); }));
    ASSERT_TRUE(errorLine && field && save) << "the editor closed although the server refused the number";
    // The status INVALID_ARGUMENT from the server's answer reappears at the end as
    // "(invalid-argument)".
    EXPECT_EQ(errorLine->text(),
              QStringLiteral("The server rejected this number. Use a format such as +306912345678. If it is "
                             "already correct, contact support. (invalid-argument)"));
    EXPECT_EQ(field->text(), QStringLiteral("+306912345678"));
    EXPECT_TRUE(save->isEnabled());

    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(showsMessage(QStringLiteral("Phone saved.")));
    EXPECT_FALSE(ModalOverlay::topmost(screen));
    EXPECT_EQ(button(screen, QStringLiteral("contactPhoneButton"))->text(), QStringLiteral("+306912345678"));
    // The test never asked for the number to be shown, so it must be saved as private.
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("phonePrivacy"))->text(), QStringLiteral("Private phone"));
    EXPECT_EQ(savedProfileValue("phone"), QStringLiteral("+306912345678"));
}

TEST_F(AccountProfileEditorsTest, OnlyTheBooleanAdministratorClaimShowsUserAdministration)
{
    // The string "true" and a missing claim must not count; only the JSON boolean does.
    const struct {
        cloud::Json claims;
        bool entry;
    } cases[] = {
        {cloud::Json{{"pelorinAdmin", "true"}}, false},
        {cloud::Json::object(), false},
        {cloud::Json{{"pelorinAdmin", true}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.claims.dump());
        // The check refreshes the token, so the claims set now are the ones it reads.
        setAnnClaims(c.claims);
        // Checks the decision itself first, free of the screen's timing, and then whether the
        // screen follows it.
        EXPECT_EQ(test::taskResult(AccountSettingsScreen::checkAdmin()), c.entry);
        AccountSettingsScreen* screen = open();
        // The entry appears some time after the screen opens. Its presence can be waited for, but
        // its absence can only be watched for a while, here 300 ms.
        if (c.entry)
            EXPECT_TRUE(
                test::waitUntil([&] { return button(screen, QStringLiteral("userAdministrationButton")) != nullptr; }));
        else
            EXPECT_FALSE(test::waitUntil(
                [&] { return button(screen, QStringLiteral("userAdministrationButton")) != nullptr; }, 300));
        // Removes this case's screen completely, so the next case starts with a new one that runs
        // its own check.
        RootNavigator::instance().pop();
        test::runDeferredDeletes();
    }
}
