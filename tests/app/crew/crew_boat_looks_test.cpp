/*
 * Keeps one crew boat screen open through four combinations of language and theme and checks that
 * it and its two editors follow. In each round it examines the screen, opens the access editor and
 * then the task editor, switches the theme beneath each of them and pops it unsaved. Since the
 * same screen serves all rounds, a round has to restore its theme and leave the page stack as it
 * found it. Pictures are saved along the way under names built from the case.
 */
#include "app/crew/crew_access_editor_screen.h"
#include "app/crew/crew_task_editor_screen.h"
#include "tests/app/crew/crew_boat_fixture.h"
#include "tests/app/ui/theme_switch_check.h"

#include "app/core/texts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace pelorin;
using namespace pelorin::test;

namespace {

class CrewBoatLooksTest : public CrewBoatFixture {
protected:
    void TearDown() override { CrewBoatFixture::TearDown(); }
};

} // namespace

TEST_F(CrewBoatLooksTest, BothSectionsAndBothEditorsFollowTheThemeAndLanguageWhileOpen)
{
    // Left unaccepted, so that there is an invite card to click; the two invitations from the
    // fixture have been used up.
    crewOk(QStringLiteral("invite"),
           onBoat(crewObject({{"email", "cook@example.com"},
                              {"role", "crew"},
                              {"crewTitle", "chef"},
                              {"permissions", crewObject({{"maintenance.read", true}})}})));
    // This task fills each field and carries <b> in its title for the markup check. The next one
    // leaves notes, date and assignee empty, so both shapes are drawn.
    crewOk(QStringLiteral("createTask"),
           onBoat(crewObject({{"task",
                               crewObject({{"title", "Αλλαγή λαδιών <b>μηχανής</b>"},
                                           {"notes", "10W-40, δύο φίλτρα"},
                                           {"status", "in_progress"},
                                           {"dueDate", "2026-05-03"},
                                           {"assigneeUid", memberUid}})}})));
    crewOk(QStringLiteral("createTask"),
           onBoat(crewObject({{"task",
                               crewObject({{"title", "Έλεγχος σωσιβίων"},
                                           {"notes", ""},
                                           {"status", "done"},
                                           {"dueDate", ""},
                                           {"assigneeUid", ""}})}})));
    // Opened after the invitation and tasks exist, because its first load has to find them.
    CrewBoatScreen* screen = openScreen(true, true);
    ASSERT_EQ(errorCard(screen), QString());
    // From one case to the next either the language or the theme changes, not both, so a failure
    // points to one of the two switches.
    const struct {
        const char* language;
        ThemeMode mode;
        const char* shot;
        const char* title;
        const char* inviteButton;
    } cases[] = {
        {"en", ThemeMode::Light, "crew_boat_en_light", "Αύρα", "Invite by email"},
        {"el", ThemeMode::Light, "crew_boat_el_light", "Αύρα", "Πρόσκληση με email"},
        {"el", ThemeMode::Dark, "crew_boat_el_dark", "Αύρα", "Πρόσκληση με email"},
        {"en", ThemeMode::Dark, "crew_boat_en_dark", "Αύρα", "Invite by email"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        LanguageController::instance().setLanguage(QString::fromLatin1(c.language));
        switchTheme(c.mode);
        // Widgets replaced by the switch must really be gone, or the searches below would find old
        // labels and buttons beside the new ones.
        runDeferredDeletes();
        // Leaving an editor unsaved reads nothing again.
        ASSERT_FALSE(screen->isLoading());
        // Light colours are right in a light round, so leftovers can be told apart only in a dark
        // one.
        if (c.mode == ThemeMode::Dark) {
            EXPECT_TRUE(lightColoursShown(screen).isEmpty())
                << lightColoursShown(screen).join(QLatin1Char('\n')).toStdString();
        }
        // Compared in lower case, so a button written in capitals passes as well.
        EXPECT_EQ(screen->findChild<QPushButton*>(QStringLiteral("inviteByEmail"))->text().toLower(),
                  QString::fromUtf8(c.inviteButton).toLower());
        saveThemeShot(RootNavigator::instance().window(), QString::fromLatin1(c.shot));
        // Texts other people typed show as they were typed, markup included.
        int typed = 0;
        for (QLabel* label : screen->findChildren<QLabel*>()) {
            if (label->text().contains(QStringLiteral("<b>"))) {
                ++typed;
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            }
        }
        // Exactly one label carries <b>, the first task's title. The count also proves that the
        // loop met it and did not pass for want of labels.
        EXPECT_EQ(typed, 1);

        const QString language = QString::fromLatin1(c.language);
        // at(0) throws when there is no card, where front() or an index would be undefined
        // behaviour.
        cards(screen, QStringLiteral("inviteCard")).at(0)->click();
        auto* access = qobject_cast<CrewAccessEditorScreen*>(RootNavigator::instance().currentPage());
        ASSERT_TRUE(access);
        saveThemeShot(RootNavigator::instance().window(), QString::fromLatin1(c.shot) + QStringLiteral("_access"));
        QScrollBar* scroll = access->findChild<QScrollArea*>()->verticalScrollBar();
        // Half of the scroll range, so the next picture shows a lower part of the editor.
        scroll->setValue(scroll->maximum() / 2);
        saveThemeShot(RootNavigator::instance().window(),
                      QString::fromLatin1(c.shot) + QStringLiteral("_access_switches"));
        // Opened in one theme, the editor follows a switch to the other.
        switchTheme(c.mode == ThemeMode::Dark ? ThemeMode::Light : ThemeMode::Dark);
        runDeferredDeletes();
        // A light round has just switched to dark, so leftover light colours would show here. A
        // dark round has gone to light and just takes the picture.
        if (c.mode == ThemeMode::Light) {
            EXPECT_TRUE(lightColoursShown(access).isEmpty())
                << lightColoursShown(access).join(QLatin1Char('\n')).toStdString();
        }
        saveThemeShot(RootNavigator::instance().window(),
                      QString::fromLatin1(c.shot) + QStringLiteral("_access_switched"));
        // Restored before the pop, so the screen beneath is back in the round's theme when the
        // task editor opens.
        switchTheme(c.mode);
        RootNavigator::instance().pop();
        runDeferredDeletes();

        // The cards are looked up again, because the theme switches may have rebuilt them and an
        // earlier pointer could be dangling.
        cards(screen, QStringLiteral("taskCard")).at(0)->click();
        auto* task = qobject_cast<CrewTaskEditorScreen*>(RootNavigator::instance().currentPage());
        ASSERT_TRUE(task);
        saveThemeShot(RootNavigator::instance().window(), QString::fromLatin1(c.shot) + QStringLiteral("_task"));
        // A refused save: the reason stands above Save in the error colour and the title is marked.
        {
            auto* title = task->findChild<QLineEdit*>(QStringLiteral("taskTitle"));
            // With everything selected, the typed space replaces the title, and a blank title is
            // what makes the save fail.
            title->selectAll();
            typeText(title, QStringLiteral(" "));
            task->findChild<QPushButton*>(QStringLiteral("taskSave"))->click();
            // In sight once the rebuilt page is laid out, which may take a turn of the loop.
            const auto reason = [&] { return task->findChild<QLabel*>(QStringLiteral("taskSaveFailureText")); };
            ASSERT_TRUE(waitUntil([&] { return reason() && !reason()->visibleRegion().isEmpty(); }));
            // Just the start is compared, in the round's language, which leaves the wording of the
            // reason open.
            EXPECT_TRUE(reason()->text().startsWith(pickText(language, "Η αποθήκευση απέτυχε: ", "Saving failed: ")));
            saveThemeShot(RootNavigator::instance().window(),
                          QString::fromLatin1(c.shot) + QStringLiteral("_task_refused"));
        }
        switchTheme(c.mode == ThemeMode::Dark ? ThemeMode::Light : ThemeMode::Dark);
        runDeferredDeletes();
        if (c.mode == ThemeMode::Light) {
            EXPECT_TRUE(lightColoursShown(task).isEmpty())
                << lightColoursShown(task).join(QLatin1Char('\n')).toStdString();
        }
        switchTheme(c.mode);
        RootNavigator::instance().pop();
        runDeferredDeletes();
        // Opening editors, a refused save and the theme switches must not have changed the
        // language.
        EXPECT_EQ(language, LanguageController::instance().language());
    }
}
