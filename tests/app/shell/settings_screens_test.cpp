/*
 * Drives the settings screens with real mouse clicks and checks what they show, what ends up in
 * the preferences and which addresses reach the URL launcher. The fixture attaches a recording
 * channel registry and puts an empty root page on the navigator; each test then pushes its screen
 * with open() and finds cards, rows and labels by object name. The lookup helpers run the event
 * loop first, because a choice can replace the widgets on a screen. Theme, language and
 * preferences live in singletons, so a new process is imitated by resetting them and loading
 * again.
 */
#include "app/shell/about_app_screen.h"
#include "app/ui/app_theme.h"
#include "app/shell/appearance_settings_screen.h"
#include "app/core/language_controller.h"
#include "app/shell/language_settings_screen.h"
#include "app/shell/open_source_licences_screen.h"
#include "app/core/paths.h"
#include "app/core/platform_channels.h"
#include "app/core/preferences.h"
#include "app/shell/settings_choice_card.h"
#include "app/ui/system_theme.h"
#include "app/ui/theme_controller.h"
#include "app/ui/list_tile.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/transient_bar.h"
#include "platform/engine/channel_names.h"
#include "tests/app/ui/ui_test_support.h"

#include <QDir>
#include <QLabel>
#include <QMap>
#include <QTest>

using namespace pelorin;

namespace {

// The URL launcher plugin: records each address and answers as told.
class SettingsTestChannels final : public engine::ChannelRegistry {
public:
    // Addresses in the order they were asked for. A refused one is recorded too, because invoke()
    // appends it before it replies with `accept`.
    QStringList launched;
    bool accept = true;

    // Registrations are dropped: this registry answers from invoke() alone.
    void setHandler(const QString&, engine::ChannelHandler) override { }
    bool hasHandler(const QString& channel) const override { return channel == channels::kUrlLauncher; }
    void invoke(const QString& channel, const QString& method, const QVariant& arguments,
                engine::ChannelReply reply) override
    {
        // Channel and method must both match. Another method on the launcher channel gets the same
        // failure as an unknown channel.
        if (channel != channels::kUrlLauncher || method != channels::url_launcher::kLaunch) {
            reply(engine::ChannelFailure{QStringLiteral("missing-plugin"), channel});
            return;
        }
        launched << arguments.toMap().value(QStringLiteral("url")).toString();
        reply(QVariant(accept));
    }
};

class SettingsScreensTest : public test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Pins the platform preference to light, so the results do not depend on the desktop the
        // tests run on.
        setSystemPrefersDarkForTesting(false);
        PlatformChannels::instance().attach(&m_channels);
        navigatorWithRoot(new QWidget, QSize(480, 720));
    }
    void TearDown() override
    {
        // m_channels is a member of the fixture, so the singleton must let go of it before the
        // fixture is destroyed.
        PlatformChannels::instance().attach(nullptr);
        setSystemPrefersDarkForTesting(std::nullopt);
        UiTest::TearDown();
    }

    // Pushes the screen on the navigator so it lives like in the program.
    template <typename Screen> Screen* open(Screen* screen)
    {
        RootNavigator::instance().push(screen);
        QCoreApplication::processEvents();
        return screen;
    }

    // The cards a screen shows now, in order (rebuilt ones wait for deletion hidden; new ones
    // are shown by the next pass of the event loop).
    static QList<SettingsChoiceCard*> cards(QWidget* screen)
    {
        QCoreApplication::processEvents();
        QList<SettingsChoiceCard*> shown;
        // isVisibleTo() asks whether the card would show if the screen did, which leaves out
        // replaced cards without needing the screen itself to be on display.
        for (auto* card : screen->findChildren<SettingsChoiceCard*>())
            if (card->isVisibleTo(screen))
                shown << card;
        return shown;
    }

    // Gives nullptr when no visible card has the name. Every call looks the card up afresh, so ask
    // again after a click that may have rebuilt the screen.
    static SettingsChoiceCard* card(QWidget* screen, const QString& name)
    {
        for (auto* c : cards(screen))
            if (c->objectName() == name)
                return c;
        return nullptr;
    }

    // Needs a screen with an app bar, since the result of findChild() is used unchecked. Unlike
    // cards(), it does not run the event loop first.
    static QString title(QWidget* screen) { return screen->findChild<NauticalAppBar*>()->title(); }

    // Returns a list rather than one name, so a screen with two marked cards, or with none, fails
    // the comparison.
    static QStringList selected(QWidget* screen)
    {
        QStringList names;
        for (auto* c : cards(screen))
            if (c->isSelected())
                names << c->objectName();
        return names;
    }

    // A new process: the preferences file is read again and the controllers load it.
    static void restart()
    {
        // All three singletons are reset before either load(), so neither controller can pick up
        // preferences still held in memory.
        Preferences::resetForTesting();
        ThemeController::resetForTesting();
        LanguageController::resetForTesting();
        ThemeController::instance().load();
        LanguageController::instance().load();
    }

    SettingsTestChannels m_channels;
};

// Skips hidden labels, because after a language change an old label and its replacement can share
// one name. Gives a null string when nothing matches, which compares equal to an empty text.
QString visibleLabelText(QWidget* screen, const QString& name)
{
    QCoreApplication::processEvents();
    for (auto* label : screen->findChildren<QLabel*>(name))
        if (label->isVisibleTo(screen))
            return label->text();
    return QString();
}

} // namespace

TEST_F(SettingsScreensTest, AppearanceOffersThreeModesWithFixedTitlesInBothLanguages)
{
    const struct {
        const char* language;
        const char* title;
        QStringList subtitles;
    } cases[] = {
        {"en", "Appearance", {"Light theme", "Dark theme", "Follow device appearance"}},
        {"el", "Εμφάνιση", {"Φωτεινό θέμα", "Σκούρο θέμα", "Ακολουθεί την εμφάνιση της συσκευής"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // The language is handed to the constructor, so the language controller is left alone in
        // both rounds.
        auto* screen = open(new AppearanceSettingsScreen(QString::fromLatin1(c.language)));
        EXPECT_EQ(title(screen), QString::fromUtf8(c.title));
        QStringList titles, subtitles;
        for (auto* card : cards(screen)) {
            titles << card->title();
            subtitles << card->subtitle();
        }
        // The titles are the same in both rounds; the app bar title and the subtitles are what the
        // language changes.
        EXPECT_EQ(titles, (QStringList{"Light", "Dark", "Auto"}));
        EXPECT_EQ(subtitles, c.subtitles);
        EXPECT_EQ(selected(screen), QStringList{"themeChoice_light"});
        // Takes the screen off again, so the next round pushes its own onto the root page.
        RootNavigator::instance().pop();
    }
}

TEST_F(SettingsScreensTest, ChoosingAutoStoresSystemFollowsThePlatformAndSurvivesARestart)
{
    // Dark is set so that Auto gives a different result from the Light default: with a light
    // platform, the two isDark checks below could not tell them apart.
    setSystemPrefersDarkForTesting(true);
    auto* screen = open(new AppearanceSettingsScreen(QStringLiteral("en")));
    QTest::mouseClick(card(screen, QStringLiteral("themeChoice_system")), Qt::LeftButton);

    // The card reads "Auto", but the stored word is "system".
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("theme_mode")), QStringLiteral("system"));
    EXPECT_EQ(selected(screen), QStringList{"themeChoice_system"});
    EXPECT_TRUE(ThemeController::instance().isDark());
    EXPECT_TRUE(AppTheme::current().isDark);

    restart();
    EXPECT_EQ(ThemeController::instance().mode(), ThemeMode::System);
}

TEST_F(SettingsScreensTest, AThemeThatCannotBeStoredLeavesTheScreenAsItWas)
{
    auto* screen = open(new AppearanceSettingsScreen(QStringLiteral("en")));
    const QString file = AppPaths::preferencesFile();
    // A directory is made where the preferences file belongs, so saving must fail. The file goes
    // first because mkpath() cannot make a directory over it.
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
    // Drops the preferences held in memory, so the click below works against the blocked path.
    Preferences::resetForTesting();

    QTest::mouseClick(card(screen, QStringLiteral("themeChoice_dark")), Qt::LeftButton);
    EXPECT_EQ(ThemeController::instance().mode(), ThemeMode::Light);
    EXPECT_EQ(selected(screen), QStringList{"themeChoice_light"});
    // The theme screen keeps silent about the failure, where the language screen shows a message
    // for it.
    EXPECT_TRUE(TransientBar::visibleText(screen).isEmpty());
}

TEST_F(SettingsScreensTest, LanguageChoiceRestylesAtOnceAndSurvivesARestart)
{
    auto* screen = open(new LanguageSettingsScreen);
    EXPECT_EQ(title(screen), QStringLiteral("Language"));
    QStringList titles;
    for (auto* card : cards(screen))
        titles << card->title();
    // Each language is listed under its own name, whatever language the screen is in.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Ελληνικά"), QStringLiteral("English")}));
    EXPECT_EQ(selected(screen), QStringList{"languageChoice_en"});

    // The current language again: stored, nothing rebuilt.
    SettingsChoiceCard* english = card(screen, QStringLiteral("languageChoice_en"));
    QTest::mouseClick(english, Qt::LeftButton);
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("app_language")), QStringLiteral("en"));
    // Compares pointers, not names: a rebuilt card would have the same name but be another object.
    EXPECT_EQ(card(screen, QStringLiteral("languageChoice_en")), english);

    QTest::mouseClick(card(screen, QStringLiteral("languageChoice_el")), Qt::LeftButton);
    EXPECT_EQ(title(screen), QStringLiteral("Γλώσσα"));
    EXPECT_EQ(selected(screen), QStringList{"languageChoice_el"});

    restart();
    EXPECT_EQ(LanguageController::instance().language(), QStringLiteral("el"));
}

TEST_F(SettingsScreensTest, AFailedLanguageChangeIsShown)
{
    auto* screen = open(new LanguageSettingsScreen);
    const QString file = AppPaths::preferencesFile();
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
    Preferences::resetForTesting();

    QTest::mouseClick(card(screen, QStringLiteral("languageChoice_el")), Qt::LeftButton);
    // The text is the screen's own prefix followed by the error's text, in which a StateError puts
    // "Bad state: " before its message.
    EXPECT_EQ(TransientBar::visibleText(screen),
              QStringLiteral("Language change failed: Bad state: Preferences could not be saved."));
    // The controller and the title both stay English, so a choice that cannot be stored is not
    // half applied.
    EXPECT_EQ(LanguageController::instance().language(), QStringLiteral("en"));
    EXPECT_EQ(title(screen), QStringLiteral("Language"));
}

TEST_F(SettingsScreensTest, AboutShowsTheBuildVersionInTheCurrentLanguage)
{
    auto* screen = open(new AboutAppScreen);
    EXPECT_EQ(title(screen), QStringLiteral("About the app"));
    // The version and build number are written out here and again in the Greek check, so both
    // lines change when either number does.
    EXPECT_EQ(visibleLabelText(screen, QStringLiteral("versionLine")), QStringLiteral("Version 1.2.13 (build 22)"));

    // Set on the controller while the screen is open, so the screen has to follow a change it did
    // not start.
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    EXPECT_EQ(title(screen), QStringLiteral("Σχετικά με την εφαρμογή"));
    EXPECT_EQ(visibleLabelText(screen, QStringLiteral("versionLine")), QStringLiteral("Έκδοση 1.2.13 (build 22)"));
    EXPECT_EQ(visibleLabelText(screen, QStringLiteral("supportHeading")), QStringLiteral("Πληροφορίες & υποστήριξη"));
}

TEST_F(SettingsScreensTest, AboutOpensItsLinksOrSaysItCouldNot)
{
    auto* screen = open(new AboutAppScreen);
    // Looks the row up at each call, since the language changes further down. The cast gives both
    // returns the type ListTile*, which the deduced return type needs.
    const auto row = [screen](const char* name) {
        QCoreApplication::processEvents();
        for (auto* tile : screen->findChildren<ListTile*>(QString::fromLatin1(name)))
            if (tile->isVisibleTo(screen))
                return tile;
        return static_cast<ListTile*>(nullptr);
    };

    QTest::mouseClick(row("websiteLink"), Qt::LeftButton);
    QTest::mouseClick(row("privacyLink"), Qt::LeftButton);
    QTest::mouseClick(row("termsLink"), Qt::LeftButton);
    EXPECT_EQ(m_channels.launched,
              (QStringList{"https://pelorin.app/", "https://pelorin.app/privacy-policy/",
                           "https://pelorin.app/terms-of-service/"}));
    EXPECT_TRUE(TransientBar::visibleText(screen).isEmpty());

    // No default mail program.
    m_channels.accept = false;
    QTest::mouseClick(row("contactLink"), Qt::LeftButton);
    // The launcher replied false, yet the address is still the last one recorded.
    EXPECT_EQ(m_channels.launched.last(), QStringLiteral("mailto:support@pelorin.app"));
    EXPECT_EQ(TransientBar::visibleText(screen),
              QStringLiteral("Could not open this link. mailto:support@pelorin.app"));

    // No URL launcher at all, in Greek.
    PlatformChannels::instance().attach(nullptr);
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    QTest::mouseClick(row("websiteLink"), Qt::LeftButton);
    EXPECT_EQ(TransientBar::visibleText(screen), QStringLiteral("Δεν ήταν δυνατό το άνοιγμα. https://pelorin.app/"));

    // This row pushes a page on the navigator, so it works although the channels were detached
    // above.
    QTest::mouseClick(row("licencesLink"), Qt::LeftButton);
    EXPECT_EQ(RootNavigator::instance().currentPage()->objectName(), QStringLiteral("openSourceLicencesScreen"));
}
