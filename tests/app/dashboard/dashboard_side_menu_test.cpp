/*
 * Opens the dashboard's side menu in a real window and checks that its entries can be read in full
 * and that a theme switch leaves it as the user had it. openMenu builds the page under test on the
 * RootNavigator singleton, and cutEntries then measures the laid-out menu and returns one line per
 * problem, so an empty list is a pass and a failure names the row. Theme, language and window size
 * are global state, which is why the tests set them before they call openMenu.
 */
#include "app/boats/boat_database_scope.h"
#include "app/core/language_controller.h"
#include "app/dashboard/dashboard_model.h"
#include "app/dashboard/dashboard_screen.h"
#include "app/dashboard/dashboard_side_menu.h"
#include "app/shell/app_routes.h"
#include "app/ui/quick_add_table.h"
#include "app/ui/root_navigator.h"
#include "app/ui/section_table.h"
#include "app/ui/theme_controller.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/dashboard/dashboard_fixture.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

class DashboardSideMenuTest : public test::DashboardFixture {
protected:
    // The dashboard as the top page with its side menu open and every group expanded; inside a
    // shared boat the owner's, who is shown every group.
    DashboardScreen* openMenu(bool shared)
    {
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
        auto* page = new QWidget;
        // The scope goes onto the page first and the dashboard is then built as a child of that
        // page; without a shared boat the page carries no scope.
        if (shared)
            BoatDatabaseScope::place(page,
                                     test::scopeFields(test::boatRecord(R"({"owner":true,"previewMemberId":null})")));
        auto* dashboard = new DashboardScreen(m_boatId, QStringLiteral("Aura"),
                                              LanguageController::instance().language(), page);
        auto* fill = new QVBoxLayout(page);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(dashboard);
        RootNavigator::instance().push(page);
        // The menu is opened only after the model has finished loading. This is an EXPECT because
        // gtest's ASSERT macros return without a value and cannot be used in a function that
        // returns a pointer.
        EXPECT_TRUE(test::waitUntil([&] { return !dashboard->model().loading(); }));
        openSideMenuExpanded(dashboard);
        return dashboard;
    }
};

// What a user could not read in the open menu: a row reaching past the visible width, a text
// ended in "…" or with more lines than its row has room for.
QStringList cutEntries(const DashboardSideMenu* menu)
{
    QStringList cut;
    const auto* scroll = menu->findChild<QScrollArea*>();
    // A missing column is reported as an entry of its own, so a menu that could not be measured
    // fails instead of passing with an empty list.
    if (!scroll)
        return {QStringLiteral("no scrolling column")};
    // The range is checked as well as the bar: content wider than the viewport gives a maximum
    // above 0 even where the bar itself is hidden.
    if (scroll->horizontalScrollBar()->isVisible() || scroll->horizontalScrollBar()->maximum() > 0)
        cut << QStringLiteral("horizontal scroll bar");
    const QWidget* viewport = scroll->viewport();
    for (const QAbstractButton* row : scroll->widget()->findChildren<QAbstractButton*>()) {
        if (!row->isVisible())
            continue;
        const QString name = row->objectName();
        // Rows sit at different depths of the column, so each is mapped into the viewport before
        // it is compared. QRect::right() is left + width - 1: a row 300 wide at 0 in a viewport of
        // 300 ends at 299 and passes, hence the >= below.
        const QRect inViewport(row->mapTo(viewport, QPoint()), row->size());
        if (inViewport.left() < 0 || inViewport.right() >= viewport->width())
            cut << name + QStringLiteral(" reaches past the menu");
        // Applies to buttons that draw their own text; a row that shows its text in child labels
        // has an empty text() and is judged by the loop below.
        if (!row->text().isEmpty() && row->sizeHint().width() > row->width())
            cut << name + QStringLiteral(" text wider than its row");
        for (const QLabel* label : row->findChildren<QLabel*>()) {
            if (!label->isVisible())
                continue;
            const QString where = name + QStringLiteral(" \"") + label->text() + QStringLiteral("\"");
            if (!row->rect().contains(label->geometry()))
                cut << where + QStringLiteral(" lies outside its row");
            // A text already shortened to end in "…" fits its room, so the size check below would
            // not notice it.
            if (label->text().contains(QChar(0x2026)))
                cut << where + QStringLiteral(" elided");
            const int room = label->contentsRect().width();
            // A wrapping label is judged by the height its lines need at the present width, a
            // single-line one by its width with two pixels of tolerance: with room for 100, a hint
            // of 102 passes and 103 is cut.
            const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                                : label->sizeHint().width() <= room + 2;
            if (!fits)
                cut << where + QStringLiteral(" cut");
        }
    }
    return cut;
}

} // namespace

// Runs sixteen cases, two each of theme, language, kind of boat and width, and opens a new menu
// for each.
TEST_F(DashboardSideMenuTest, EveryEntryFitsTheMenuInBothLanguagesThemesAndWidths)
{
    // PELORIN_SIDE_MENU_SHOTS names a folder for a picture of each case, to look at.
    const QString shots = qEnvironmentVariable("PELORIN_SIDE_MENU_SHOTS");
    for (ThemeMode themeMode : {ThemeMode::Light, ThemeMode::Dark}) {
        test::switchTheme(themeMode);
        for (const char* language : {"el", "en"}) {
            LanguageController::instance().setLanguage(QLatin1String(language));
            for (bool shared : {true, false}) {
                // The window as seen, and one so narrow that the menu gives up part of its width.
                for (int width : {1280, 360}) {
                    // Serves both as the trace of a failure and as part of the picture's name, for
                    // example "dark_el_shared_360".
                    const QString label = QStringLiteral("%1_%2_%3_%4")
                                              .arg(themeMode == ThemeMode::Dark ? "dark" : "light", language,
                                                   shared ? "shared" : "own")
                                              .arg(width);
                    SCOPED_TRACE(label.toStdString());
                    RootNavigator::instance().resize(width, 720);
                    DashboardScreen* dashboard = openMenu(shared);
                    auto* menu = dashboard->findChild<DashboardSideMenu*>();
                    ASSERT_TRUE(menu && menu->isOpen());
                    EXPECT_EQ(dashboard->findChild<QWidget*>(QStringLiteral("returnHomeButton")) != nullptr, shared);
                    EXPECT_EQ(cutEntries(menu), QStringList());
                    if (!shots.isEmpty()) {
                        // The first arg fills %1 and leaves %2 for the two saves below, giving for
                        // example side_menu_dark_el_own_360_top.png and the same with "end" for
                        // the column scrolled to its bottom.
                        const QString file = QDir(shots).filePath(QStringLiteral("side_menu_%1_%2.png").arg(label));
                        RootNavigator::instance().grab().save(file.arg(QStringLiteral("top")));
                        QScrollBar* down = menu->findChild<QScrollArea*>()->verticalScrollBar();
                        down->setValue(down->maximum());
                        RootNavigator::instance().grab().save(file.arg(QStringLiteral("end")));
                    }
                    freshNavigator();
                }
            }
        }
    }
}

TEST_F(DashboardSideMenuTest, AThemeSwitchWithTheMenuOpenKeepsItAsTheUserLeftIt)
{
    test::switchTheme(ThemeMode::Light);
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    RootNavigator::instance().resize(1280, 720);
    DashboardScreen* dashboard = openMenu(true);
    auto* menu = dashboard->findChild<DashboardSideMenu*>();
    ASSERT_TRUE(menu && menu->isOpen());
    // One group closed again and the column scrolled down: what the user did, not the defaults.
    auto* closed = menu->findChild<QAbstractButton*>(QStringLiteral("groupHeader_maintenanceService"));
    ASSERT_TRUE(closed);
    closed->click();
    settle();
    QScrollBar* bar = menu->findChild<QScrollArea*>()->verticalScrollBar();
    // The bar clamps what it is given, so 120 has to lie inside the range or the comparison after
    // the switch would test another position.
    ASSERT_GT(bar->maximum(), 120);
    bar->setValue(120);
    // Taken after the click, so it holds the user's state; the two checks below make sure that one
    // group is closed and several are still open.
    const QStringList expanded = menu->shown().expandedGroups;
    ASSERT_FALSE(expanded.contains(QStringLiteral("maintenanceService")));
    ASSERT_GT(expanded.size(), 2);
    // The test starts in the light theme, so going to dark first makes both rounds a real change.
    for (ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light}) {
        SCOPED_TRACE(mode == ThemeMode::Dark ? "dark" : "light");
        test::switchTheme(mode);
        // Menu and scroll bar are looked up again after each switch, so the test does not depend
        // on the old widgets having survived it.
        menu = dashboard->findChild<DashboardSideMenu*>();
        ASSERT_TRUE(menu && menu->isOpen());
        EXPECT_EQ(menu->shown().expandedGroups, expanded);
        bar = menu->findChild<QScrollArea*>()->verticalScrollBar();
        // Polled, because the position may come back only after switchTheme has returned.
        EXPECT_TRUE(test::waitUntil([&] { return bar->value() == 120; })) << bar->value();
        EXPECT_TRUE(dashboard->findChild<QWidget*>(QStringLiteral("returnHomeButton")));
        EXPECT_EQ(cutEntries(menu), QStringList());
        if (mode == ThemeMode::Dark) {
            EXPECT_EQ(test::lightColoursShown(menu), QStringList());
            test::saveThemeShot(RootNavigator::instance().window(), QStringLiteral("side_menu_switched_dark"));
        }
    }
    // The language lives in a singleton that outlasts this test, so it is left at English for
    // those that follow.
    LanguageController::instance().setLanguage(QStringLiteral("en"));
}
