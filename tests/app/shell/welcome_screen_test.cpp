/*
 * Runs the welcome screen in a shown navigator window, with the browser, clock and cloud services
 * supplied by the fixture. A press on the sign-in button sends the browser out; the road then ends
 * on the dashboard, in a passing message, in a problem line on the card, or back at the ready
 * state after a cancel. The first tests check those ends and what each leaves in preferences and
 * services. The later ones check that the card keeps its place and that texts and textless widgets
 * use the intended fonts. A language choice replaces the screen's widgets, so tests run the
 * deferred deletes before they look one up by name.
 */
#include "app/boats/boat_records.h"
#include "app/shell/welcome_screen.h"

#include "app/account/cloud_authentication.h"
#include "app/backup/backup_sync_state.h"
#include "app/backup/google_drive_service.h"
#include "app/shell/app_routes.h"
#include "app/core/cloud_endpoints.h"
#include "app/account/current_user.h"
#include "app/boats/default_boat_service.h"
#include "app/core/language_controller.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/dashboard/dashboard_screen.h"
#include "app/safety/sos_push_service.h"
#include "app/backup/auto_backup_scheduler.h"
#include "app/store/account_database.h"
#include "app/ui/own_face_font.h"
#include "app/ui/root_navigator.h"
#include "app/ui/quick_add_table.h"
#include "app/ui/section_table.h"
#include "app/ui/transient_bar.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/store/record_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/debug_capture.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QFontInfo>
#include <QLabel>
#include <QProgressBar>
#include <QRawFont>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <optional>

using namespace pelorin;

namespace {

class WelcomeScreenTest : public test::ScreenTest<test::CloudFixture> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Written before the screen exists, so the sign-in configuration is in place for any
        // press.
        writeStandInOAuthConfiguration();
        auto& navigator = RootNavigator::instance();
        // Sized before the root is set and shown, so the screen's first layout already has the
        // test's width.
        navigator.resize(520, 820);
        m_screen = new WelcomeScreen;
        navigator.setRoot(m_screen);
        navigator.show();
    }

    void TearDown() override
    {
        // The screens go first, so none is left using a service that is reset below.
        closeScreens();
        SectionTable::resetForTesting();
        QuickAddTable::resetForTesting();
        SosPushService::resetForTesting();
        AccountDatabase::resetForTesting();
        AutoBackupScheduler::resetForTesting();
        GoogleDriveService::resetForTesting();
        ScreenTest::TearDown();
    }

    // Looked up at each call rather than kept, because a language choice can put a new button in
    // place of the old one.
    QPushButton* signInButton() const { return m_screen->findChild<QPushButton*>(QStringLiteral("signInButton")); }

    // The browser wait's page, built once the card has painted.
    QWidget* builtBrowserWait() const
    {
        // Filled by the lambda while it polls, and still nullptr if the page does not come in
        // time, so callers assert on the result. Being built does not mean being visible.
        QWidget* wait = nullptr;
        test::waitUntil(
            [&] { return (wait = m_screen->findChild<QWidget*>(QStringLiteral("browserWait"))) != nullptr; });
        return wait;
    }

    // Presses the sign-in button and waits for the road to end.
    void pressSignIn(int presses = 1)
    {
        // The clicks follow each other with no wait for the sign-in between them, which is what
        // makes two presses a double press.
        for (int i = 0; i < presses; ++i)
            QTest::mouseClick(signInButton(), Qt::LeftButton);
        // A screen that is gone counts as finished, since a successful sign-in puts the dashboard
        // in its place. An ASSERT in a helper leaves just the helper, so the calling test goes on
        // after a timeout.
        ASSERT_TRUE(test::waitUntil([&] { return !m_screen || !m_screen->isBusy(); }, 20000));
    }

    // Turns null when the screen is destroyed, which lets pressSignIn() test it after the
    // navigator has changed its root.
    QPointer<WelcomeScreen> m_screen;
};

} // namespace

TEST_F(WelcomeScreenTest, TheLanguageChoiceChangesTheScreenAndSurvivesARestart)
{
    EXPECT_EQ(m_screen->findChild<QLabel*>(QStringLiteral("welcomeTitle"))->text(), QStringLiteral("Welcome aboard!"));
    QTest::mouseClick(m_screen->findChild<QWidget*>(QStringLiteral("languageButton_el")), Qt::LeftButton);
    EXPECT_EQ(m_screen->language(), QStringLiteral("el"));
    EXPECT_EQ(LanguageController::instance().language(), QStringLiteral("el"));
    // The replaced widgets still exist until their deferred delete runs, and findChild() could
    // return the old title.
    test::runDeferredDeletes();
    EXPECT_EQ(m_screen->findChild<QLabel*>(QStringLiteral("welcomeTitle"))->text(), QString::fromUtf8("Καλώς ήρθες!"));
    EXPECT_EQ(signInButton()->text(), QString::fromUtf8("Συνέχεια με Google"));

    // A restart reads the stored choice.
    LanguageController::resetForTesting();
    // With the preferences reset as well, load() has to read the choice from the file and not from
    // memory.
    Preferences::resetForTesting();
    LanguageController::instance().load();
    EXPECT_EQ(LanguageController::instance().language(), QStringLiteral("el"));
    // A new screen takes its language from the controller; m_screen would merely show what it was
    // told earlier.
    EXPECT_EQ(WelcomeScreen().language(), QStringLiteral("el"));
}

TEST_F(WelcomeScreenTest, ADoublePressStartsOneSignInAndAnEmptyDriveStopsIt)
{
    test::DebugCapture capture;
    pressSignIn(2);
    // The second press fell on a screen that was already signing in, so the browser went out once.
    EXPECT_EQ(browser().launches, 1);
    ASSERT_TRUE(m_screen);
    EXPECT_TRUE(RootNavigator::instance().isCurrent(m_screen));
    EXPECT_EQ(
        TransientBar::visibleText(m_screen),
        QStringLiteral("An error occurred: Bad state: No accessible Drive backup. Windows restore not completed."));
    EXPECT_TRUE(capture.contains(QStringLiteral("Sign-in error: Bad state: No accessible Drive backup.")));
    EXPECT_TRUE(signInButton()->isEnabled());
    // The key belongs to one user, hence the uid of the account that has just signed in. This is
    // the flag the restored machine test sets by hand, and a stopped restore must not leave it
    // behind.
    EXPECT_FALSE(
        Preferences::instance().contains(PreferenceKeys::driveDatabaseReady(CurrentUser::instance().uid()).name));
    // Becomes true when a sign-in reaches the dashboard, as the restored machine test checks.
    EXPECT_FALSE(SosPushService::instance().navigationReady());
}

TEST_F(WelcomeScreenTest, ABrowserSignInFailureIsShownInTheChosenLanguage)
{
    QTest::mouseClick(m_screen->findChild<QWidget*>(QStringLiteral("languageButton_el")), Qt::LeftButton);
    browser().behaviour = test::TestBrowser::Behaviour::DoesNotOpen;
    pressSignIn();
    // Both halves are Greek: the general prefix and the reason that comes from the browser step.
    EXPECT_EQ(TransientBar::visibleText(m_screen),
              QString::fromUtf8("Παρουσιάστηκε σφάλμα: Δεν ήταν δυνατό να ανοίξει ο περιηγητής."));
    EXPECT_FALSE(CurrentUser::instance().isSignedIn());
}

TEST_F(WelcomeScreenTest, WhileSigningInTheButtonIsDisabledUntilTheBrowserGivesUp)
{
    // The browser is launched but gives no answer, which holds the screen in its busy state.
    browser().behaviour = test::TestBrowser::Behaviour::StaysIdle;
    QTest::mouseClick(signInButton(), Qt::LeftButton);
    // The clock is moved after the launch, so the 300 seconds pass with the browser already out.
    ASSERT_TRUE(test::waitUntil([&] { return browser().launches == 1; }));
    EXPECT_TRUE(m_screen->isBusy());
    EXPECT_FALSE(signInButton()->isEnabled());
    EXPECT_EQ(signInButton()->text(), QStringLiteral("Signing in..."));
    // Moves the test's clock, so five minutes pass without any real waiting.
    time().advance(std::chrono::seconds(300));
    ASSERT_TRUE(test::waitUntil([&] { return !m_screen->isBusy(); }));
    EXPECT_EQ(
        TransientBar::visibleText(m_screen),
        QStringLiteral("An error occurred: Google sign-in timed out: the browser did not answer within 300 seconds."));
    EXPECT_EQ(signInButton()->text(), QStringLiteral("Continue with Google"));
}

TEST_F(WelcomeScreenTest, CancelWhileTheBrowserIsOutReturnsToTheReadyState)
{
    QTest::mouseClick(m_screen->findChild<QWidget*>(QStringLiteral("languageButton_el")), Qt::LeftButton);
    test::runDeferredDeletes();
    browser().behaviour = test::TestBrowser::Behaviour::StaysIdle;
    // The page may or may not be built this early; either will do as long as it cannot be seen.
    const QWidget* before = m_screen->findChild<QWidget*>(QStringLiteral("browserWait"));
    EXPECT_TRUE(!before || !before->isVisibleTo(m_screen));
    QTest::mouseClick(signInButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return browser().launches == 1; }));
    // Taken without polling: once the browser is out the page must be there, even if the press
    // came before its usual moment.
    QWidget* wait = m_screen->findChild<QWidget*>(QStringLiteral("browserWait"));
    ASSERT_TRUE(wait);
    EXPECT_TRUE(wait->isVisibleTo(m_screen));
    auto* cancel = m_screen->findChild<QPushButton*>(QStringLiteral("cancelSignInButton"));
    EXPECT_EQ(cancel->text(), QString::fromUtf8("Ακύρωση"));
    EXPECT_EQ(m_screen->findChild<QProgressBar*>(QStringLiteral("browserWaitProgress"))->maximum(),
              0); // moving, not a figure

    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return !m_screen->isBusy(); }));
    // The same pointer as before the cancel: the page is hidden, not deleted.
    EXPECT_FALSE(wait->isVisibleTo(m_screen));
    EXPECT_TRUE(signInButton()->isEnabled());
    EXPECT_EQ(signInButton()->text(), QString::fromUtf8("Συνέχεια με Google"));
    // A cancel is the user's own choice, so it leaves no error message.
    EXPECT_TRUE(TransientBar::visibleText(m_screen).isEmpty());
    EXPECT_FALSE(CurrentUser::instance().isSignedIn());
    // The browser's late answer finds nobody listening.
    QTcpSocket late;
    // The port on which the sign-in was listening for the browser's redirect. The connection has
    // to fail, which shows that the cancel closed the listener.
    late.connectToHost(QHostAddress::LocalHost, browser().redirectPort());
    EXPECT_FALSE(late.waitForConnected(2000));

    // Signing in again goes all the way (here, to the empty drive).
    browser().behaviour = test::TestBrowser::Behaviour::SignIn;
    pressSignIn();
    // Counts both rounds, as the browser was not reset between them: the cancelled launch and this
    // one.
    EXPECT_EQ(browser().launches, 2);
    // The empty drive stops the restore, but the account stays signed in.
    EXPECT_TRUE(CurrentUser::instance().isSignedIn());
}

TEST_F(WelcomeScreenTest, AnUnreachableSignInServiceIsSaidAtOnceInTheScreensLanguage)
{
    // Nothing listens where the sign-in page should be.
    quint16 closedPort = 0;
    {
        // Port 0 lets the system choose a free port. The probe closes at the end of this block,
        // which leaves a port number with nobody listening on it.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    // The address of a cloud endpoint can be replaced through a preference named after it, which
    // turns the sign-in page to the closed port.
    Preferences::instance().setString(QStringLiteral("cloud/endpoint/")
                                          + CloudEndpoints::name(CloudEndpoint::OAuthAuthorize),
                                      QStringLiteral("http://127.0.0.1:%1/o/oauth2/v2/auth").arg(closedPort));
    const struct {
        const char* language;
        const char* text;
    } cases[] = {
        {"en", "The sign-in service cannot be reached. Check your connection."},
        {"el", "Η υπηρεσία σύνδεσης δεν είναι προσβάσιμη. Έλεγξε τη σύνδεσή σου."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        QTest::mouseClick(m_screen->findChild<QWidget*>(QStringLiteral("languageButton_") + c.language),
                          Qt::LeftButton);
        test::runDeferredDeletes();
        pressSignIn();
        // On the card, and still there long after a passing message would have gone.
        const auto* problem = m_screen->findChild<QLabel*>(QStringLiteral("signInProblem"));
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(problem->font().pixelSize(), 14);
        EXPECT_EQ(problem->font().weight(), QFont::Weight(600));
        EXPECT_TRUE(problem->isVisibleTo(m_screen));
        time().advance(std::chrono::seconds(30));
        QCoreApplication::processEvents();
        EXPECT_TRUE(problem->isVisibleTo(m_screen));
        // The service is found to be out of reach before the browser is launched, so the user is
        // not sent to a page that cannot load.
        EXPECT_EQ(browser().launches, 0);
        EXPECT_TRUE(signInButton()->isEnabled());
    }
    // The next action clears it.
    QTest::mouseClick(m_screen->findChild<QWidget*>(QStringLiteral("languageButton_en")), Qt::LeftButton);
    test::runDeferredDeletes();
    // The label itself remains on the card and is just hidden, so the lookup still finds it.
    EXPECT_FALSE(m_screen->findChild<QLabel*>(QStringLiteral("signInProblem"))->isVisibleTo(m_screen));
}

TEST_F(WelcomeScreenTest, ARestoredMachineOpensTheDefaultBoatElseTheFirstByName)
{
    // This machine already holds the account's restored database with a verified baseline.
    signIn(QStringLiteral("ann@example.com"));
    const QString uid = CurrentUser::instance().uid();
    AccountDatabase& db = AccountDatabase::instance();
    test::taskResult(BoatRecords::insertBoat(db, test::sampleBoat(QStringLiteral("beta"))));
    test::taskResult(BoatRecords::insertBoat(db, test::sampleBoat(QStringLiteral("Alpha"))));
    // The list comes back ordered by name, so back() is "beta" and front() is "Alpha". The checks
    // below rely on that order.
    const std::vector<Boat> boats = test::taskResult(BoatRecords::getBoats(db));
    // The ready flag and the verified state together mark this machine as restored, so the sign-in
    // can go on without a backup in the drive.
    Preferences::instance().set(PreferenceKeys::driveDatabaseReady(uid), true);
    test::taskResult(BackupSyncState::saveVerified(QStringLiteral("ann@example.com"), QStringLiteral("file-1"),
                                                   QStringLiteral("4")));
    // The default is the last boat by name on purpose: falling back to the first one would open
    // "Alpha" and fail the check.
    DefaultBoatService::setUuid(*boats.back().uuid());
    // Ends the session but keeps the database and the preferences, so the press below meets them
    // as a returning user would.
    CloudAuthentication::instance().signOut();

    registerAppRoutes();
    pressSignIn();
    auto* dashboard = qobject_cast<DashboardScreen*>(RootNavigator::instance().currentPage());
    ASSERT_TRUE(dashboard);
    EXPECT_EQ(dashboard->boatName(), QStringLiteral("beta"));
    EXPECT_EQ(dashboard->boatId(), *boats.back().id());
    EXPECT_EQ(dashboard->language(), QStringLiteral("en"));
    // The dashboard has taken the place of the welcome screen as root, so there is no sign-in page
    // left to go back to.
    EXPECT_EQ(RootNavigator::instance().depth(), 1);
    EXPECT_EQ(TransientBar::visibleText(RootNavigator::instance().currentPage()),
              QStringLiteral("Signed in as ann@example.com"));
    EXPECT_TRUE(SosPushService::instance().navigationReady());

    // A default that names no boat: the first boat by name.
    DefaultBoatService::setUuid(QStringLiteral("no-such-boat"));
    CloudAuthentication::instance().signOut();
    // The first sign-in replaced the earlier screen, so the second round needs one of its own.
    m_screen = new WelcomeScreen;
    RootNavigator::instance().setRoot(m_screen);
    browser().reset();
    pressSignIn();
    dashboard = qobject_cast<DashboardScreen*>(RootNavigator::instance().currentPage());
    ASSERT_TRUE(dashboard);
    EXPECT_EQ(dashboard->boatName(), QStringLiteral("Alpha"));
}

// Where the sign-in card stood when the screen first painted, and whether the browser wait's
// page was there to paint.
class CardAtFirstPaint : public QObject {
public:
    // Watches the screen from the moment it is constructed, so it must be created before the event
    // loop delivers the first paint.
    explicit CardAtFirstPaint(QWidget* screen) : m_screen(screen) { screen->installEventFilter(this); }

    // Position and size in the screen's coordinates. Stays empty until a paint finds the card.
    std::optional<QRect> place;
    bool waitBuilt = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Once `place` is set, later paints are ignored, so both values describe the first frame.
        if (event->type() != QEvent::Paint || place)
            return false;
        if (const QWidget* card = m_screen->findChild<QWidget*>(QStringLiteral("welcomeSignInCard")))
            place = QRect(card->mapTo(m_screen, QPoint(0, 0)), card->size());
        waitBuilt = m_screen->findChild<QWidget*>(QStringLiteral("browserWait")) != nullptr;
        // False in every case, so the screen still receives its paint event.
        return false;
    }

private:
    QWidget* m_screen;
};

// The first frame builds no page it does not show: the browser wait's page comes after it. At
// the size the window opens at, it comes into the room the card kept for it, so nothing on the
// card moves when it arrives. (In a window narrow enough to wrap its hint, the card takes the
// extra line then, one turn of the loop after the first frame.)
TEST_F(WelcomeScreenTest, TheBrowserWaitIsBuiltAfterTheFirstFrameInTheRoomKeptForIt)
{
    RootNavigator::instance().resize(1280, 720);
    for (const char* language : {"en", "el"}) {
        SCOPED_TRACE(language);
        // The choice builds the page anew, so each language gets a first frame of its own, even
        // English, which the screen began with.
        QTest::mouseClick(m_screen->findChild<QWidget*>(QStringLiteral("languageButton_") + language), Qt::LeftButton);
        test::runDeferredDeletes();
        // Set up after the old widgets are gone and before the loop runs again, so it can neither
        // find a replaced page nor miss the first paint.
        CardAtFirstPaint first(m_screen);
        const QWidget* wait = builtBrowserWait();
        ASSERT_TRUE(wait);
        ASSERT_TRUE(first.place);
        EXPECT_FALSE(first.waitBuilt);
        // The page exists by now but must stay hidden until a sign-in starts.
        EXPECT_FALSE(wait->isVisibleTo(m_screen));
        // Lets any layout caused by the new page finish, so the card is measured where it comes to
        // rest.
        QCoreApplication::processEvents();
        const QWidget* card = m_screen->findChild<QWidget*>(QStringLiteral("welcomeSignInCard"));
        EXPECT_EQ(QRect(card->mapTo(m_screen, QPoint(0, 0)), card->size()), *first.place);
    }
}

// The card stands where it stood while the browser is out, after a cancel and with a problem
// said under the button: the room below the button is kept for the largest of them.
TEST_F(WelcomeScreenTest, TheSignInCardKeepsItsPlaceAsSignInStartsAndEnds)
{
    // The third case is narrow, where the hint can wrap onto an extra line, and it uses the Greek
    // texts.
    for (const auto& [window, language] :
         {std::pair{QSize(1280, 720), "en"}, std::pair{QSize(1280, 720), "el"}, std::pair{QSize(420, 720), "el"}}) {
        SCOPED_TRACE(testing::Message() << language << " at " << window.width() << " px");
        RootNavigator::instance().resize(window);
        QTest::mouseClick(m_screen->findChild<QWidget*>(QStringLiteral("languageButton_") + language), Qt::LeftButton);
        test::runDeferredDeletes();
        // Built in the loop's next turn after the first frame; a press before it builds it at once.
        ASSERT_TRUE(builtBrowserWait());
        // Runs the event loop before measuring, so pending layout is done. Without a card it gives
        // an invalid rectangle, which the ASSERT on `ready` catches.
        const auto placeOfCard = [this] {
            QCoreApplication::processEvents();
            const QWidget* card = m_screen->findChild<QWidget*>(QStringLiteral("welcomeSignInCard"));
            return card ? QRect(card->mapTo(m_screen, QPoint(0, 0)), card->size()) : QRect();
        };
        // The reference for the three comparisons below. It is taken after the browser wait's page
        // has been built, because in the narrow window that page may still add a line to the card.
        const QRect ready = placeOfCard();
        ASSERT_TRUE(ready.isValid());

        // Clears the launch count of the round before, so the wait for exactly one launch works in
        // each round.
        browser().reset();
        browser().behaviour = test::TestBrowser::Behaviour::StaysIdle;
        QTest::mouseClick(signInButton(), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return browser().launches == 1; }));
        ASSERT_TRUE(m_screen->findChild<QWidget*>(QStringLiteral("browserWait"))->isVisibleTo(m_screen));
        EXPECT_EQ(placeOfCard(), ready) << "browser out";

        QTest::mouseClick(m_screen->findChild<QPushButton*>(QStringLiteral("cancelSignInButton")), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return !m_screen->isBusy(); }));
        EXPECT_EQ(placeOfCard(), ready) << "cancelled";

        // Nothing listens where the sign-in page should be: the problem is said on the card.
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
            closedPort = probe.serverPort();
        }
        const QString authorize = QStringLiteral("cloud/endpoint/")
            + CloudEndpoints::name(CloudEndpoint::OAuthAuthorize);
        // Kept so the working address can be put back; the next round needs it to send the browser
        // out.
        const std::optional<QString> reachable = Preferences::instance().getString(authorize);
        Preferences::instance().setString(authorize,
                                          QStringLiteral("http://127.0.0.1:%1/o/oauth2/v2/auth").arg(closedPort));
        pressSignIn();
        ASSERT_TRUE(m_screen->findChild<QLabel*>(QStringLiteral("signInProblem"))->isVisibleTo(m_screen));
        EXPECT_EQ(placeOfCard(), ready) << "problem said";
        // When no address was stored before, the key is removed and not left with an empty value,
        // so the preferences end as they began.
        if (reachable)
            Preferences::instance().setString(authorize, *reachable);
        else
            Preferences::instance().remove(authorize);
    }
}

TEST_F(WelcomeScreenTest, EveryTextTheScreenShowsIsDrawnWhollyFromItsOwnFaceInBothLanguages)
{
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("el")}) {
        QTest::mouseClick(m_screen->findChild<QWidget*>(QStringLiteral("languageButton_") + language), Qt::LeftButton);
        // Destroys the replaced widgets, whose deferred deletes processEvents() would leave
        // pending. Otherwise texts of the former language would be examined too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(builtBrowserWait());
        int texts = 0;
        // Hidden widgets are included, so the texts of the browser wait are checked without a
        // sign-in.
        for (QWidget* widget : m_screen->findChildren<QWidget*>()) {
            QString text;
            if (auto* label = qobject_cast<QLabel*>(widget))
                text = label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                text = button->text();
            if (text.isEmpty())
                continue;
            ++texts;
            const QFont font = widget->font();
            // With merging on, Qt would fetch a missing character from another font without a
            // word, and the check of the face below would not describe what is drawn.
            EXPECT_TRUE(font.styleStrategy() & QFont::NoFontMerging) << text.toStdString();
            // A raw font is one physical face with no fallback, so it answers for just the
            // characters it holds itself.
            const QRawFont face = QRawFont::fromFont(font);
            // Taken as whole code points, so a character outside the basic plane is not tested as
            // two surrogate halves.
            for (const char32_t character : text.toUcs4())
                EXPECT_TRUE(face.supportsCharacter(uint(character)))
                    << text.toStdString() << " U+" << std::hex << unsigned(character);
        }
        // The title, tagline, three features, the card's four lines and buttons, the browser wait.
        EXPECT_GE(texts, 13) << language.toStdString();
    }
}

// The widgets that show no text are measured in a face the page's texts draw anyway, so the
// first frame loads no face for them; their hints are what the application's font gives.
TEST_F(WelcomeScreenTest, TheWidgetsWithoutTextMeasureAsInTheApplicationsFontInBothLanguages)
{
    RootNavigator::instance().resize(1280, 720);
    // Five names for seven widgets, because the three features' signs share one name. The problem
    // line belongs here while it has no text.
    const QStringList textless = {QStringLiteral("welcomeScroll"), QStringLiteral("welcomeIcon"),
                                  QStringLiteral("loginFeatureSign"), QStringLiteral("browserWaitProgress"),
                                  QStringLiteral("signInProblem")};
    QFont application = QApplication::font();
    // Adds the no-merging flag and keeps the application font's other settings, so the comparison
    // below is between the two faces.
    application.setStyleStrategy(QFont::StyleStrategy(application.styleStrategy() | QFont::NoFontMerging));
    // QFontInfo describes the font that is really used, which can differ from the one asked for.
    const QFontInfo drawn(textlessFont(QApplication::font()));
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("el")}) {
        SCOPED_TRACE(language.toStdString());
        QTest::mouseClick(m_screen->findChild<QWidget*>(QStringLiteral("languageButton_") + language), Qt::LeftButton);
        test::runDeferredDeletes();
        ASSERT_TRUE(builtBrowserWait());
        int measured = 0;
        // Set when some label with text is drawn in the same size, weight and family as the
        // textless font. That shows the face is needed anyway and costs no extra load.
        bool faceDrawn = false;
        for (QWidget* widget : m_screen->findChildren<QWidget*>()) {
            const QFontInfo face(widget->font());
            const auto* label = qobject_cast<QLabel*>(widget);
            if (label && !label->text().isEmpty() && face.pixelSize() == drawn.pixelSize()
                && face.weight() == drawn.weight() && face.family() == drawn.family())
                faceDrawn = true;
            if (!textless.contains(widget->objectName()))
                continue;
            ++measured;
            SCOPED_TRACE(widget->objectName().toStdString());
            // Put back at the end of the round, because a font set on a parent such as the scroll
            // area can pass to its children, which are still to be measured.
            const QFont kept = widget->font();
            EXPECT_EQ(QFontInfo(kept).weight(), drawn.weight());
            // The three measures are taken in the widget's own font and compared after the
            // application's font is set, so any difference comes from the font alone.
            const QSize hint = widget->sizeHint();
            const QSize minimum = widget->minimumSizeHint();
            // The width of 300 just has to be the same in both measurements. A widget whose height
            // does not depend on its width gives -1 both times.
            const int height = widget->heightForWidth(300);
            widget->setFont(application);
            EXPECT_EQ(widget->sizeHint(), hint);
            EXPECT_EQ(widget->minimumSizeHint(), minimum);
            EXPECT_EQ(widget->heightForWidth(300), height);
            widget->setFont(kept);
        }
        // The scroll area, the icon, the three features' signs, the browser wait's bar, the problem line.
        EXPECT_EQ(measured, 7);
        EXPECT_TRUE(faceDrawn) << "no text of the page is drawn in the face the textless widgets keep to";
    }
}
