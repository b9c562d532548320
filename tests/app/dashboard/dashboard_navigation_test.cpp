/*
 * Drives the dashboard through its widgets and checks where each tap leads, what the pages opened
 * on top receive, and how the way back ends. The fixture's open() makes the dashboard the
 * navigator's root, so a depth of 1 means the dashboard alone and 2 means one page over it. Taps
 * start work that finishes later, so the tests wait for the page, dialog or depth they expect
 * before reading it. Several tests also build a dashboard under a host widget with a boat scope,
 * to see what a member of a shared boat is offered.
 */
#include "app/account/google_profile_menu.h"
#include "app/account/google_profile_menu_sheet.h"
#include "app/boat_finances/boat_finances_screen.h"
#include "app/boats/boat_database_scope.h"
#include "app/boats/boat_route_names.h"
#include "app/boats/my_boats_screen.h"
#include "app/community/marine_community_screen.h"
#include "app/core/asset_bundle.h"
#include "app/core/clock.h"
#include "app/core/language_controller.h"
#include "app/dashboard/dashboard_model.h"
#include "app/dashboard/dashboard_screen.h"
#include "app/dashboard/notification_settings_screen.h"
#include "app/dashboard/quick_add_button.h"
#include "app/maintenance/crew_tasks_tab.h"
#include "app/maintenance/maintenance_screen.h"
#include "app/personal_finances/personal_finances_screen.h"
#include "app/safety/boat_sos_screen.h"
#include "app/shell/app_routes.h"
#include "app/ui/app_theme.h"
#include "app/ui/colour_contrast.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/nautical_app_bar.h"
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
#include <algorithm>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The dashboard in a user's window (1280×720), where the attention list starts below the fold.
class DashboardNavigationTest : public test::DashboardFixture {
protected:
    // Takes at most 7, the number of keys listed. Rows go straight into the database, so this is
    // called before the dashboard opens and its first load finds them. The expiry is three days
    // back by the program's clock.
    void addExpired(int count)
    {
        const char* keys[] = {"insurance", "registration", "license", "vhf_license", "stability", "safety_cert", "tax"};
        const QDate today = Clock::instance().now().date();
        for (int i = 0; i < count; ++i)
            test::addRow(db(), QStringLiteral("document_records"),
                         Row{{"boat_id", m_boatId},
                             {"document_key", keys[i]},
                             {"category_id", "documents"},
                             {"expiry_date", today.addDays(-3).toString(Qt::ISODate)},
                             {"no_expiry", 0},
                             {"enabled", 1}});
    }

    // Returns once both the load and the overview have arrived, so callers can read figures and
    // click at once. The wait is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    DashboardScreen* open()
    {
        auto* screen = new DashboardScreen(m_boatId, QStringLiteral("Aura"), QStringLiteral("en"));
        RootNavigator::instance().setRoot(screen);
        RootNavigator::instance().show();
        EXPECT_TRUE(test::waitUntil([&] { return !screen->model().loading() && screen->model().overview(); }));
        settle();
        return screen;
    }
    static QScrollArea* body(QWidget* screen)
    {
        return screen->findChild<QScrollArea*>(QStringLiteral("dashboardBody"));
    }
    // Presses the button by name through click() and not with a mouse, so it also works for one
    // that is scrolled out of sight. A missing button ends this helper with a failure, but the
    // calling test goes on.
    static void click(QWidget* screen, const QString& name)
    {
        auto* button = screen->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(button) << name.toStdString();
        button->click();
        settle();
    }
    // Whether the attention heading lies wholly inside the dashboard's visible part.
    static bool headingInView(QWidget* screen)
    {
        QScrollArea* scroll = body(screen);
        auto* heading = screen->findChild<QLabel*>(QStringLiteral("attentionHeading"));
        if (!scroll || !heading || !heading->isVisible())
            return false;
        // The heading's corner is mapped into the viewport's coordinates, and the whole rectangle
        // must fit. In a viewport 600 high, a heading 20 high at y 590 does not count, nor does
        // one at y -5.
        const QRect shown(heading->mapTo(scroll->viewport(), QPoint(0, 0)), heading->size());
        return scroll->viewport()->rect().contains(shown);
    }
};

} // namespace

TEST_F(DashboardNavigationTest, ACounterTapBringsTheListIntoViewAndViewAllKeepsThePlace)
{
    addExpired(7);
    DashboardScreen* screen = open();
    click(screen, QStringLiteral("counter_expired"));
    ASSERT_TRUE(screen->findChild<QLabel*>(QStringLiteral("attentionHeading")));
    // Below the fold at first; the tap scrolls it up (animated).
    ASSERT_TRUE(test::waitUntil(
        [&] { return headingInView(screen) && !screen->findChild<QObject*>(QStringLiteral("attentionScroll")); }));
    // Read after the scroll animation object is gone, so this is the resting place and not a point
    // on the way.
    const int place = body(screen)->verticalScrollBar()->value();
    EXPECT_GT(place, 0);

    // The texts are those shown before each click: the first click opens the full list and the
    // second folds it again. The button is looked up in each pass, since a click may put a new one
    // in its place.
    for (const char* toggle : {"View all (7)", "Show less"}) {
        auto* button = screen->findChild<QAbstractButton*>(QStringLiteral("viewAllButton"));
        ASSERT_TRUE(button);
        EXPECT_EQ(button->text(), QLatin1String(toggle));
        click(screen, QStringLiteral("viewAllButton"));
        // The place must be the same to the pixel after both a longer and a shorter list.
        ASSERT_TRUE(test::waitUntil([&] {
            return body(screen) && body(screen)->verticalScrollBar()->value() == place;
        })) << toggle
            << " " << body(screen)->verticalScrollBar()->value() << " != " << place;
    }
}

TEST_F(DashboardNavigationTest, TheFleetOpenedFromTheMenuHasAWayBack)
{
    DashboardScreen* screen = open();
    auto& navigator = RootNavigator::instance();
    auto* account = screen->findChild<GoogleProfileMenuButton*>(QStringLiteral("accountMenuButton"));
    ASSERT_TRUE(account);
    // The account button and the dashboard stay the same through the three passes, so each pass
    // also shows that the one before left the dashboard usable.
    for (const char* way : {"arrow", "escape", "alt+left"}) {
        QTest::mouseClick(account, Qt::LeftButton);
        ModalOverlay* overlay = ModalOverlay::topmost(account);
        ASSERT_TRUE(overlay);
        auto* fleetEntry = overlay->content()->findChild<QAbstractButton*>(QStringLiteral("accountSheetEntry0"));
        ASSERT_TRUE(fleetEntry);
        // The entry is picked by its number, so its tooltip is checked to be sure that number is
        // still the fleet.
        EXPECT_EQ(fleetEntry->toolTip(), "My fleet");
        fleetEntry->click();
        ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<MyBoatsScreen*>(navigator.currentPage()); })) << way;
        QWidget* fleet = navigator.currentPage();
        settle();
        auto* back = fleet->findChild<QAbstractButton*>(QStringLiteral("backButton"));
        ASSERT_TRUE(back) << way;
        EXPECT_TRUE(back->isVisible()) << way;
        // Keys go to the widget that has the focus, as they would from a keyboard, and to the page
        // itself when nothing has it.
        if (QLatin1String(way) == QLatin1String("arrow"))
            back->click();
        else if (QLatin1String(way) == QLatin1String("escape"))
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : fleet, Qt::Key_Escape);
        else
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : fleet, Qt::Key_Left,
                            Qt::AltModifier);
        settle();
        // The same dashboard object has to return. A new one with the same boat would fail here,
        // and one pushed on top would fail the depth.
        EXPECT_EQ(navigator.currentPage(), screen) << way;
        EXPECT_EQ(navigator.depth(), 1) << way;
    }
    // The root page has nowhere to go back to.
    QTest::keyClick(&navigator, Qt::Key_Escape);
    EXPECT_EQ(navigator.currentPage(), screen);
}

// When a fleet page already lies below, the menu should go back to it and not stack a second one.
TEST_F(DashboardNavigationTest, MyFleetFromADashboardOpenedFromTheFleetGoesBackToThatFleet)
{
    const qint64 other = test::addDashboardBoat(db(), QStringLiteral("boat-b"));
    auto& navigator = RootNavigator::instance();
    // Made as the welcome page makes it, not through its route.
    navigator.setRoot(new MyBoatsScreen);
    navigator.show();
    QWidget* fleet = navigator.currentPage();
    // Straight from the fleet, and after the boat selector put another boat's dashboard in its place.
    for (const bool switched : {false, true}) {
        SCOPED_TRACE(switched);
        // Opened by route name with packed arguments, the way a page elsewhere in the program
        // would ask for it.
        navigator.pushNamed(QLatin1String(routes::kDashboard),
                            BoatPageArguments{m_boatId, QStringLiteral("Aura"), QStringLiteral("en")}.toMap());
        // Replacing keeps the depth at 2, so the fleet is still the page directly below, though
        // the dashboard above it is no longer the one it opened.
        if (switched)
            navigator.pushReplacement(new DashboardScreen(other, QStringLiteral("Brisa"), QStringLiteral("en")));
        auto* screen = qobject_cast<DashboardScreen*>(navigator.currentPage());
        ASSERT_TRUE(screen);
        ASSERT_TRUE(test::waitUntil([&] { return !screen->model().loading(); }));
        settle();
        auto* account = screen->findChild<GoogleProfileMenuButton*>(QStringLiteral("accountMenuButton"));
        ASSERT_TRUE(account);
        QTest::mouseClick(account, Qt::LeftButton);
        ModalOverlay* overlay = ModalOverlay::topmost(account);
        ASSERT_TRUE(overlay);
        overlay->content()->findChild<QAbstractButton*>(QStringLiteral("accountSheetEntry0"))->click();
        // Compared with the pointer taken at the start: another fleet page would look alike but
        // would not be equal.
        ASSERT_TRUE(test::waitUntil([&] { return navigator.currentPage() == fleet; }));
        settle();
        EXPECT_EQ(navigator.depth(), 1);
    }
}

TEST_F(DashboardNavigationTest, NotificationsInTheAccountMenuOpenTheNotificationSettings)
{
    DashboardScreen* screen = open();
    auto* account = screen->findChild<GoogleProfileMenuButton*>(QStringLiteral("accountMenuButton"));
    ASSERT_TRUE(account);
    QTest::mouseClick(account, Qt::LeftButton);
    ModalOverlay* overlay = ModalOverlay::topmost(account);
    ASSERT_TRUE(overlay);
    // Searched by tooltip among the sheet's entries, so the test does not depend on the entry's
    // number.
    QAbstractButton* notifications = nullptr;
    for (auto* entry : overlay->content()->findChildren<QAbstractButton*>()) {
        if (entry->objectName().startsWith(QStringLiteral("accountSheetEntry"))
            && entry->toolTip() == QStringLiteral("Notifications"))
            notifications = entry;
    }
    ASSERT_TRUE(notifications);
    notifications->click();
    ASSERT_TRUE(test::waitUntil(
        [&] { return qobject_cast<NotificationSettingsScreen*>(RootNavigator::instance().currentPage()); }));
    // The page type alone is not enough: the screen has more than one mode, and this entry must
    // open it in the settings one.
    EXPECT_TRUE(qobject_cast<NotificationSettingsScreen*>(RootNavigator::instance().currentPage())->isSettingsMode());
}

TEST_F(DashboardNavigationTest, ATileOfTheSideMenuClosesTheMenuAndOpensItsSection)
{
    DashboardScreen* screen = open();
    screen->setSideMenuOpen(true);
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("sideMenuScrim"))->isVisible());
    click(screen, QStringLiteral("tile_flares"));
    // Checked before waiting for the page, since the menu should be shut by the tap itself and not
    // by the section's arrival.
    EXPECT_FALSE(screen->sideMenuOpen());
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("sideMenuScrim"))->isVisible());
    // The dashboard and the section over it make two.
    ASSERT_TRUE(test::waitUntil([&] { return RootNavigator::instance().depth() == 2; }));
    EXPECT_EQ(RootNavigator::instance().currentPage()->objectName(), QStringLiteral("documentsSetupScreen"));
}

TEST_F(DashboardNavigationTest, TheMedicalKitOpensFromItsSideMenuTileAndAMedicalAttentionRowOnTheItemsEditor)
{
    // The medical kit's items come from the asset files, so the root is set before the dashboard
    // is opened.
    AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
    const std::vector<SectionEntry> tiles = SectionTable::instance().group(QStringLiteral("boatManagement"));
    // Stops the test on a wrong size, because back() on an empty list is undefined. The medical
    // tile is expected to be the last of the seven.
    ASSERT_EQ(tiles.size(), 7u);
    EXPECT_EQ(tiles.back().id, "medical");
    EXPECT_EQ(tiles.back().english, "Medical Kit");
    EXPECT_EQ(tiles.back().greek, QString::fromUtf8("Φαρμακείο"));
    EXPECT_EQ(tiles.back().permissions, std::vector<CrewPermission>{CrewPermission::MedicalRead});

    DashboardScreen* screen = open();
    screen->setSideMenuOpen(true);
    click(screen, QStringLiteral("tile_medical"));
    ASSERT_TRUE(test::waitUntil([&] { return RootNavigator::instance().depth() == 2; }));
    EXPECT_EQ(RootNavigator::instance().currentPage()->objectName(), QStringLiteral("medicalKitScreen"));
    RootNavigator::instance().pop();
    settle();

    // Nothing is on board, so the catalogue's items are listed as shortages.
    click(screen, QStringLiteral("counter_shortage"));
    // A copy of the list, so the iterator found in it and the code read from it further down stay
    // valid whatever the model does after the editor opens.
    const std::vector<AttentionItem> items = screen->model().visibleItems();
    const auto medical = std::find_if(items.begin(), items.end(),
                                      [](const AttentionItem& item) { return item.itemType == "medical"; });
    ASSERT_NE(medical, items.end());
    // A row's number is the item's place in the visible list: if the first medical item is third,
    // its offset is 2 and its row is attentionRow2.
    auto* row = screen->findChild<QAbstractButton*>(QStringLiteral("attentionRow%1").arg(medical - items.begin()));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->findChild<QLabel*>(QStringLiteral("attentionChevron")));
    row->click();
    ASSERT_TRUE(test::waitUntil(
        [] { return RootNavigator::instance().currentPage()->objectName() == "medicineDetailsScreen"; }));
    // The dashboard, the medical kit and the item's editor: the row opens the kit first and the
    // editor over it.
    EXPECT_EQ(RootNavigator::instance().depth(), 3);
    // The line above the title carries the item's code, which shows that the editor opened on the
    // tapped item and not on another.
    EXPECT_EQ(RootNavigator::instance()
                  .currentPage()
                  ->findChild<NauticalAppBar*>()
                  ->findChild<QLabel*>(QStringLiteral("appBarOverline"))
                  ->text(),
              medical->code);
    // Closing the editor closes the kit under it too.
    RootNavigator::instance().pop();
    // One pop takes the depth from 3 to 1, so the reader returns straight to the attention list.
    ASSERT_TRUE(test::waitUntil([] { return RootNavigator::instance().depth() == 1; }));
    // The asset root is shared by the whole process, so it is put back for the tests that follow.
    AssetBundle::resetForTesting();
}

TEST_F(DashboardNavigationTest, TheBoatReportTileOpensTheReportAndComingBackDoesNotReload)
{
    DashboardScreen* screen = open();
    screen->setSideMenuOpen(true);
    ASSERT_TRUE(screen->findChild<QWidget*>(QStringLiteral("group_boatReports")));
    // Noted before the report opens, so that a reload caused by its closing would show as a higher
    // number.
    const int generation = screen->model().loadGeneration();
    click(screen, QStringLiteral("tile_boatReport"));
    ASSERT_TRUE(test::waitUntil([&] { return RootNavigator::instance().depth() == 2; }));
    EXPECT_EQ(RootNavigator::instance().currentPage()->objectName(), QStringLiteral("reportsScreen"));
    RootNavigator::instance().pop();
    settle();
    EXPECT_EQ(RootNavigator::instance().currentPage(), screen);
    EXPECT_EQ(screen->model().loadGeneration(), generation);

    // A member who may read none of the report's records still sees the group, without its tile.
    QWidget host;
    // The scope is on the host before the dashboard is built inside it, so the member's
    // permissions apply from the first load. The right to read finances is not one that opens the
    // report.
    BoatDatabaseScope::place(
        &host, test::scopeFields(test::boatRecord(R"({"owner":false,"permissions":{"finances.read":true}})")));
    auto* member = new DashboardScreen(m_boatId, QStringLiteral("Aura"), QStringLiteral("en"), &host);
    EXPECT_TRUE(test::waitUntil([&] { return !member->model().loading(); }));
    settle();
    member->setSideMenuOpen(true);
    EXPECT_TRUE(member->findChild<QWidget*>(QStringLiteral("group_boatReports")));
    EXPECT_FALSE(member->findChild<QWidget*>(QStringLiteral("tile_boatReport")));
}

TEST_F(DashboardNavigationTest, ListingsAndDiscussionsOpensTheCommunityHubWithTheDashboardsBoat)
{
    DashboardScreen* screen = open();
    screen->setSideMenuOpen(true);
    // Always shown, also to a member of a shared boat with no rights at all.
    ASSERT_TRUE(screen->findChild<QWidget*>(QStringLiteral("group_listingsDiscussions")));
    ASSERT_TRUE(screen->findChild<QAbstractButton*>(QStringLiteral("groupHeader_listingsDiscussions")));
    click(screen, QStringLiteral("tile_communityBoard"));
    ASSERT_TRUE(test::waitUntil([&] { return RootNavigator::instance().depth() == 2; }));
    auto* board = qobject_cast<MarineCommunityScreen*>(RootNavigator::instance().currentPage());
    ASSERT_TRUE(board);
    // Compares the whole set of arguments, so a value passed by mistake in one of the last four
    // places fails as well as a wrong boat.
    EXPECT_EQ(board->arguments(),
              (MarineCommunityArguments{m_boatId, QStringLiteral("Aura"), false, false, std::nullopt, std::nullopt}));
    RootNavigator::instance().pop();
    settle();

    QWidget host;
    // An empty permission set is the strictest member there is, so if the tile shows here, no
    // right is needed for it.
    BoatDatabaseScope::place(&host, test::scopeFields(test::boatRecord(R"({"owner":false,"permissions":{}})")));
    auto* member = new DashboardScreen(m_boatId, QStringLiteral("Aura"), QStringLiteral("en"), &host);
    EXPECT_TRUE(test::waitUntil([&] { return !member->model().loading(); }));
    settle();
    member->setSideMenuOpen(true);
    EXPECT_TRUE(member->findChild<QWidget*>(QStringLiteral("tile_communityBoard")));
}

namespace {

// The contrast between the most common colour of widget's area in the page's image and the
// colour that stands out most from it: text against its background.
double dashboardTextContrast(QWidget* page, QWidget* widget)
{
    // Measures what was really painted, so a style rule that did not reach the widget shows up
    // even if its palette is right.
    const QImage image = page->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    // The grabbed image is in device pixels while widget geometry is not. At a ratio of 2, a label
    // at (10, 20) sized 100 by 30 is read from (20, 40) at 200 by 60.
    const QRect area(widget->mapTo(page, QPoint(0, 0)) * ratio, widget->size() * ratio);
    QHash<QRgb, int> counts;
    // bottom() and right() are the last row and column inside the rectangle, hence the inclusive
    // ends. Setting the alpha bits makes pixels that differ in alpha alone count as one colour.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // The commonest colour is taken as the background, which holds as long as the letters
        // cover less of the area than what lies behind them.
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // 1 is the ratio of a colour with itself, the lowest there is, so an area of one flat colour,
    // with no text visible, gives 1 and fails a threshold of 4.5.
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrastRatio(QColor::fromRgb(it.key()), QColor::fromRgb(background)));
    return best;
}

// What the application frame does on a theme change: palette and style rules of the theme.
void dashboardApplyTheme()
{
    const AppTheme theme = AppTheme::current();
    QApplication::setPalette(theme.palette());
    qApp->setStyleSheet(theme.styleSheet());
}

} // namespace

TEST_F(DashboardNavigationTest, SwitchingTheThemeRestylesThePagesBelowTheTopToo)
{
    QObject::connect(&ThemeController::instance(), &ThemeController::changed, qApp, &dashboardApplyTheme);
    // Applied once by hand, because the signal comes with a change and the pages below should
    // start out styled.
    dashboardApplyTheme();
    auto& navigator = RootNavigator::instance();
    auto* fleet = new MyBoatsScreen;
    navigator.setRoot(fleet);
    navigator.show();
    // The fleet's name label appears once its boats are read, and it must exist before the
    // dashboard covers the page.
    ASSERT_TRUE(test::waitUntil([&] { return fleet->findChild<QLabel*>(QStringLiteral("boatName")); }));
    auto* dashboard = new DashboardScreen(m_boatId, QStringLiteral("Aura"), QStringLiteral("en"));
    navigator.push(dashboard);
    ASSERT_TRUE(test::waitUntil([&] { return !dashboard->model().loading(); }));
    settle();

    // Goes both ways and back to dark, so colours left over from an earlier theme show up in
    // either direction.
    for (ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light, ThemeMode::Dark}) {
        ThemeController::instance().setMode(mode);
        settle();
        ASSERT_EQ(navigator.currentPage(), dashboard);
        // Both labels are looked up after each switch, since a restyled page may have built them
        // anew.
        auto* title = dashboard->findChild<QLabel*>(QStringLiteral("boatTitle"));
        auto* name = fleet->findChild<QLabel*>(QStringLiteral("boatName"));
        ASSERT_TRUE(title && name);
        // 4.5 to 1 is the WCAG AA minimum for text of normal size.
        EXPECT_GE(dashboardTextContrast(dashboard, title), 4.5) << themeModeName(mode).toStdString();
        // The quick add is made again in the new colours, and shown.
        ASSERT_TRUE(dashboard->quickAdd());
        EXPECT_TRUE(dashboard->quickAdd()->isVisible()) << themeModeName(mode).toStdString();
        // The fleet lies below, hidden; it is drawn as it will show on return.
        fleet->resize(navigator.size());
        EXPECT_GE(dashboardTextContrast(fleet, name), 4.5) << themeModeName(mode).toStdString();
    }
}

TEST_F(DashboardNavigationTest, AttentionRowsAreAsTallAsTheirTextsNeedAtTheWindowsWidth)
{
    addExpired(4);
    // The language is set both for the program and in the dashboard's own argument, so no part of
    // the page is left with English texts of another length.
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    auto* screen = new DashboardScreen(m_boatId, QStringLiteral("Αύρα"), QStringLiteral("el"));
    RootNavigator::instance().setRoot(screen);
    RootNavigator::instance().show();
    ASSERT_TRUE(test::waitUntil([&] { return !screen->model().loading() && screen->model().overview(); }));
    settle();
    click(screen, QStringLiteral("counter_expired"));
    // Every title fits on one line in a 1280 px window, so no row keeps room for a second.
    QList<int> heights;
    for (int i = 0; i < 4; ++i) {
        auto* row = screen->findChild<QWidget*>(QStringLiteral("attentionRow%1").arg(i));
        ASSERT_TRUE(row) << i;
        heights << row->height();
    }
    // The smallest and the largest being equal means that all four rows have one height.
    EXPECT_EQ(*std::min_element(heights.cbegin(), heights.cend()), *std::max_element(heights.cbegin(), heights.cend()))
        << heights.size();
    // Equal heights alone would also pass if each row kept room for a second line, so the height
    // has a limit too.
    for (int height : heights)
        EXPECT_LT(height, 70);
}

TEST_F(DashboardNavigationTest, TheCrewTasksTileOpensTheCrewChecklist)
{
    DashboardScreen* screen = open();
    screen->setSideMenuOpen(true);
    ASSERT_TRUE(screen->findChild<QWidget*>(QStringLiteral("group_crewTasks")));
    click(screen, QStringLiteral("tile_crewTasksChecks"));
    ASSERT_TRUE(test::waitUntil([&] { return RootNavigator::instance().depth() == 2; }));
    EXPECT_EQ(RootNavigator::instance().currentPage()->objectName(), QStringLiteral("crewTasksScreen"));
    // The checklist page holds a maintenance screen inside it, so that screen is looked for among
    // the children and not as the current page.
    auto* maintenance = RootNavigator::instance().currentPage()->findChild<MaintenanceScreen*>();
    ASSERT_TRUE(maintenance);
    // The tab and then its solo state appear as the screen loads; the first test keeps the second
    // from being read through a null tab.
    ASSERT_TRUE(test::waitUntil([&] { return maintenance->tasksTab() && maintenance->tasksTab()->soloState(); }));
    // Opened from the tile, the checklist singles out no task.
    EXPECT_FALSE(maintenance->tasksTab()->filters().focusTaskCode);
}

TEST_F(DashboardNavigationTest, TheBoatMaintenanceTileOpensTheMaintenanceScreenInFullMode)
{
    DashboardScreen* screen = open();
    screen->setSideMenuOpen(true);
    auto* header = screen->findChild<QAbstractButton*>(QStringLiteral("groupHeader_maintenanceService"));
    ASSERT_TRUE(header);
    // The "&" is doubled so that it shows as written rather than as a shortcut mark.
    EXPECT_TRUE(header->text().endsWith(QStringLiteral("Maintenance && Service")));
    click(screen, QStringLiteral("tile_boatMaintenance"));
    ASSERT_TRUE(test::waitUntil([&] { return RootNavigator::instance().depth() == 2; }));
    auto* maintenance = qobject_cast<MaintenanceScreen*>(RootNavigator::instance().currentPage());
    ASSERT_TRUE(maintenance);
    ASSERT_TRUE(test::waitUntil([&] { return !maintenance->loading(); }));
    // Compares the order as well as the set: engines, service, parts, and no fuel tab, which the
    // quick add opens on its own.
    EXPECT_EQ(maintenance->visibleTabs(),
              (std::vector<MaintenanceTab>{MaintenanceTab::Engines, MaintenanceTab::Service, MaintenanceTab::Parts}));
    EXPECT_EQ(maintenance->findChild<NauticalAppBar*>()->title(), QStringLiteral("Maintenance & Service"));

    // Engine hours alone are enough for the group; documents alone are not.
    for (const auto& [record, shown] : {std::pair{R"({"owner":false,"permissions":{"engine_fuel.read":true}})", true},
                                        std::pair{R"({"owner":false,"permissions":{"documents.read":true}})", false}}) {
        // A host for each pass, so the permissions of one record cannot carry over to the next.
        QWidget host;
        BoatDatabaseScope::place(&host, test::scopeFields(test::boatRecord(QByteArray(record))));
        auto* member = new DashboardScreen(m_boatId, QStringLiteral("Aura"), QStringLiteral("en"), &host);
        EXPECT_TRUE(test::waitUntil([&] { return !member->model().loading(); }));
        settle();
        member->setSideMenuOpen(true);
        // The group and its tile come and go together; a heading without a tile under it would
        // fail one of these two lines.
        EXPECT_EQ(member->findChild<QWidget*>(QStringLiteral("group_maintenanceService")) != nullptr, shown) << record;
        EXPECT_EQ(member->findChild<QWidget*>(QStringLiteral("tile_boatMaintenance")) != nullptr, shown) << record;
    }
}

TEST_F(DashboardNavigationTest, QuickAddOpensARefuellingWithItsDialog)
{
    DashboardScreen* screen = open();
    ASSERT_TRUE(screen->quickAdd());
    auto* button = screen->findChild<QAbstractButton*>(QStringLiteral("quickAddButton"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Quick add"));
    click(screen, QStringLiteral("quickAddButton"));
    EXPECT_TRUE(screen->quickAdd()->isOpen());
    click(screen, QStringLiteral("quickAdd_newRefueling"));
    // The choice closes the menu at once, before the page it opens has arrived.
    EXPECT_FALSE(screen->quickAdd()->isOpen());
    ASSERT_TRUE(test::waitUntil([&] { return RootNavigator::instance().depth() == 2; }));
    auto* maintenance = qobject_cast<MaintenanceScreen*>(RootNavigator::instance().currentPage());
    ASSERT_TRUE(maintenance);
    // The same screen as the maintenance tile opens, but narrowed to the fuel tab.
    EXPECT_EQ(maintenance->visibleTabs(), std::vector<MaintenanceTab>{MaintenanceTab::Fuel});
    // The add-fuel dialog opens by itself once the screen has loaded.
    ASSERT_TRUE(test::waitUntil([&] {
        // There is no overlay until the dialog opens, so the pointer is tested before its content
        // is named.
        ModalOverlay* overlay = ModalOverlay::topmost(maintenance);
        return overlay && overlay->content()->objectName() == QStringLiteral("fuelEntryDialog");
    }));
    // The dialog is ended with an empty result, which stands for closing it without an entry,
    // before the page under it is popped.
    ModalOverlay::topmost(maintenance)->finish(QVariant());
    RootNavigator::instance().pop();
    settle();
    EXPECT_FALSE(screen->quickAdd()->isOpen());

    // Inside a shared boat there is no quick add at all.
    QWidget host;
    // The record makes the user an owner, so it is the shared boat itself, and not a missing
    // right, that takes the quick add away.
    BoatDatabaseScope::place(&host, test::scopeFields(test::boatRecord(R"({"owner":true})")));
    auto* shared = new DashboardScreen(m_boatId, QStringLiteral("Aura"), QStringLiteral("en"), &host);
    EXPECT_FALSE(shared->quickAdd());
    EXPECT_FALSE(shared->findChild<QWidget*>(QStringLiteral("quickAdd")));
}

TEST_F(DashboardNavigationTest, QuickAddListsItsShortcutsInMenuOrderAndOpensAPersonalExpense)
{
    DashboardScreen* screen = open();
    click(screen, QStringLiteral("quickAddButton"));
    QStringList shortcuts;
    // The underscore in the prefix matters: without it the quickAddButton itself would be counted
    // among the shortcuts.
    for (auto* shortcut : screen->findChildren<QAbstractButton*>()) {
        if (shortcut->objectName().startsWith(QStringLiteral("quickAdd_")))
            shortcuts << shortcut->text();
    }
    // Areas register in any order; the menu keeps the refuelling first and the personal expense last.
    ASSERT_GE(shortcuts.size(), 2);
    // With the size checked to be at least two, the first and the last are different entries. What
    // lies between them is left open, so a new shortcut there does not break the test.
    EXPECT_EQ(shortcuts.first(), QStringLiteral("New refueling"));
    EXPECT_EQ(shortcuts.last(), QStringLiteral("New personal expense"));
    click(screen, QStringLiteral("quickAdd_newPersonalExpense"));
    ASSERT_TRUE(test::waitUntil(
        [&] { return qobject_cast<PersonalFinancesScreen*>(RootNavigator::instance().currentPage()); }));
    // Searched from the navigator down, so it does not matter which widget the dialog is attached
    // to.
    EXPECT_TRUE(test::waitUntil([&] {
        return RootNavigator::instance().findChild<QWidget*>(QStringLiteral("personalEntryDialog")) != nullptr;
    }));
}

TEST_F(DashboardNavigationTest, QuickAddOpensTheChartersWithTheCharterEditor)
{
    DashboardScreen* screen = open();
    click(screen, QStringLiteral("quickAddButton"));
    click(screen, QStringLiteral("quickAdd_newCharter"));
    ASSERT_TRUE(
        test::waitUntil([&] { return qobject_cast<BoatFinancesScreen*>(RootNavigator::instance().currentPage()); }));
    auto* finances = qobject_cast<BoatFinancesScreen*>(RootNavigator::instance().currentPage());
    // The page is shared with the boat's other finances, so the mode is checked along with the
    // type.
    EXPECT_TRUE(finances->chartersMode());
    EXPECT_TRUE(test::waitUntil([&] {
        ModalOverlay* overlay = ModalOverlay::topmost(finances);
        return overlay && overlay->content()->objectName() == QStringLiteral("charterEditorDialog");
    }));
}

TEST_F(DashboardNavigationTest, TheFinanceEntriesOpenTheBoatFinancesPage)
{
    DashboardScreen* screen = open();
    screen->setSideMenuOpen(true);
    // The charters group comes before the financial group; the boat finances follow the companies.
    QWidget* charters = screen->findChild<QWidget*>(QStringLiteral("group_charters"));
    QWidget* financial = screen->findChild<QWidget*>(QStringLiteral("group_financialManagement"));
    ASSERT_TRUE(charters && financial);
    // Both groups are mapped to the dashboard's coordinates, since y values are comparable only in
    // one common frame. The smaller y is the higher group.
    EXPECT_LT(charters->mapTo(screen, QPoint()).y(), financial->mapTo(screen, QPoint()).y());
    const std::vector<SectionEntry> tiles = SectionTable::instance().group(QStringLiteral("financialManagement"));
    // The size is asserted first, because the lines below index up to 5.
    ASSERT_EQ(tiles.size(), 6u);
    EXPECT_EQ(tiles[0].id, QStringLiteral("myCompanies"));
    EXPECT_EQ(tiles[1].id, QStringLiteral("companyExpenses"));
    EXPECT_EQ(tiles[2].id, QStringLiteral("personalFinances"));
    EXPECT_EQ(tiles[3].id, QStringLiteral("boatFinances"));
    EXPECT_EQ(tiles[4].id, QStringLiteral("financialSummary"));
    EXPECT_EQ(tiles[5].id, QStringLiteral("companyTaxReport"));

    // "Manage charters" opens the charters mode. Nothing is read again when a page closes: what
    // it wrote is announced and read by then.
    const int generation = screen->model().loadGeneration();
    click(screen, QStringLiteral("tile_manageCharters"));
    ASSERT_TRUE(test::waitUntil([&] { return RootNavigator::instance().depth() == 2; }));
    auto* page = RootNavigator::instance().currentPage();
    EXPECT_EQ(page->objectName(), QStringLiteral("boatFinancesScreen"));
    // The charters section with no overview section is what tells this mode from the full one, as
    // both share one object name.
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("section_charters")));
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("section_overview")));
    RootNavigator::instance().pop();
    settle();
    // A reload that had been scheduled would run here, so an unchanged generation means that none
    // was asked for, and not that it was still to come.
    test::fireDueTimers();
    settle();
    EXPECT_EQ(screen->model().loadGeneration(), generation);

    // "Boat finances" opens the full mode.
    screen->setSideMenuOpen(true);
    // The menu was opened again just before, because the previous tile had closed it.
    click(screen, QStringLiteral("tile_boatFinances"));
    ASSERT_TRUE(test::waitUntil([&] { return RootNavigator::instance().depth() == 2; }));
    page = RootNavigator::instance().currentPage();
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("section_overview")));
    RootNavigator::instance().pop();
    settle();
    EXPECT_EQ(screen->model().loadGeneration(), generation);

    // "Company expenses" is pushed as well.
    screen->setSideMenuOpen(true);
    click(screen, QStringLiteral("tile_companyExpenses"));
    ASSERT_TRUE(test::waitUntil([&] { return RootNavigator::instance().depth() == 2; }));
    EXPECT_EQ(RootNavigator::instance().currentPage()->objectName(), QStringLiteral("companyExpensesScreen"));
    RootNavigator::instance().pop();
    settle();
    EXPECT_EQ(screen->model().loadGeneration(), generation);

    // So is the financial summary.
    screen->setSideMenuOpen(true);
    click(screen, QStringLiteral("tile_financialSummary"));
    ASSERT_TRUE(test::waitUntil([&] { return RootNavigator::instance().depth() == 2; }));
    EXPECT_EQ(RootNavigator::instance().currentPage()->objectName(), QStringLiteral("financialSummaryScreen"));
    RootNavigator::instance().pop();
    settle();
    EXPECT_EQ(screen->model().loadGeneration(), generation);

    // A tap on the overview card opens the full page with the expenses open.
    screen->setSideMenuOpen(false);
    settle();
    QWidget* card = screen->findChild<QWidget*>(QStringLiteral("financialOverviewCard"));
    ASSERT_TRUE(card);
    QLabel* heading = nullptr;
    // The heading is found by its text within the card, so the same words elsewhere on the
    // dashboard would not be taken.
    for (QLabel* label : card->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("Income & expense breakdown"))
            heading = label;
    }
    ASSERT_TRUE(heading);
    // A real mouse click on the label, not a call on the card, shows that a press on the card's
    // text reaches the card.
    QTest::mouseClick(heading, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return RootNavigator::instance().depth() == 2; }));
    page = RootNavigator::instance().currentPage();
    // The expenses section exists once the page has loaded, and its open state is read after that.
    ASSERT_TRUE(test::waitUntil([&] { return page->findChild<QWidget*>(QStringLiteral("section_expenses")); }));
    EXPECT_TRUE(static_cast<BoatFinancesScreen*>(page)->sectionExpanded(QStringLiteral("expenses")));
    RootNavigator::instance().pop();
    settle();
    EXPECT_EQ(screen->model().loadGeneration(), generation);
}

TEST_F(DashboardNavigationTest, LeavingTheBackupScreenAfterItRemovedTheBoatOpensTheFleet)
{
    // The first pass is the control: leaving the same page with the boat still there must keep the
    // dashboard.
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "boat removed" : "boat kept");
        // The first boat stays in the database, so in the second pass the fleet still has a boat
        // when boat-b is deleted. open() reads m_boatId, so it has to be set before that call.
        if (removed)
            m_boatId = test::addDashboardBoat(db(), QStringLiteral("boat-b"));
        DashboardScreen* screen = open();
        auto& navigator = RootNavigator::instance();
        // The backup screen stands in as a page that resets (or not) and is closed by the user.
        navigator.registerRoute(QLatin1String(routes::kBackupSettings), [](const QVariant&) {
            auto* page = new QWidget;
            page->setObjectName(QStringLiteral("backupStandIn"));
            return page;
        });
        auto* account = screen->findChild<GoogleProfileMenuButton*>(QStringLiteral("accountMenuButton"));
        ASSERT_TRUE(account);
        QTest::mouseClick(account, Qt::LeftButton);
        ModalOverlay* overlay = ModalOverlay::topmost(account);
        ASSERT_TRUE(overlay);
        QAbstractButton* backup = nullptr;
        for (auto* entry : overlay->content()->findChildren<QAbstractButton*>())
            if (entry->objectName().startsWith(QStringLiteral("accountSheetEntry"))
                && entry->toolTip() == QStringLiteral("Backup"))
                backup = entry;
        ASSERT_TRUE(backup);
        backup->click();
        ASSERT_TRUE(
            test::waitUntil([&] { return navigator.currentPage()->objectName() == QStringLiteral("backupStandIn"); }));
        if (removed)
            db().execute(QStringLiteral("DELETE FROM boats WHERE id = ?"), {m_boatId});
        navigator.pop();
        settle();
        if (removed) {
            ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<MyBoatsScreen*>(navigator.currentPage()); }));
            // The fleet takes the dashboard's place: a depth of 2 would leave a page for a missing
            // boat underneath.
            EXPECT_EQ(navigator.depth(), 1);
        } else {
            settle();
            // The second settle gives a late move to the fleet time to happen before the dashboard
            // is checked to be still there.
            EXPECT_EQ(navigator.currentPage(), screen);
        }
        freshNavigator();
        registerAppRoutes();
    }
}

TEST_F(DashboardNavigationTest, TheSosButtonStandsBetweenTheBellAndTheAccountAndOpensTheHubOfThisBoat)
{
    DashboardScreen* screen = open();
    // Gives a button's x in the dashboard's coordinates, or -1 if it is missing. The bell is
    // checked to be at 0 or more, so a missing SOS or account button, at -1, fails the comparisons
    // below as well.
    const auto placeOf = [&](const char* name) {
        auto* button = screen->findChild<QAbstractButton*>(QString::fromLatin1(name));
        return button ? button->mapTo(screen, QPoint(0, 0)).x() : -1;
    };
    ASSERT_GE(placeOf("notificationCenterButton"), 0);
    EXPECT_LT(placeOf("notificationCenterButton"), placeOf("dashboardSosButton"));
    EXPECT_LT(placeOf("dashboardSosButton"), placeOf("accountMenuButton"));
    EXPECT_EQ(screen->findChild<QAbstractButton*>(QStringLiteral("dashboardSosButton"))->toolTip(),
              QStringLiteral("SOS & Marivo"));
    test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("dashboard_sos_en_light"));
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    settle();
    // The dashboard was not opened again, so the tooltip has to follow the language while the page
    // is on screen.
    EXPECT_EQ(screen->findChild<QAbstractButton*>(QStringLiteral("dashboardSosButton"))->toolTip(),
              QStringLiteral("SOS & Βοήθεια σκάφους"));

    // Noted after the language switch, so nothing that the switch may have caused is counted
    // against the hub.
    const int generation = screen->model().loadGeneration();
    click(screen, QStringLiteral("dashboardSosButton"));
    ASSERT_TRUE(test::waitUntil([&] { return RootNavigator::instance().depth() == 2; }));
    auto* hub = qobject_cast<BoatSosScreen*>(RootNavigator::instance().currentPage());
    ASSERT_TRUE(hub);
    EXPECT_EQ(hub->boatId(), m_boatId);
    EXPECT_EQ(hub->boatName(), QStringLiteral("Aura"));
    // For the user's own boat there is no workspace id to pass on; the shared case further down
    // expects one.
    EXPECT_EQ(hub->networkBoatId(), std::nullopt);
    // The hub's Muster List tile opens the boat's muster list.
    click(hub, QStringLiteral("sosTileMuster"));
    ASSERT_TRUE(test::waitUntil([&] { return RootNavigator::instance().depth() == 3; }));
    EXPECT_EQ(RootNavigator::instance().currentPage()->objectName(), QStringLiteral("musterListScreen"));
    // The muster list and the hub are closed in turn, from depth 3 back to the dashboard alone.
    RootNavigator::instance().pop();
    RootNavigator::instance().pop();
    settle();
    test::fireDueTimers();
    settle();
    EXPECT_EQ(screen->model().loadGeneration(), generation) << "the hub and the list wrote nothing";

    // Inside a shared boat the hub is given the workspace id; a member's preview has no button.
    struct Case {
        const char* record;
        bool button;
    };
    // The first member has no rights at all and still gets the button, while in the second record
    // the owner flag does not help: the preview id decides.
    const Case cases[] = {
        {R"({"id":"w_shared","owner":false,"permissions":{}})", true},
        {R"({"id":"w_shared","owner":true,"previewMemberId":"m_1","permissions":{}})", false},
    };
    for (const Case& c : cases) {
        // The host is pushed as a page with the dashboard inside it, so the SOS hub opens over a
        // shared boat's page as it would in use.
        auto* host = new QWidget;
        BoatDatabaseScope::place(host, test::scopeFields(test::boatRecord(c.record)));
        auto* shared = new DashboardScreen(m_boatId, QStringLiteral("Aura"), QStringLiteral("en"), host);
        RootNavigator::instance().push(host);
        EXPECT_TRUE(test::waitUntil([&] { return !shared->model().loading(); }));
        settle();
        auto* sos = shared->findChild<QAbstractButton*>(QStringLiteral("dashboardSosButton"));
        EXPECT_EQ(sos != nullptr, c.button) << c.record;
        if (sos) {
            sos->click();
            ASSERT_TRUE(test::waitUntil(
                [&] { return qobject_cast<BoatSosScreen*>(RootNavigator::instance().currentPage()) != nullptr; }));
            // The id comes from the scope record and not from the dashboard's arguments, which
            // name the local boat.
            EXPECT_EQ(qobject_cast<BoatSosScreen*>(RootNavigator::instance().currentPage())->networkBoatId(),
                      QStringLiteral("w_shared"));
            RootNavigator::instance().pop();
            settle();
        }
        // Closes the host itself; the hub above it, where there was one, was popped before, so the
        // next case starts from the same root.
        RootNavigator::instance().pop();
        settle();
    }
}
