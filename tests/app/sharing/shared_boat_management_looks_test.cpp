/*
 * Checks that the shared data page and its publish dialog take on a new language and theme while
 * they stay open. One page is opened once and led through four pairs of language and theme; in
 * each the dialog is opened, switched to the other theme, switched back and cancelled. Texts are
 * compared, screenshots are saved, and in the dark theme the widgets are searched for colours left
 * over from the light one.
 */
#include "app/ui/nautical_app_bar.h"
#include "tests/app/sharing/shared_boat_management_test.h"
#include "tests/app/ui/theme_switch_check.h"

#include <QToolButton>

using namespace pelorin;
using namespace pelorin::test;

namespace {

class SharedBoatManagementLooksTest : public SharedBoatManagementFixture {
protected:
    void TearDown() override { SharedBoatManagementFixture::TearDown(); }
};

} // namespace

TEST_F(SharedBoatManagementLooksTest, ThePageAndThePublishDialogFollowTheThemeAndLanguageWhileOpen)
{
    for (int i = 0; i < 3; ++i)
        test::addRow(db(), QStringLiteral("fuel_records"), Row{{"boat_id", boatId}, {"liters", 40.0 + i}});
    SharedBoatManagementScreen* screen = openScreen(listedWorkspace(), boatId);
    ASSERT_TRUE(screen);
    // Consecutive cases differ in one thing only, first the language, then the theme, then the
    // language again, so a failure points to the switch that caused it.
    const struct {
        const char* language;
        ThemeMode mode;
        const char* shot;
        const char* title;
        const char* publishButton;
        const char* toggleTip;
    } cases[] = {
        {"en", ThemeMode::Light, "shared_data_en_light", "Shared data", "Publish", "Toggle theme"},
        {"el", ThemeMode::Light, "shared_data_el_light", "Κοινή χρήση δεδομένων", "Κοινοποίηση", "Αλλαγή θέματος"},
        {"el", ThemeMode::Dark, "shared_data_el_dark", "Κοινή χρήση δεδομένων", "Κοινοποίηση", "Αλλαγή θέματος"},
        {"en", ThemeMode::Dark, "shared_data_en_dark", "Shared data", "Publish", "Toggle theme"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        LanguageController::instance().setLanguage(QString::fromLatin1(c.language));
        switchTheme(c.mode);
        // Widgets that the switch has marked for deletion are destroyed here, so that the searches
        // below don't find them.
        runDeferredDeletes();
        if (c.mode == ThemeMode::Dark) {
            EXPECT_TRUE(lightColoursShown(screen).isEmpty())
                << lightColoursShown(screen).join(QLatin1Char('\n')).toStdString();
        }
        auto* theme = screen->findChild<QToolButton*>(QStringLiteral("sharedManagementTheme"));
        EXPECT_EQ(theme->toolTip(), QString::fromUtf8(c.toggleTip));
        saveThemeShot(RootNavigator::instance().window(), QString::fromLatin1(c.shot));

        card(screen, "sharedManagementPublish")->click();
        SharedPublishDialog* dialog = publishDialog(screen);
        ASSERT_TRUE(dialog);
        // Compared in lower case, so the button may show its label in capitals.
        EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("sharedPublishConfirm"))->text().toLower(),
                  QString::fromUtf8(c.publishButton).toLower());
        saveThemeShot(RootNavigator::instance().window(), QString::fromLatin1(c.shot) + QStringLiteral("_publish"));
        // Opened in one theme, the dialog follows a switch to the other.
        switchTheme(c.mode == ThemeMode::Dark ? ThemeMode::Light : ThemeMode::Dark);
        runDeferredDeletes();
        // The theme is now the opposite of the case's, so it is the light cases that have a dark
        // dialog to search.
        if (c.mode == ThemeMode::Light) {
            EXPECT_TRUE(lightColoursShown(dialog).isEmpty())
                << lightColoursShown(dialog).join(QLatin1Char('\n')).toStdString();
        }
        saveThemeShot(RootNavigator::instance().window(),
                      QString::fromLatin1(c.shot) + QStringLiteral("_publish_switched"));
        // The case's own theme is restored before the dialog closes, so that the page is left in
        // the state the case names.
        switchTheme(c.mode);
        dialog->findChild<QPushButton*>(QStringLiteral("sharedPublishCancel"))->click();
        settle(screen);
        // Cancelling must close only the dialog: the same page is still the current one.
        EXPECT_EQ(RootNavigator::instance().currentPage(), screen);
        EXPECT_EQ(screen->findChild<NauticalAppBar*>()->title(), QString::fromUtf8(c.title));
    }
    // The button is tried last, since it changes the theme itself; until here the test switched it
    // directly.
    const bool dark = ThemeController::instance().isDark();
    screen->findChild<QToolButton*>(QStringLiteral("sharedManagementTheme"))->click();
    EXPECT_NE(ThemeController::instance().isDark(), dark);
}
