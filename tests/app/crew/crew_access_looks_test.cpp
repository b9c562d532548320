/*
 * Takes pictures of the crew and access page, its error card, its two dialogs and the workspace
 * page in two languages and two themes, and checks that open widgets follow a change of either.
 * The access page is opened once and kept through the four cases, so a colour or text fixed at
 * construction would show up. Each state goes through shootBothThemes, which takes a shot,
 * switches the theme under the open page, takes another and switches back.
 */
#include "app/crew/crew_roles.h"
#include "app/crew/crew_workspace_screen.h"
#include "app/ui/modal_overlay.h"
#include "tests/app/crew/crew_access_fixture.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/support/screen_test.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace pelorin;
using namespace pelorin::test;

namespace {

// ScreenTest is laid over the access fixture, so the tests have the crew server and its people as
// well as the support for screens.
class CrewAccessLooksTest : public test::ScreenTest<CrewAccessFixture> {
protected:
    static QWidget* window() { return RootNavigator::instance().window(); }

    // Shot in the case's theme, then switched to the other while open and checked there.
    static void shootBothThemes(ThemeMode mode, const QString& shot)
    {
        saveThemeShot(window(), shot);
        switchTheme(mode == ThemeMode::Dark ? ThemeMode::Light : ThemeMode::Dark);
        runDeferredDeletes();
        // Leftover light colours can be looked for only while the dark theme is on, which after
        // the switch is true of the cases that began in light. The cases that began in dark are
        // checked by the test itself.
        if (mode == ThemeMode::Light) {
            EXPECT_TRUE(lightColoursShown(window()).isEmpty())
                << shot.toStdString() << "\n"
                << lightColoursShown(window()).join(QLatin1Char('\n')).toStdString();
        }
        saveThemeShot(window(), shot + QStringLiteral("_switched"));
        // Back to the case's own theme, so that the next state of the same case is shot in it.
        switchTheme(mode);
        runDeferredDeletes();
    }
};

} // namespace

TEST_F(CrewAccessLooksTest, TheAccessPageItsDialogsAndTheHubFollowTheThemeAndLanguageWhileOpen)
{
    // The name holds a tag, so a label that read its text as rich text would look different in the
    // shots.
    const QString meltemi = ownerWorkspace("boat-meltemi", "Μελτέμι <b>");
    // The captain's map is used for its full list of keys; each is then set to true so that the
    // permission dialog has its longest list.
    JsonValue everything = crewRoleDefaults(QStringLiteral("captain"));
    for (const QString& key : everything.keys())
        everything.insert(key, true);
    inviteTo(meltemi, kCrewMemberB,
             crewObject({{"role", "captain"}, {"crewTitle", "skipper"}, {"permissions", everything}}));
    signIn(kCrewMemberB);
    CrewAccessScreen* screen = openAccess(QStringLiteral("uuid-local"), QStringLiteral("Καλλιόπη"));
    // One invitation and one workspace, so that both lists have a row in the shots.
    ASSERT_EQ(inviteCards(screen).size(), 1);
    ASSERT_EQ(workspaceRows(screen).size(), 1);

    const struct {
        const char* language;
        ThemeMode mode;
        const char* shot;
        const char* enable;
    } cases[] = {
        {"en", ThemeMode::Light, "crew_access_en_light", "Enable for Καλλιόπη"},
        {"el", ThemeMode::Light, "crew_access_el_light", "Ενεργοποίηση για Καλλιόπη"},
        {"el", ThemeMode::Dark, "crew_access_el_dark", "Ενεργοποίηση για Καλλιόπη"},
        {"en", ThemeMode::Dark, "crew_access_en_dark", "Enable for Καλλιόπη"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        const QString shot = QString::fromLatin1(c.shot);
        LanguageController::instance().setLanguage(QString::fromLatin1(c.language));
        switchTheme(c.mode);
        runDeferredDeletes();
        if (c.mode == ThemeMode::Dark) {
            EXPECT_TRUE(lightColoursShown(screen).isEmpty())
                << lightColoursShown(screen).join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_EQ(shownIn<QPushButton>(screen, QStringLiteral("crewAccessEnable"))->text(),
                  QString::fromUtf8(c.enable));
        shootBothThemes(c.mode, shot);

        // The error card above the lists.
        failOp("listInvites");
        // The failing read is set up just before this press, so the load it starts is the one that
        // brings the error card.
        screen->findChild<QToolButton*>(QStringLiteral("crewAccessRefresh"))->click();
        settleAccess(screen);
        {
            // Cleared once the load has settled, under the log's mutex; otherwise the loads of the
            // later cases would fail too.
            std::lock_guard lock(opLog->mutex);
            opLog->failing.clear();
        }
        ASSERT_TRUE(shownIn(screen, QStringLiteral("crewAccessError")));
        shootBothThemes(c.mode, shot + QStringLiteral("_error"));

        // The 35 permissions scroll inside their dialog.
        press(screen, QStringLiteral("invitePermissions0"));
        QCoreApplication::processEvents();
        ModalOverlay* overlay = ModalOverlay::topmost(screen);
        ASSERT_TRUE(overlay);
        auto* lines = overlay->content()->findChild<QScrollArea*>(QStringLiteral("invitePermissionsScroll"));
        // The list must overflow downwards and not sideways, and the dialog itself must stay
        // within the window's height. A vertical maximum of 0 would mean that nothing scrolls.
        EXPECT_GT(lines->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(lines->horizontalScrollBar()->maximum(), 0);
        EXPECT_LE(overlay->content()->height(), window()->height());
        shootBothThemes(c.mode, shot + QStringLiteral("_permissions"));
        ModalOverlay::close(overlay->content());
        QCoreApplication::processEvents();
        runDeferredDeletes();

        // The question before a workspace is made, answered by dismissing it.
        press(screen, QStringLiteral("crewAccessEnable"));
        QCoreApplication::processEvents();
        overlay = ModalOverlay::topmost(screen);
        ASSERT_TRUE(overlay);
        shootBothThemes(c.mode, shot + QStringLiteral("_enable"));
        // Empties the log, so that the check after closing sees just what dismissing the question
        // sent, which must be nothing.
        takeOps();
        ModalOverlay::close(overlay->content());
        QCoreApplication::processEvents();
        runDeferredDeletes();
        EXPECT_TRUE(takeOps().empty());

        auto& navigator = RootNavigator::instance();
        navigator.pushNamed(
            QLatin1String(routes::kCrewWorkspace),
            CrewWorkspaceArguments{crewObject({{"id", workspaceId}, {"name", "Αύρα"}, {"owner", true}}), 3}.toMap());
        // Makes sure the workspace page is the one on top; otherwise the shots below would show
        // another page.
        ASSERT_TRUE(qobject_cast<CrewWorkspaceScreen*>(navigator.currentPage()));
        runDeferredDeletes();
        if (c.mode == ThemeMode::Dark) {
            EXPECT_TRUE(lightColoursShown(navigator.currentPage()).isEmpty())
                << lightColoursShown(navigator.currentPage()).join(QLatin1Char('\n')).toStdString();
        }
        // Drops the 12 characters of "crew_access_" from the shot's name: "crew_access_en_light"
        // becomes "crew_workspace_en_light".
        shootBothThemes(c.mode, QStringLiteral("crew_workspace_") + shot.mid(12));
        navigator.pop();
        runDeferredDeletes();
    }
}
