/*
 * Tests how the language and theme controllers load, store and announce their settings, and how
 * the theme follows the system. Both controllers and the preferences store are process-wide
 * instances, so the fixture resets the controllers around each test, and restart() imitates a new
 * process in the middle of one. A value travels from a setter into the store's file and comes back
 * through load() after a restart. The two differ in one point: setting the same language again is
 * silent, setting the same theme mode again still signals.
 */
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/paths.h"
#include "app/core/preferences.h"
#include "app/ui/system_theme.h"
#include "app/ui/theme_controller.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QSignalSpy>

using namespace pelorin;

namespace {

class ControllerTest : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        ThemeController::resetForTesting();
        LanguageController::resetForTesting();
    }
    void TearDown() override
    {
        // The platform answer is process-wide too; left in place it would decide the theme in
        // later tests.
        setSystemPrefersDarkForTesting(std::nullopt);
        ThemeController::resetForTesting();
        LanguageController::resetForTesting();
        TestEnvironment::TearDown();
    }

    // A new process: the store is read from its file again and the controllers start fresh.
    static void restart()
    {
        Preferences::resetForTesting();
        ThemeController::resetForTesting();
        LanguageController::resetForTesting();
    }

    // Makes the next preference write fail: the file's place is taken by a folder.
    void breakPreferencesFile()
    {
        const QString file = AppPaths::preferencesFile();
        // The file has to go first, since no folder can be made where a file exists. Having no
        // file to remove is fine, so the result is not checked.
        QFile::remove(file);
        // A failure here only leaves this helper, not the test that called it.
        ASSERT_TRUE(QDir().mkpath(file));
        Preferences::resetForTesting();
    }
};

} // namespace

TEST_F(ControllerTest, LanguageLoadsGreekOnlyForTheExactCode)
{
    const struct {
        // No value means that nothing is written for the row. Such a row has to come first:
        // restart() keeps the file, so after the "el" row it would find "el" instead of a missing
        // key.
        std::optional<const char*> stored;
        const char* expected;
    } cases[] = {{std::nullopt, "en"}, {"el", "el"}, {"EL", "en"}, {"Greek", "en"},
                 {"", "en"},           {"en", "en"}, {" el", "en"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(missing)"));
        restart();
        if (c.stored)
            Preferences::instance().setString(QStringLiteral("app_language"), QString::fromUtf8(*c.stored));
        auto& language = LanguageController::instance();
        EXPECT_EQ(language.language(), QStringLiteral("en")); // before the load
        // Made after the restart and gone at the end of the round, so it counts only this row's
        // signals.
        QSignalSpy spy(&language, &LanguageController::changed);
        language.load();
        EXPECT_EQ(language.language(), QString::fromUtf8(c.expected));
        EXPECT_EQ(spy.count(), 1); // also when nothing changed
    }
}

TEST_F(ControllerTest, SettingTheLanguageWritesAlwaysButNotifiesOnlyOnChange)
{
    auto& language = LanguageController::instance();
    QSignalSpy spy(&language, &LanguageController::changed);

    // English is already the current language, so there is no signal, yet the key must still
    // appear in the store.
    language.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("app_language")), QStringLiteral("en"));

    language.setLanguage(QStringLiteral("el"));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(language.language(), QStringLiteral("el"));

    for (const char* bad : {"fr", "EL", ""}) {
        try {
            language.setLanguage(QString::fromUtf8(bad));
            // Records the failure without leaving the loop, so the remaining codes are tried as
            // well.
            ADD_FAILURE() << "accepted " << bad;
        } catch (const ArgumentError& error) {
            EXPECT_TRUE(error.text().contains(QStringLiteral("Unsupported language"))) << error.text().toStdString();
        }
    }
    EXPECT_EQ(spy.count(), 1);
    // A refused code must not reach the store either; the last accepted one is still there.
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("app_language")), QStringLiteral("el"));

    restart();
    LanguageController::instance().load();
    EXPECT_EQ(LanguageController::instance().language(), QStringLiteral("el"));
}

TEST_F(ControllerTest, AFailedLanguageWriteRaisesAndKeepsTheLanguage)
{
    breakPreferencesFile();
    auto& language = LanguageController::instance();
    QSignalSpy spy(&language, &LanguageController::changed);
    // The write has to succeed before anything else happens: when it fails, neither the language
    // nor the listeners may see the new value.
    EXPECT_THROW(language.setLanguage(QStringLiteral("el")), StateError);
    EXPECT_EQ(language.language(), QStringLiteral("en"));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ControllerTest, ThemeLoadsLightForAnyTextButDarkAndSystem)
{
    // The match is exact, so "Dark" with a capital falls back to light. As with the language, the
    // row without a stored value must stay first because the file outlives a restart.
    const struct {
        std::optional<const char*> stored;
        ThemeMode expected;
    } cases[] = {{std::nullopt, ThemeMode::Light}, {"dark", ThemeMode::Dark},  {"system", ThemeMode::System},
                 {"", ThemeMode::Light},           {"Dark", ThemeMode::Light}, {"light", ThemeMode::Light},
                 {"auto", ThemeMode::Light}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(missing)"));
        restart();
        if (c.stored)
            Preferences::instance().setString(QStringLiteral("theme_mode"), QString::fromUtf8(*c.stored));
        auto& theme = ThemeController::instance();
        // A fresh controller starts with light and does not read the store by itself; only load()
        // does.
        EXPECT_EQ(theme.mode(), ThemeMode::Light);
        QSignalSpy spy(&theme, &ThemeController::changed);
        theme.load();
        EXPECT_EQ(theme.mode(), c.expected);
        EXPECT_EQ(spy.count(), 1);
    }
}

TEST_F(ControllerTest, SettingTheThemeWritesAndAlwaysNotifies)
{
    auto& theme = ThemeController::instance();
    QSignalSpy spy(&theme, &ThemeController::changed);
    // Light is already the mode, and still this counts as the first signal.
    theme.setMode(ThemeMode::Light);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("theme_mode")), QStringLiteral("light"));
    theme.setMode(ThemeMode::System);
    EXPECT_EQ(spy.count(), 2);

    restart();
    ThemeController::instance().load();
    EXPECT_EQ(ThemeController::instance().mode(), ThemeMode::System);
}

TEST_F(ControllerTest, AFailedThemeWriteRaisesAndKeepsTheMode)
{
    // Dark is stored while the file still works, and it differs from the default, so the check
    // below shows that the old mode was kept and not reset to light.
    ThemeController::instance().setMode(ThemeMode::Dark);
    breakPreferencesFile();
    auto& theme = ThemeController::instance();
    QSignalSpy spy(&theme, &ThemeController::changed);
    EXPECT_THROW(theme.setMode(ThemeMode::Light), StateError);
    EXPECT_EQ(theme.mode(), ThemeMode::Dark);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ControllerTest, SystemModeFollowsThePlatformAtTheMomentOfTheCall)
{
    auto& theme = ThemeController::instance();
    // The mode is set once and not touched while the platform answer flips, so isDark() has to ask
    // the platform on each call.
    theme.setMode(ThemeMode::System);
    setSystemPrefersDarkForTesting(true);
    EXPECT_TRUE(theme.isDark());
    setSystemPrefersDarkForTesting(false);
    EXPECT_FALSE(theme.isDark());

    theme.setMode(ThemeMode::Dark);
    EXPECT_TRUE(theme.isDark());
    // The platform now says dark against a light mode, as it said light against the dark mode
    // before: a fixed mode wins both times.
    setSystemPrefersDarkForTesting(true);
    theme.setMode(ThemeMode::Light);
    EXPECT_FALSE(theme.isDark());
}

TEST_F(ControllerTest, ToggleNeverKeepsTheSystemMode)
{
    // From system mode the toggle goes to the opposite of what is on screen, so system on a dark
    // platform becomes light. In the last two rows the platform disagrees with the fixed mode, so
    // a toggle that went by the platform would give the wrong result.
    const struct {
        ThemeMode from;
        bool platformDark;
        ThemeMode to;
    } cases[] = {{ThemeMode::System, true, ThemeMode::Light},
                 {ThemeMode::System, false, ThemeMode::Dark},
                 {ThemeMode::Dark, false, ThemeMode::Light},
                 {ThemeMode::Light, true, ThemeMode::Dark}};
    for (const auto& c : cases) {
        SCOPED_TRACE(themeModeName(c.from).toStdString() + (c.platformDark ? " on dark" : " on light"));
        setSystemPrefersDarkForTesting(c.platformDark);
        auto& theme = ThemeController::instance();
        // The controller is not reset between rows, so each row sets its own starting mode. This
        // also stores that mode, and the last check shows that toggle() wrote over it.
        theme.setMode(c.from);
        theme.toggle();
        EXPECT_EQ(theme.mode(), c.to);
        EXPECT_EQ(Preferences::instance().getString(QStringLiteral("theme_mode")), themeModeName(c.to));
    }
}
