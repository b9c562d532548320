/*
 * Runs the whole application frame and checks what it does at start, on emergency payloads, on
 * sign-in and sign-out, and on changes of theme, language, font and keyboard. The fixture swaps
 * the notification centre for a plain page that counts its openings, so the payload tests can
 * follow each one. Those tests feed SosPushService and CurrentUser, let the queued work run with
 * settle(), and read the counter. The start page tests build their own frame, because they need
 * the moment before the style sheet is set.
 */
#include "app/ui/app_theme.h"
#include "app/account/current_user.h"
#include "app/core/language_controller.h"
#include "app/shell/appearance_settings_screen.h"
#include "app/shell/pelorin_app.h"
#include "app/ui/system_theme.h"
#include "app/ui/theme_controller.h"
#include "app/shell/welcome_screen.h"
#include "app/safety/marivo_alerts.h"
#include "app/safety/marivo_urgent_overlay.h"
#include "app/safety/sos_push_service.h"
#include "app/ui/nautical_footer.h"
#include "app/ui/root_navigator.h"
#include "tests/app/ui/ui_test_support.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <memory>

using namespace pelorin;

namespace {

// Stands in for the notification centre and counts how often it opened and how many were
// open at once.
struct CentreCounter {
    // The open count rises when a page is made and falls when it is destroyed, while the highest
    // value reached is kept. That shows an overlap even if both pages are gone by the time of the
    // check.
    int opened = 0;
    int open = 0;
    int mostAtOnce = 0;
    QStringList languages;
};

class PelorinAppTest : public test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        SosPushService::resetForTesting();
        // Fixes the desktop's preference to light before the frame is built, so the results do not
        // depend on the machine running the tests.
        setSystemPrefersDarkForTesting(false);
        m_counter = std::make_shared<CentreCounter>();
        m_app = std::make_unique<PelorinApp>();
        m_app->resize(480, 640);
        m_app->show();
        // The function and each page's destroyed handler hold their own share of the counter, so a
        // page destroyed late still has something to count down.
        m_app->setNotificationCentreFactoryForTesting([counter = m_counter](const QString& language) {
            auto* page = new QWidget;
            page->setObjectName(QStringLiteral("centre"));
            ++counter->opened;
            // The count is raised before the comparison: the first page makes both numbers 1, and
            // a second one opened on top of it would make them 2.
            counter->mostAtOnce = std::max(counter->mostAtOnce, ++counter->open);
            counter->languages << language;
            QObject::connect(page, &QObject::destroyed, [counter] { --counter->open; });
            return page;
        });
    }
    void TearDown() override
    {
        // The frame goes first, so it no longer reacts when the preference and the push service
        // are reset.
        m_app.reset();
        setSystemPrefersDarkForTesting(std::nullopt);
        SosPushService::resetForTesting();
        UiTest::TearDown();
    }

    static void signIn()
    {
        CurrentUser::instance().setSignedIn(QStringLiteral("uid-1"), QStringLiteral("skipper@example.gr"));
    }
    static bool centreOnTop()
    {
        // There may be no current page, so the pointer is tested before its name is read.
        QWidget* top = RootNavigator::instance().currentPage();
        return top && top->objectName() == QStringLiteral("centre");
    }
    static void closeCentre()
    {
        ASSERT_TRUE(centreOnTop());
        // The popped page is destroyed, and a waiting payload opened, by the time settle()
        // returns, so callers can check the counter straight away.
        RootNavigator::instance().pop();
        settle();
    }

    std::shared_ptr<CentreCounter> m_counter;
    std::unique_ptr<PelorinApp> m_app;
};

// The frame as its first paint left it: grabbed when the first call queued to it after that
// paint (the one that sets the application's style sheet) is delivered.
class FrameBeforeTheStyleSheet : public QObject {
public:
    // A filter on the application sees the events of every object, so eventFilter has to pick out
    // the frame's own. It must be in place before the frame is shown to catch the first queued
    // call.
    explicit FrameBeforeTheStyleSheet(QWidget* frame) : m_frame(frame) { qApp->installEventFilter(this); }
    ~FrameBeforeTheStyleSheet() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A queued call reaches its receiver as a MetaCall event, and filters run before the
        // receiver does. The grab therefore shows the frame before that call has had any effect.
        // Once the image is filled, later calls are ignored.
        if (watched == m_frame && event->type() == QEvent::MetaCall && image.isNull()) {
            sheetWasEmpty = qApp->styleSheet().isEmpty();
            image = m_frame->grab().toImage();
        }
        // False lets the event go on to its receiver; true would swallow the call that sets the
        // style sheet.
        return false;
    }

    // Stays null until a call has been caught, which the test checks before comparing pictures.
    QImage image;
    bool sheetWasEmpty = false;

private:
    QWidget* m_frame;
};

} // namespace

TEST_F(PelorinAppTest, StartsTheAlertsAndOpensOnTheWelcomePage)
{
    EXPECT_TRUE(MarivoAlerts::instance().isStarted());
    EXPECT_EQ(RootNavigator::instance().depth(), 1);
    EXPECT_TRUE(qobject_cast<WelcomeScreen*>(RootNavigator::instance().currentPage()));
    EXPECT_TRUE(m_app->isAncestorOf(&RootNavigator::instance()));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Pelorin"));
}

// The centre opens once there is a payload, a signed-in user and a navigation that is ready. Here
// they arrive in that order, and only the last one opens it.
TEST_F(PelorinAppTest, APayloadWhileSignedOutWaitsForSignInAndTheFirstScreen)
{
    auto& push = SosPushService::instance();
    push.setPendingNavigation(QStringLiteral("sos-1"));
    settle();
    EXPECT_EQ(m_counter->opened, 0);

    signIn();
    settle();
    EXPECT_EQ(m_counter->opened, 0); // navigation is not ready yet

    push.markNavigationReady();
    settle();
    EXPECT_EQ(m_counter->opened, 1);
    EXPECT_TRUE(centreOnTop());
    // Opening the centre uses the payload up, so it cannot open a second time for it.
    EXPECT_FALSE(push.pendingNavigation().has_value());
}

// The same three conditions in another order, with sign-in last: whichever comes last has to start
// the opening.
TEST_F(PelorinAppTest, ReadyButSignedOutOpensNothingUntilSomeoneSignsIn)
{
    auto& push = SosPushService::instance();
    push.markNavigationReady();
    push.setPendingNavigation(QStringLiteral("sos-1"));
    settle();
    EXPECT_EQ(m_counter->opened, 0);
    signIn();
    settle();
    EXPECT_EQ(m_counter->opened, 1);
}

TEST_F(PelorinAppTest, PayloadsArrivingWhileTheCentreIsOpenLeadToOneMoreAfterItCloses)
{
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    signIn();
    auto& push = SosPushService::instance();
    push.markNavigationReady();
    push.setPendingNavigation(QStringLiteral("sos-1"));
    settle();
    ASSERT_EQ(m_counter->opened, 1);

    // Two payloads arrive while the first centre is open. They do not queue one by one: after the
    // close the count goes from 1 to 2, and after the next close it stays at 2.
    push.setPendingNavigation(QStringLiteral("sos-2"));
    push.setPendingNavigation(QStringLiteral("sos-3"));
    push.markNavigationReady(); // re-announces
    settle();
    EXPECT_EQ(m_counter->opened, 1);
    // The attempt lasts as long as its centre is open, and this is what holds the later payloads
    // back.
    EXPECT_TRUE(m_app->isOpeningSos());

    closeCentre();
    EXPECT_EQ(m_counter->opened, 2);
    EXPECT_TRUE(centreOnTop());
    closeCentre();
    EXPECT_EQ(m_counter->opened, 2);
    EXPECT_FALSE(m_app->isOpeningSos());
    EXPECT_EQ(m_counter->mostAtOnce, 1);
    // The language is handed over at each opening, the repeated one included.
    EXPECT_EQ(m_counter->languages, (QStringList{QStringLiteral("el"), QStringLiteral("el")}));
}

TEST_F(PelorinAppTest, SigningOutBeforeTheAfterFrameStepDropsTheAttempt)
{
    signIn();
    auto& push = SosPushService::instance();
    push.markNavigationReady();
    push.setPendingNavigation(QStringLiteral("sos-1"));
    // There is no settle() before this line, so the opening is only scheduled. Signing out now
    // falls between the scheduling and the step that would open the page.
    EXPECT_TRUE(m_app->isOpeningSos()); // scheduled, not yet run

    CurrentUser::instance().setSignedOut();
    settle();
    EXPECT_EQ(m_counter->opened, 0);
    EXPECT_FALSE(m_app->isOpeningSos());
    // The dropped attempt leaves its payload in place; only the reset below clears it.
    EXPECT_EQ(push.pendingNavigation(), QStringLiteral("sos-1"));

    // Sign-out resets the bridge; the next account's first screen opens a new payload.
    push.resetForSignOut();
    signIn();
    push.setPendingNavigation(QStringLiteral("sos-2"));
    // Readiness is announced again after the reset, as the new account's first screen would do.
    push.markNavigationReady();
    settle();
    EXPECT_EQ(m_counter->opened, 1);
}

TEST_F(PelorinAppTest, TheFooterShowsOnlyWhileSignedInAndNoKeyboardIsUp)
{
    NauticalFooter* footer = m_app->footer();
    // isVisibleTo() asks whether the footer would show if the frame did, so the answer does not
    // depend on the window itself. No settle() is needed in this test, as the footer follows each
    // change at once.
    EXPECT_FALSE(footer->isVisibleTo(m_app.get()));
    signIn();
    EXPECT_TRUE(footer->isVisibleTo(m_app.get()));
    EXPECT_EQ(footer->height(), NauticalFooter::kHeight);
    m_app->setKeyboardInsetForTesting(280);
    EXPECT_FALSE(footer->isVisibleTo(m_app.get()));
    m_app->setKeyboardInsetForTesting(0);
    EXPECT_TRUE(footer->isVisibleTo(m_app.get()));
    CurrentUser::instance().setSignedOut();
    EXPECT_FALSE(footer->isVisibleTo(m_app.get()));
}

TEST_F(PelorinAppTest, ThemeAndLanguageChangesRestyleTheFrameAtOnce)
{
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), AppTheme::light().pageBackground);
    ThemeController::instance().setMode(ThemeMode::Dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), AppTheme::dark().pageBackground);

    // In the system mode the theme follows the preference that SetUp fixed to light, until the
    // line below turns it dark.
    ThemeController::instance().setMode(ThemeMode::System);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), AppTheme::light().pageBackground);
    setSystemPrefersDarkForTesting(true); // the desktop turns dark
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), AppTheme::dark().pageBackground);

    EXPECT_EQ(m_app->urgentOverlay()->language(), QStringLiteral("en"));
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    EXPECT_EQ(m_app->urgentOverlay()->language(), QStringLiteral("el"));
}

TEST_F(PelorinAppTest, TheDesktopChangingItsAppearanceRestylesAnOpenScreenOnlyInTheSystemMode)
{
    signIn();
    auto* screen = new AppearanceSettingsScreen(QStringLiteral("en"));
    RootNavigator::instance().push(screen);
    settle();
    QSignalSpy switches(&ThemeController::instance(), &ThemeController::changed);
    const struct {
        ThemeMode mode;
        bool switched;
    } cases[] = {{ThemeMode::Light, false}, {ThemeMode::Dark, false}, {ThemeMode::System, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(themeModeName(c.mode).toStdString());
        // Every case starts with a light desktop, so turning it dark is a real change each time.
        // The card is looked up only after settle(), when any rebuilding caused by setMode() is
        // over.
        setSystemPrefersDarkForTesting(false);
        ThemeController::instance().setMode(c.mode);
        settle();
        // A QPointer becomes null when its widget is deleted, so a null card later means the
        // screen was built again, and a live one means it was left alone.
        const QPointer<QWidget> card = screen->findChild<QWidget*>(QStringLiteral("themeChoice_light"));
        ASSERT_TRUE(card);
        // Drops the signals sent by setMode() itself, leaving only those caused by the desktop.
        switches.clear();
        setSystemPrefersDarkForTesting(true); // the desktop turns dark
        settle();
        // In the system mode the open screen is built again in the dark theme, as the frame is.
        EXPECT_EQ(switches.count(), c.switched ? 1 : 0);
        EXPECT_EQ(card.isNull(), c.switched);
        // Only the light mode ends light: the dark mode was dark already and the system mode has
        // followed the desktop.
        EXPECT_EQ(QApplication::palette().color(QPalette::Window),
                  (c.mode == ThemeMode::Light ? AppTheme::light() : AppTheme::dark()).pageBackground);
    }
    ThemeController::instance().setMode(ThemeMode::Light);
}

// The start page's first frame comes before the application's style sheet is set, and the
// page looks the same to the pixel once it is, in either language and theme, also in a window
// short enough to show the page's scroll bar.
TEST_F(PelorinAppTest, TheStartPageLooksTheSameBeforeAndAfterTheStyleSheetArrives)
{
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        for (const char* language : {"en", "el"}) {
            for (const int height : {720, 560}) {
                SCOPED_TRACE(std::string(language) + (mode == ThemeMode::Dark ? " dark " : " light ")
                             + std::to_string(height));
                // The old frame is destroyed before the style sheet is emptied and the theme
                // changed, so it cannot set the sheet again in between.
                m_app.reset();
                qApp->setStyleSheet(QString());
                ThemeController::instance().setMode(mode);
                LanguageController::instance().setLanguage(QLatin1String(language));
                m_app = std::make_unique<PelorinApp>();
                m_app->resize(1280, height);
                // Created before show(), so the first paint cannot slip past it.
                FrameBeforeTheStyleSheet first(m_app.get());
                m_app->show();
                ASSERT_TRUE(test::waitUntil([] { return !qApp->styleSheet().isEmpty(); }));
                ASSERT_FALSE(first.image.isNull());
                // Proves that the first picture really was taken without the style sheet;
                // otherwise the comparison below would say nothing.
                EXPECT_TRUE(first.sheetWasEmpty);
                EXPECT_EQ(m_app->grab().toImage(), first.image);
                const auto* scroll = m_app->findChild<QScrollArea*>(QStringLiteral("welcomeScroll"));
                // Of the two heights, 720 has room for the page and 560 does not, so the scroll
                // bar is tried both hidden and shown.
                EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), height < 700);
            }
        }
    }
}

// A page shown before the start page has painted finds the style sheet already set.
TEST_F(PelorinAppTest, APageShownBeforeTheFirstFrameIsStyled)
{
    m_app.reset();
    qApp->setStyleSheet(QString());
    m_app = std::make_unique<PelorinApp>();
    auto* page = new QWidget;
    auto* button = new QPushButton(QStringLiteral("Save"), page);
    // The frame has not been shown here, so pushing a page must set the style sheet itself, at
    // once and without waiting for a paint.
    RootNavigator::instance().push(page);
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    // Style sheet fonts are applied when a widget is polished, which normally waits until it is
    // shown. This forces it, so the size can be read from a hidden button.
    button->ensurePolished();
    EXPECT_EQ(button->font().pixelSize(), AppTheme::current().filledButton.textSize);
}

TEST_F(PelorinAppTest, TheTextFontDrawsTheTextAndTheEmojiFontOnlyWhatItLacks)
{
    // A desktop names its font generically; the emoji font must not take that name's place.
    const QFont before = QApplication::font();
    // Set before the frame is built, because the frame derives its own application font from the
    // one it finds.
    QApplication::setFont(QFont(QStringLiteral("Sans Serif")));
    m_app.reset();
    m_app = std::make_unique<PelorinApp>();
    const QFont font = QApplication::font();
    QFont textOnly = font;
    // QFontInfo gives the family actually used for the generic name, which makes this font the
    // same as the application's but without the emoji family.
    textOnly.setFamilies({QFontInfo(QFont(QStringLiteral("Sans Serif"))).family()});
    // The results are already copied, so the font other tests rely on can be put back before the
    // checks.
    QApplication::setFont(before);

    // The real text family has to stand first and the emoji family second. An emoji font can carry
    // digits and spaces of its own width, so if it were asked first the widths compared below
    // would differ.
    EXPECT_EQ(font.families().value(1), QStringLiteral("Noto Color Emoji"));
    EXPECT_NE(font.families().value(0), QStringLiteral("Sans Serif"));
    // Spaces, digits and Greek letters are as wide as the text font makes them.
    for (const char* text : {"Καλώς ήρθες", "Welcome aboard", "13/12/2026"})
        EXPECT_DOUBLE_EQ(QFontMetricsF(font).horizontalAdvance(QString::fromUtf8(text)),
                         QFontMetricsF(textOnly).horizontalAdvance(QString::fromUtf8(text)))
            << text;
}
