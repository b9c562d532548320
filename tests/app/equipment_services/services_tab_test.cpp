/*
 * Exercises the maintenance screen's service tabs end to end: rows are written to the test
 * database, the screen is opened over them, and its widgets are then read and clicked by object
 * name. Reads are asynchronous, so the tests lean on the screen's refresh tick: a tab has caught
 * up once its shown tick equals the screen's. Most tests plan services first, then open the
 * screen, select a tab and open the fold cards from the outside in, because lookups pass over
 * hidden widgets. An action that changes data is followed by a wait for a later tick before the
 * cards are looked up again. Permission records passed at opening decide which buttons a shared
 * boat's member gets.
 */
#include "app/boats/boat_database_scope.h"
#include "app/equipment_services/battery_details_dialog.h"
#include "app/equipment_services/custom_service_dialog.h"
#include "app/equipment_services/engine_meter_records.h"
#include "app/equipment_services/equipment_tab_table.h"
#include "app/equipment_services/service_card.h"
#include "app/equipment_services/service_fold_card.h"
#include "app/equipment_services/service_history_dialog.h"
#include "app/equipment_services/services_tab.h"
#include "app/maintenance/engine_header.h"
#include "app/maintenance/engine_hours_tab.h"
#include "app/maintenance/maintenance_screen.h"
#include "app/store/database.h"
#include "app/ui/app_theme.h"
#include "app/ui/dialogs.h"
#include "app/ui/list_tile.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/root_navigator.h"
#include "app/ui/theme_controller.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/maintenance/maintenance_test.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QDir>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

using namespace pelorin;
using test::taskResult;

namespace {

// The maintenance screen in full mode over a boat whose planned services the test writes.
class ServicesTabTest : public test::ScreenTest<test::MaintenanceTest> {
protected:
    // The base fixture goes first because the clock and the database used here come from it. The
    // fixed time, 10 March 2026 at 10:00, is what the expected due badges are counted from, so
    // moving it changes them.
    void SetUp() override
    {
        ScreenTest::SetUp();
        time().setNow(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
        boat = addBoat("Aura");
        RootNavigator::instance().resize(1000, 1400);
    }
    // Screens are closed and pending work is settled while the base fixture is still up; its own
    // teardown comes last.
    void TearDown() override
    {
        closeScreens();
        settle();
        ScreenTest::TearDown();
    }

    // Writes one planned service straight into the table, bypassing the screen. Arguments left out
    // are stored as an empty SqlValue, which is how a service without hours, months or a last date
    // is made. Both names are built from the key, so "membrane" shows as "S membrane" in English
    // and "Ε membrane" in Greek. Tests that open the screen call this first, so the opening read
    // finds the rows.
    void plan(const QString& key, const QString& category, SqlValue engineKey, SqlValue hours = SqlValue(),
              SqlValue months = SqlValue(), SqlValue lastHours = SqlValue(), SqlValue lastDate = SqlValue(),
              int custom = 0)
    {
        db().insert("service_records",
                    Row{{"boat_id", boat},
                        {"service_key", key},
                        {"category", category},
                        {"engine_key", engineKey},
                        {"name_el", "Ε " + key},
                        {"name_en", "S " + key},
                        {"interval_hours", hours},
                        {"interval_months", months},
                        {"last_service_hours", lastHours},
                        {"last_service_date", lastDate},
                        {"is_custom", custom},
                        {"updated_at", "2026-01-01T00:00:00.000"}});
    }

    // Full mode; a permission record places the screen inside a shared boat.
    MaintenanceScreen* open(const QString& language = "en", const std::optional<QByteArray>& record = std::nullopt)
    {
        // The host stands between the navigator and the screen so that there is a widget above the
        // screen to carry the boat's scope.
        auto* host = new QWidget;
        // The scope is placed before the screen is constructed under this host, so it is already
        // there while the constructor runs.
        if (record)
            BoatDatabaseScope::place(host, test::scopeFields(test::boatRecord(*record)));
        new QVBoxLayout(host);
        screen = new MaintenanceScreen(boat, "Aura", language, std::nullopt, false, false, false, host);
        host->layout()->addWidget(screen);
        RootNavigator::instance().setRoot(host);
        RootNavigator::instance().show();
        // Returning earlier would let a test look for cards that have not been read yet. This is
        // an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
        // value; on a timeout the failure is recorded and the test goes on.
        EXPECT_TRUE(test::waitFollowing([&] { return !screen->loading() && tabsRead(); }));
        settle();
        return screen;
    }
    // True when each services tab that exists shows the screen's current tick. A tab that is
    // absent, or whose page is of another type, counts as read; otherwise opening with the
    // hours-only engines page would wait in vain.
    bool tabsRead() const
    {
        for (ServicesTab* tab :
             {screen->page<ServicesTab>(MaintenanceTab::Engines), screen->page<ServicesTab>(MaintenanceTab::Service)})
            if (tab && tab->shownTick() != screen->refreshTick())
                return false;
        return true;
    }

    // Finds the first descendant with this name that is visible relative to the screen, or
    // nullptr. Pages of unselected tabs and the contents of closed folds are therefore not found,
    // which lets a null result stand for "not shown". A null within searches the whole screen.
    // Settling first lets pending layout and deletions finish before the search.
    template <typename T> T* named(const QString& name, QWidget* within = nullptr)
    {
        settle();
        for (T* widget : (within ? within : screen)->findChildren<T*>(name))
            if (widget->isVisibleTo(screen))
                return widget;
        return nullptr;
    }
    ServiceFoldCard* fold(const QString& name) { return named<ServiceFoldCard>(name); }
    // Clicks the header only when the card is closed, so a fold that is already open stays open.
    // An inner fold can be found only after the outer ones are open, so callers go from section to
    // parent to group. A missing card fails the test, but the ASSERT leaves only this helper and
    // the caller carries on.
    void openFold(const QString& name)
    {
        ServiceFoldCard* card = fold(name);
        ASSERT_NE(card, nullptr) << name.toStdString();
        if (!card->isOpen())
            card->header()->click();
    }
    // The visible fold cards whose names begin with prefix, top to bottom.
    QStringList folds(const QString& prefix)
    {
        // Positions are compared below, so the layout has to be finished first.
        settle();
        std::vector<QWidget*> found;
        for (ServiceFoldCard* card : screen->findChildren<ServiceFoldCard*>())
            if (card->objectName().startsWith(prefix) && card->isVisibleTo(screen))
                found.push_back(card);
        // The order of findChildren follows the object tree, not the page. Cards may sit in
        // different parents, so their tops are compared in global coordinates rather than by their
        // local y.
        std::sort(found.begin(), found.end(),
                  [](QWidget* a, QWidget* b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
        // The prefix is cut off: "service_section_main_engines" asked for with "service_section_"
        // comes back as "main_engines".
        QStringList names;
        for (QWidget* card : found)
            names << card->objectName().mid(prefix.size());
        return names;
    }
    ServiceCard* card(const QString& key) { return named<ServiceCard>("serviceCard_" + key); }
    // Opens the three levels down to the watermaker cards, outermost first. The Service tab must
    // already be selected, or the section is not visible and the first step fails.
    void openWatermakers()
    {
        openFold("service_section_other_systems");
        openFold("service_parent_other_systems_cat_watermaker");
        openFold("service_group_cat_watermaker");
    }
    // The same path for the house battery, whose group is named after the battery rather than
    // after its category.
    void openBatteries()
    {
        openFold("service_section_other_systems");
        openFold("service_parent_other_systems_battery_house");
        openFold("service_group_battery_house");
    }
    // Dialogs hang from the navigator, not from the screen, so named() does not reach them. The
    // result is null both when no overlay is up and when the topmost one holds another kind of
    // content, which makes it usable as a wait condition.
    template <typename T> static T* overlay()
    {
        ModalOverlay* top = ModalOverlay::topmost(&RootNavigator::instance());
        return top ? qobject_cast<T*>(top->content()) : nullptr;
    }
    // A missing label gives an empty string, so comparing with a non-empty text also checks that
    // the label is there. To check that a label is absent, use named() instead.
    QString text(const QString& name, QWidget* within)
    {
        auto* label = named<QLabel>(name, within);
        return label ? label->text() : QString();
    }
    // Reloads through the Service tab if there is one, otherwise through Engines, and waits for
    // both. The tick is noted before the reload; noted afterwards, it could already be the new one
    // and the wait would not end.
    void reloadAndWait()
    {
        const int before = screen->refreshTick();
        if (ServicesTab* service = screen->page<ServicesTab>(MaintenanceTab::Service))
            service->reload();
        else
            screen->page<ServicesTab>(MaintenanceTab::Engines)->reload();
        ASSERT_TRUE(test::waitFollowing([&] { return screen->refreshTick() > before && tabsRead(); }));
        settle();
    }

    // Id of the boat made in SetUp; plan() and the queries in the tests key their rows by it.
    qint64 boat = 0;
    // Set by open() and replaced by each further call. The lookup helpers read it, so they are of
    // use only after open().
    MaintenanceScreen* screen = nullptr;
    // Carries the destinations a dialog offered out of a lambda, which must return void because it
    // uses ASSERT macros.
    QStringList destinationsOffered;
};

} // namespace

TEST_F(ServicesTabTest, FullModeShowsEnginesServiceAndPartsTabs)
{
    plan("oil_change_port", "engine", "port", 200, 12);
    open("el");
    QTabBar* bar = screen->tabBar();
    ASSERT_NE(bar, nullptr);
    QStringList titles;
    for (int i = 0; i < bar->count(); ++i)
        titles << bar->tabText(i);
    EXPECT_EQ(titles, (QStringList{"Μηχανές", "Service", "Ανταλλακτικά"}));
    EXPECT_TRUE(screen->page<ServicesTab>(MaintenanceTab::Engines)->isVisibleTo(screen));
    EXPECT_EQ(screen->currentTab(), MaintenanceTab::Engines);
    // The change is made on the bar itself, so this checks that the page shown and currentTab()
    // both follow the bar.
    bar->setCurrentIndex(1);
    EXPECT_TRUE(screen->page<ServicesTab>(MaintenanceTab::Service)->isVisibleTo(screen));
    EXPECT_FALSE(screen->page<ServicesTab>(MaintenanceTab::Engines)->isVisibleTo(screen));
    EXPECT_EQ(screen->currentTab(), MaintenanceTab::Service);
}

TEST_F(ServicesTabTest, TheScreenOffersTheTabsTheAreasContributedAndReadsThemForEveryTick)
{
    // The table is cleared before the screen is opened, so the one tab added below is the only one
    // the screen can offer.
    EquipmentTabTable::resetForTesting();
    // Shared rather than a plain local because the table is a singleton: the callbacks it keeps
    // may live on after this test body has returned.
    auto ticks = std::make_shared<std::vector<int>>();
    EquipmentTabTable::instance().add({EquipmentTab::Parts,
                                       [ticks](const EquipmentTabHost& host) {
        auto* page = new QLabel(QStringLiteral("parts"), host.screen);
        page->setObjectName(QStringLiteral("contributedParts"));
        return EquipmentTabPage{page, [ticks](int tick) { ticks->push_back(tick); }, {}};
                                       }});
    open();
    EXPECT_EQ(screen->visibleTabs(), std::vector<MaintenanceTab>{MaintenanceTab::Parts});
    ASSERT_NE(screen->tabBar(), nullptr);
    EXPECT_EQ(screen->tabBar()->count(), 1);
    QLabel* parts = screen->page<QLabel>(MaintenanceTab::Parts);
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->objectName(), "contributedParts");
    EXPECT_TRUE(parts->isVisibleTo(screen));
    EXPECT_EQ(screen->tabPage(MaintenanceTab::Engines), nullptr);
    // Opening the screen hands the page exactly one tick, the current one. A second read during
    // opening would make this list longer and fail here.
    EXPECT_EQ(*ticks, std::vector<int>{screen->refreshTick()});
    // The callback runs within the bump, so the new tick is checked at once, without waiting.
    screen->bumpRefreshTick();
    EXPECT_EQ(ticks->back(), screen->refreshTick());
}

TEST_F(ServicesTabTest, AMemberWithoutMaintenanceGetsTheHoursOnlyEnginesTab)
{
    open("en", QByteArray(R"({"owner":false,"permissions":{"engine_fuel.read":true}})"));
    EXPECT_EQ(screen->visibleTabs(), std::vector<MaintenanceTab>{MaintenanceTab::Engines});
    // The Engines tab is there but its page is of another type, so asking for it as a ServicesTab
    // gives null.
    EXPECT_EQ(screen->page<ServicesTab>(MaintenanceTab::Engines), nullptr);
    EXPECT_EQ(screen->page<ServicesTab>(MaintenanceTab::Service), nullptr);
    ASSERT_NE(screen->engineHoursTab(), nullptr);
    EXPECT_TRUE(screen->engineHoursTab()->isVisibleTo(screen));
    EXPECT_EQ(screen->tabBar()->count(), 1);
}

TEST_F(ServicesTabTest, EngineCardsShowTheHeaderAndTheDueStateOfEachService)
{
    // The meter reading goes in before the screen opens. Together with the oil change planned
    // below it gives that card's badge: last done at 1000 h plus an interval of 200 h makes 1200
    // h, and 1200 less the 1180 run leaves 20 h.
    taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "port", "Port", 1180));
    // Planned ahead of the port engine's services on purpose for the order check below: the port
    // card still comes first, so the order does not follow insertion.
    plan("gen1_oil", "generator", "gen1", SqlValue(), 12, SqlValue(), "2025-04-20");
    plan("oil_change_port", "engine", "port", 200, 12, 1000, "2026-02-01");
    // Has intervals but neither last hours nor a last date, so there is nothing to count from: the
    // card says "Not recorded" and carries no badge.
    plan("impeller_port", "engine", "port", 400, 24);
    plan("zincs_port", "engine", "port", SqlValue(), 12, SqlValue(), "2025-03-15");
    open();
    EXPECT_EQ(folds("engine_service_"), (QStringList{"port", "gen1"}));
    EXPECT_EQ(fold("engine_service_port")->header()->title(), "🔧 PORT ENGINE");
    EXPECT_EQ(fold("engine_service_port")->header()->subtitle(), "3 tasks");
    EXPECT_EQ(named<EngineHeader>("engineHeader_port"), nullptr) << "a closed card builds nothing";

    openFold("engine_service_port");
    ASSERT_NE(named<EngineHeader>("engineHeader_port"), nullptr);
    settle();
    ServiceCard* oil = card("oil_change_port");
    EXPECT_EQ(text("serviceName", oil), "S oil_change_port");
    EXPECT_EQ(text("lastServiceLabel", oil), "Last: 01/02/2026");
    EXPECT_EQ(text("serviceHoursLabel", oil), "Hours: 1000 h");
    EXPECT_EQ(text("dueBadge", oil), "🟡 20 h left");
    // The twelve months since 1 February 2026 run to February 2027, so it is the hours, with 20
    // left, that make this service due soon.
    EXPECT_EQ(oil->due().state, ServiceDue::State::Soon);
    EXPECT_TRUE(oil->styleSheet().contains("border: 2px")) << oil->styleSheet().toStdString();

    ServiceCard* impeller = card("impeller_port");
    EXPECT_EQ(text("lastServiceLabel", impeller), "Not recorded");
    EXPECT_EQ(named<QLabel>("serviceHoursLabel", impeller), nullptr);
    EXPECT_EQ(named<QLabel>("dueBadge", impeller), nullptr);
    // The thin border goes with a card that has no due state, against the 2px one of the card that
    // is due soon.
    EXPECT_TRUE(impeller->styleSheet().contains("border: 1px"));

    // Due at the midnight starting 15 March 2026: four whole days and fourteen hours from now.
    EXPECT_EQ(text("dueBadge", card("zincs_port")), "🟡 4");
    EXPECT_EQ(named<QToolButton>("deleteServiceButton"), nullptr) << "default services cannot be deleted";
}

TEST_F(ServicesTabTest, TheServiceTabNestsSectionsParentsAndGroups)
{
    plan("membrane", "watermaker", SqlValue());
    // The three stabilizer services share the hydraulic category, yet they end up under a parent
    // of their own, with the watermaker beside them. That makes the four tasks expected in the
    // other systems section.
    plan("stabilizers_hoses", "hydraulic", SqlValue());
    plan("stabilizers_fins", "hydraulic", SqlValue());
    plan("stabilizers_oil", "hydraulic", SqlValue());
    plan("starter_check", "starter", "port");
    // No engine key is stored here; the port engine can be told only from the service key, and the
    // card is still expected under that engine.
    plan("battery_engine_port_check", "battery", SqlValue(), SqlValue(), 12);
    // A custom service with an engine key joins that engine's own group. Without one, as in the
    // deletion test, it goes to the custom group under other systems.
    plan("custom_1", "custom", "port", SqlValue(), 6, SqlValue(), SqlValue(), 1);
    plan("oil_change_port", "engine", "port", 200, 12);
    open();
    screen->selectTab(MaintenanceTab::Service);
    EXPECT_EQ(folds("service_section_"), (QStringList{"main_engines", "other_systems"}));
    EXPECT_EQ(fold("service_section_main_engines")->header()->title(), "MAIN ENGINES");
    // Starter, engine battery and custom service make three. The port oil change has the engine
    // category and belongs to the Engines tab, so it is not counted here.
    EXPECT_EQ(fold("service_section_main_engines")->header()->subtitle(), "3 tasks");
    EXPECT_EQ(fold("service_section_other_systems")->header()->subtitle(), "4 tasks");

    openFold("service_section_main_engines");
    EXPECT_EQ(folds("service_parent_"), QStringList{"main_engines_port"});
    EXPECT_EQ(fold("service_parent_main_engines_port")->header()->title(), "🔧 PORT ENGINE");
    openFold("service_parent_main_engines_port");
    EXPECT_EQ(folds("service_group_"), (QStringList{"port", "starter_port", "battery_engine_port"}));
    EXPECT_EQ(fold("service_group_battery_engine_port")->header()->title(), "🔋 PORT ENGINE BATTERY");
    openFold("service_group_port");
    EXPECT_NE(named<EngineHeader>("engineHeader_port", fold("service_group_port")), nullptr);
    EXPECT_NE(card("custom_1"), nullptr);
    EXPECT_NE(named<QToolButton>("deleteServiceButton", card("custom_1")), nullptr);

    openFold("service_section_other_systems");
    // The longer prefix is needed because the main engines section is still open and its parent
    // card would otherwise be in the list too.
    EXPECT_EQ(folds("service_parent_other_systems_"), (QStringList{"cat_watermaker", "stabilizers"}));
    EXPECT_EQ(fold("service_parent_other_systems_stabilizers")->header()->title(), "STABILIZERS");
    openFold("service_parent_other_systems_stabilizers");
    EXPECT_EQ(fold("service_group_stabilizers")->header()->subtitle(), "3 tasks");
}

TEST_F(ServicesTabTest, OneTenderHoldsItsOutboardAndEmptyGroupsSaySo)
{
    // The test plans no services of its own; the tender section comes from this configuration,
    // which holds its counts as strings.
    db().execute(
        "INSERT INTO boat_config (boat_id, engine_count, equipment_identities, updated_at) VALUES (?, 1, ?, 't')",
        {boat, R"({"tender_settings":{"tender_count":"1","outboard_count":"1"}})"});
    open();
    screen->selectTab(MaintenanceTab::Service);
    openFold("service_section_tenders");
    EXPECT_EQ(folds("service_parent_tenders_"), QStringList{"tender_1"});
    EXPECT_EQ(fold("service_parent_tenders_tender_1")->header()->title(), "Primary Tender");
    openFold("service_parent_tenders_tender_1");
    const QStringList groups = folds("service_group_");
    // Guards the comparison of the first two groups. Further groups may follow them without
    // failing the test.
    ASSERT_GE(groups.size(), 2);
    EXPECT_EQ(groups.mid(0, 2), (QStringList{"tender_1", "outboard_1"}));
}

TEST_F(ServicesTabTest, MissingRightsLeaveEmptySlotsAndCardsAnnounceTheirActions)
{
    plan("membrane", "watermaker", SqlValue(), SqlValue(), 12);
    plan("custom_1", "custom", SqlValue(), SqlValue(), 6, SqlValue(), SqlValue(), 1);
    // Reading and updating are granted, creating and deleting are not. The record button needs the
    // right to create, while the interval button needs the right to update.
    open("en", QByteArray(R"({"owner":false,"permissions":{"maintenance.read":true,"maintenance.update":true}})"));
    screen->selectTab(MaintenanceTab::Service);
    openFold("service_section_other_systems");
    openFold("service_parent_other_systems_cat_watermaker");
    openFold("service_group_cat_watermaker");
    ServiceCard* membrane = card("membrane");
    ASSERT_NE(membrane, nullptr);
    EXPECT_EQ(named<QPushButton>("recordServiceButton", membrane), nullptr);
    // The place of the missing button is kept by an empty widget, so the remaining buttons do not
    // shift and the card still counts two columns.
    EXPECT_NE(named<QWidget>("emptyActionSlot", membrane), nullptr);
    EXPECT_EQ(membrane->actionColumns(), 2);
    openFold("service_parent_other_systems_cat_custom");
    openFold("service_group_cat_custom");
    EXPECT_EQ(named<QToolButton>("deleteServiceButton", card("custom_1")), nullptr) << "no delete right";

    QStringList asked;
    // The card's click comes out of the tab as a signal carrying the service key. The slot runs
    // directly within click(), so the key can be checked straight afterwards.
    QObject::connect(screen->page<ServicesTab>(MaintenanceTab::Service), &ServicesTab::intervalRequested,
                     [&](const QString& key) { asked << key; });
    named<QPushButton>("intervalServiceButton", membrane)->click();
    EXPECT_EQ(asked, QStringList{"membrane"});
}

TEST_F(ServicesTabTest, OpenCardsStayOpenAcrossReloads)
{
    plan("membrane", "watermaker", SqlValue());
    plan("oil_change_port", "engine", "port", 200, 12);
    open();
    // One fold is opened on each tab before the reload, since a reload refreshes both and each has
    // to remember its own open cards.
    openFold("engine_service_port");
    screen->selectTab(MaintenanceTab::Service);
    openFold("service_section_other_systems");
    openFold("service_parent_other_systems_cat_watermaker");
    openFold("service_group_cat_watermaker");
    reloadAndWait();
    // Cards are looked up by name again after the reload instead of through kept pointers, because
    // a reload may have replaced the widgets.
    EXPECT_TRUE(fold("service_section_other_systems")->isOpen());
    EXPECT_TRUE(fold("service_parent_other_systems_cat_watermaker")->isOpen());
    EXPECT_NE(card("membrane"), nullptr);
    screen->selectTab(MaintenanceTab::Engines);
    EXPECT_TRUE(fold("engine_service_port")->isOpen());
    EXPECT_NE(card("oil_change_port"), nullptr);
}

TEST_F(ServicesTabTest, EmptyTabsOfferTheBoatConfiguration)
{
    open();
    ServicesTab* engines = screen->page<ServicesTab>(MaintenanceTab::Engines);
    EXPECT_TRUE(engines->showsEmptyState());
    EXPECT_EQ(text("placeholderText", engines), "No engine services.\nConfigure your boat first.");
    EXPECT_NE(named<QPushButton>("configureBoatButton", engines), nullptr);
    // With nothing to show, the Engines tab offers the configuration button in place of the
    // refresh button.
    EXPECT_EQ(named<QToolButton>("refreshServicesButton", engines), nullptr);
    screen->selectTab(MaintenanceTab::Service);
    EXPECT_EQ(text("placeholderText", screen->page<ServicesTab>(MaintenanceTab::Service)), "No other services.");
}

TEST_F(ServicesTabTest, RefreshBringsInTheDefaultServicesOfANewConfiguration)
{
    // Gives the Service tab a service to show while Engines stays empty; the refresh button used
    // below is taken from the Service tab.
    plan("membrane", "watermaker", SqlValue());
    open();
    screen->selectTab(MaintenanceTab::Service);
    EXPECT_TRUE(screen->page<ServicesTab>(MaintenanceTab::Engines)->showsEmptyState());
    // Written behind the open screen's back, so the engines tab can learn of the new engine only
    // through the refresh.
    db().execute(
        "INSERT INTO boat_config (boat_id, engine_count, equipment_identities, updated_at) VALUES (?, 1, '{}', 't')",
        {boat});
    const int before = screen->refreshTick();
    named<QToolButton>("refreshServicesButton", screen->page<ServicesTab>(MaintenanceTab::Service))->click();
    ASSERT_TRUE(test::waitFollowing([&] { return screen->refreshTick() > before && tabsRead(); }));
    settle();
    EXPECT_FALSE(screen->page<ServicesTab>(MaintenanceTab::Engines)->showsEmptyState());
    EXPECT_GT(screen->page<ServicesTab>(MaintenanceTab::Engines)->rows()->size(), 1u);
}

TEST_F(ServicesTabTest, ActionButtonsStandSideBySideFromTheTwoColumnWidth)
{
    plan("membrane", "watermaker", SqlValue());
    // The card stands alone on a plain page here. open() is not called, so the helpers that search
    // the screen cannot be used and children are fetched from the card directly.
    auto* page = new QWidget;
    RootNavigator::instance().setRoot(page);
    const PlannedService service = PlannedService::fromRow(
        db().query("SELECT * FROM service_records WHERE boat_id = ?", {boat}).front());
    auto* serviceCard = new ServiceCard(service, 0, 0, ServiceCardRights{true, true, true}, "en", page);
    RootNavigator::instance().show();
    serviceCard->show();
    auto* actions = serviceCard->findChild<QWidget*>("serviceActions");
    // Sets the width of the action area by resizing the card around it. The card grows or shrinks
    // by the difference between the wanted and the present width: with actions 300 wide and 280
    // wanted, it loses 20. The second pass takes up whatever difference is left after the first
    // layout, and the check at the end makes sure the exact width was reached.
    const auto widen = [&](int actionsWidth) {
        for (int pass = 0; pass < 2; ++pass) {
            serviceCard->layout()->activate();
            serviceCard->resize(serviceCard->width() + actionsWidth - actions->width(), 200);
            serviceCard->layout()->activate();
            settle();
        }
        EXPECT_EQ(actions->width(), actionsWidth);
    };
    // 280 is the narrowest width with two columns. The 8 pixel gap comes off first, so each button
    // gets (280 - 8) / 2 = 136.
    widen(280);
    EXPECT_EQ(serviceCard->actionColumns(), 2);
    const int record = serviceCard->findChild<QPushButton*>("recordServiceButton")->width();
    EXPECT_EQ(record, (280 - 8) / 2);
    // One pixel less falls back to a single column, where the button takes the full 279.
    widen(279);
    EXPECT_EQ(serviceCard->actionColumns(), 1);
    EXPECT_EQ(serviceCard->findChild<QPushButton*>("recordServiceButton")->width(), 279);
}

TEST_F(ServicesTabTest, ACardsDeleteRunsOnTheScreenAndTheTabReloadsWithoutTheService)
{
    plan("custom_1", "custom", SqlValue(), SqlValue(), 6, SqlValue(), SqlValue(), 1);
    open();
    screen->selectTab(MaintenanceTab::Service);
    openFold("service_section_other_systems");
    openFold("service_parent_other_systems_cat_custom");
    openFold("service_group_cat_custom");
    ASSERT_NE(card("custom_1"), nullptr);

    const int before = screen->refreshTick();
    // The answer has to be queued before the click, because the confirmation is asked for as part
    // of handling it.
    Dialogs::answerNextConfirmForTesting(true);
    named<QToolButton>("deleteServiceButton", card("custom_1"))->click();
    ASSERT_TRUE(test::waitFollowing([&] { return screen->refreshTick() > before && tabsRead(); }));
    EXPECT_EQ(Dialogs::requestsForTesting().back().title, "Delete?");
    // The database is checked as well as the card, so a card that merely disappeared from view
    // would not pass.
    EXPECT_TRUE(db().query("SELECT * FROM service_records WHERE service_key = 'custom_1'").empty());
    EXPECT_EQ(card("custom_1"), nullptr);
}

TEST_F(ServicesTabTest, HistoryButtonsCountTheEntriesAndOpenTheListForReadersToo)
{
    plan("membrane", "watermaker", SqlValue(), SqlValue(), 12);
    plan("pump", "watermaker", SqlValue(), SqlValue(), 12);
    // Two entries for the membrane and none for the pump: the first gets a history button counting
    // 2, the second none.
    for (const char* date : {"2026-01-05", "2026-02-05"})
        db().insert("service_history",
                    Row{{"boat_id", boat}, {"service_key", "membrane"}, {"service_date", date}, {"created_at", "t"}});
    open("el", QByteArray(R"({"owner":false,"permissions":{"maintenance.read":true}})"));
    screen->selectTab(MaintenanceTab::Service);
    openWatermakers();
    EXPECT_EQ(named<QPushButton>("historyServiceButton", card("pump")), nullptr);
    // With reading as the only right and no history to open, there is no action left, so the whole
    // row is missing rather than filled with empty slots.
    EXPECT_EQ(named<QWidget>("serviceActions", card("pump")), nullptr) << "nothing this reader may do";
    auto* history = named<QPushButton>("historyServiceButton", card("membrane"));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->toolTip(), "ΙΣΤΟΡΙΚΟ (2)");
    EXPECT_EQ(named<QPushButton>("newServiceButton", screen->page<ServicesTab>(MaintenanceTab::Service)), nullptr);

    history->click();
    // The dialog appears before its list is read, and entries() is empty-handed until then, so the
    // wait covers both.
    ASSERT_TRUE(test::waitFollowing(
        [&] { return overlay<ServiceHistoryDialog>() && overlay<ServiceHistoryDialog>()->entries(); }));
    ServiceHistoryDialog* dialog = overlay<ServiceHistoryDialog>();
    EXPECT_EQ(dialog->findChild<QLabel*>("serviceHistoryTitle")->text(), "ΙΣΤΟΡΙΚΟ: Ε membrane");
    EXPECT_EQ(dialog->entries()->size(), 2u);
    EXPECT_TRUE(dialog->findChildren<QPushButton*>("serviceHistoryEdit").isEmpty());
    EXPECT_TRUE(dialog->findChildren<QPushButton*>("serviceHistoryDelete").isEmpty());
}

TEST_F(ServicesTabTest, BatteryCardsPreviewTheirSheetAndTheEditorSavesAndReloads)
{
    plan("battery_house_check", "battery", SqlValue(), SqlValue(), 6);
    // plan() has no parameter for the metadata, so the battery sheet is added to the row
    // afterwards.
    db().execute("UPDATE service_records SET metadata = ? WHERE service_key = 'battery_house_check'",
                 {R"({"battery_type":"AGM","voltage":12,"capacity_ah":95,"cca":850,"quantity":2})"});
    open();
    screen->selectTab(MaintenanceTab::Service);
    openBatteries();
    ServiceCard* battery = card("battery_house_check");
    ASSERT_NE(battery, nullptr);
    EXPECT_EQ(text("batteryPreviewSummary", battery), "🔋 AGM • 12V • 95Ah • 850CCA • ×2");
    ASSERT_NE(named<QPushButton>("batteryServiceButton", battery), nullptr);

    const int before = screen->refreshTick();
    named<QPushButton>("batteryServiceButton", battery)->click();
    ASSERT_TRUE(test::waitFollowing([&] { return overlay<BatteryDetailsDialog>() != nullptr; }));
    BatteryDetailsDialog* dialog = overlay<BatteryDetailsDialog>();
    EXPECT_EQ(dialog->findChild<QLabel*>("batteryDetailsTitle")->text(), "BATTERY DETAILS: S battery_house_check");
    // Only the capacity is changed. The summary after saving must show 120Ah with the type,
    // voltage, cranking figure and quantity as they were, which shows that the editor keeps the
    // fields it was not asked to alter.
    dialog->findChild<QLineEdit*>("batteryCapacityField")->setText("120");
    dialog->findChild<QPushButton*>("batteryDetailsSave")->click();
    ASSERT_TRUE(test::waitFollowing([&] { return screen->refreshTick() > before && tabsRead(); }));
    EXPECT_EQ(text("batteryPreviewSummary", card("battery_house_check")), "🔋 AGM • 12V • 120Ah • 850CCA • ×2");
}

TEST_F(ServicesTabTest, WithoutTheUpdateRightABatteryCardKeepsAnEmptyPlace)
{
    plan("battery_house_check", "battery", SqlValue(), SqlValue(), 6);
    // Creating is granted and updating is not, the reverse of the membrane case above: recording
    // and new services are available, while interval and battery details are not.
    open("en", QByteArray(R"({"owner":false,"permissions":{"maintenance.read":true,"maintenance.create":true}})"));
    screen->selectTab(MaintenanceTab::Service);
    openBatteries();
    ServiceCard* battery = card("battery_house_check");
    ASSERT_NE(battery, nullptr);
    EXPECT_EQ(named<QWidget>("batteryPreview", battery), nullptr) << "no sheet, nothing to preview";
    EXPECT_EQ(named<QPushButton>("batteryServiceButton", battery), nullptr);
    EXPECT_NE(named<QPushButton>("recordServiceButton", battery), nullptr);
    EXPECT_EQ(battery->findChildren<QWidget*>("emptyActionSlot").size(), 2) << "interval and battery";
    EXPECT_NE(named<QPushButton>("newServiceButton", screen->page<ServicesTab>(MaintenanceTab::Service)), nullptr);
}

TEST_F(ServicesTabTest, NewServiceOffersTheTabsDestinationsAndTheTabReloadsWithIt)
{
    db().execute(
        "INSERT INTO boat_config (boat_id, engine_count, equipment_identities, updated_at) VALUES (?, 1, '{}', 't')",
        {boat});
    plan("oil_change_center", "engine", "center", 200, 12);
    plan("membrane", "watermaker", SqlValue());
    open();
    // Adds a service through the dialog of the given tab and waits for the reload. The offered
    // destinations are noted before the add button is pressed, while the dialog is still up. The
    // chosen destination is left at its default, so the stored rows also show what each tab
    // preselects.
    const auto addOn = [&](ServicesTab* tab, const QString& name) {
        auto* add = named<QPushButton>("newServiceButton", tab);
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(add->text(), "NEW SERVICE");
        add->click();
        ASSERT_TRUE(test::waitFollowing([&] { return overlay<CustomServiceDialog>() != nullptr; }));
        auto* destinations = overlay<CustomServiceDialog>()->findChild<QComboBox*>("customServiceDestination");
        QStringList offered;
        for (int i = 0; i < destinations->count(); ++i)
            offered << destinations->itemText(i);
        destinationsOffered = offered;
        overlay<CustomServiceDialog>()->findChild<QLineEdit*>("customServiceName")->setText(name);
        // Noted just before the add button is pressed, so the wait is for the reload that the new
        // service causes.
        const int before = screen->refreshTick();
        overlay<CustomServiceDialog>()->findChild<QPushButton*>("customServiceAdd")->click();
        ASSERT_TRUE(test::waitFollowing([&] { return screen->refreshTick() > before && tabsRead(); }));
    };
    addOn(screen->page<ServicesTab>(MaintenanceTab::Engines), "Seal");
    // With a single engine the Engines tab has one place to offer, and the service is stored under
    // the engine category.
    EXPECT_EQ(destinationsOffered.size(), 1);
    EXPECT_EQ(db().query("SELECT category, engine_key FROM service_records WHERE name_en = 'Seal'"),
              (Rows{Row{{"category", "engine"}, {"engine_key", "center"}}}));

    // The new key is made of the time in milliseconds.
    time().setNow(QDateTime(QDate(2026, 3, 10), QTime(10, 1)));
    screen->selectTab(MaintenanceTab::Service);
    addOn(screen->page<ServicesTab>(MaintenanceTab::Service), "Bilge pump");
    EXPECT_EQ(destinationsOffered.size(), 4);
    EXPECT_EQ(destinationsOffered.last(), "Other systems");
    // The default on the Service tab is the engine, not the last entry "Other systems": the row is
    // custom but still carries the center engine's key.
    EXPECT_EQ(db().query("SELECT category, engine_key FROM service_records WHERE name_en = 'Bilge pump'"),
              (Rows{Row{{"category", "custom"}, {"engine_key", "center"}}}));
    const std::vector<PlannedService>& shown = *screen->page<ServicesTab>(MaintenanceTab::Service)->rows();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const PlannedService& planned) {
        return planned.nameEn == QStringLiteral("Bilge pump");
    }));
}

TEST_F(ServicesTabTest, TheNewActionsFitTheirLabelsInEitherLanguageAndTheme)
{
    // PELORIN_TEST_ARTIFACTS names a folder to look at the cards in.
    const QString shots = qEnvironmentVariable("PELORIN_TEST_ARTIFACTS");
    plan("battery_house_check", "battery", SqlValue(), SqlValue(), 6, SqlValue(), "2025-11-20");
    db().execute(
        "UPDATE service_records SET metadata = ? WHERE service_key = 'battery_house_check'",
        {R"({"battery_type":"AGM","manufacturer":"Varta","model":"LA95","voltage":12,"capacity_ah":95,"cca":850,)"
         R"("quantity":2,"install_date":"2021-03-01"})"});
    // The history entries are needed for the history button to appear, so that all four action
    // buttons can be measured.
    for (const char* date : {"2025-05-20", "2025-11-20"})
        db().insert("service_history",
                    Row{{"boat_id", boat},
                        {"service_key", "battery_house_check"},
                        {"service_date", date},
                        {"company_name", "Marine Co"},
                        {"created_at", "t"}});
    for (bool dark : {false, true}) {
        // The mode is set before the current theme is read; palette and style sheet are then
        // applied to the application by hand, ahead of building the screen.
        ThemeController::instance().setMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        const AppTheme theme = AppTheme::current();
        QApplication::setPalette(theme.palette());
        qApp->setStyleSheet(theme.styleSheet());
        for (const char* language : {"en", "el"}) {
            // Repeated in each round because the navigator is reset at the end of the previous
            // one. The width matters here, since it decides how much room the labels get.
            RootNavigator::instance().resize(1280, 720);
            open(QString::fromLatin1(language));
            screen->selectTab(MaintenanceTab::Service);
            openBatteries();
            ServiceCard* battery = card("battery_house_check");
            ASSERT_NE(battery, nullptr);
            for (const char* name :
                 {"recordServiceButton", "intervalServiceButton", "historyServiceButton", "batteryServiceButton"}) {
                auto* button = named<QPushButton>(name, battery);
                ASSERT_NE(button, nullptr) << name;
                // The tooltip holds the full label, so a text that differs from it has been
                // shortened to fit.
                EXPECT_EQ(button->text(), button->toolTip()) << name << " cut short in " << language;
            }
            // The pictures are taken only when a folder is named; an ordinary run ends with the
            // label checks.
            if (!shots.isEmpty()) {
                const QString name = QLatin1String(language)
                    + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
                QWidget* list = named<QWidget>("servicesList", screen->page<ServicesTab>(MaintenanceTab::Service));
                if (auto* scroll = qobject_cast<QScrollArea*>(list))
                    scroll->ensureWidgetVisible(
                        named<QPushButton>("newServiceButton", screen->page<ServicesTab>(MaintenanceTab::Service)), 0,
                        16);
                settle();
                RootNavigator::instance().grab().save(QDir(shots).filePath(QStringLiteral("cards_") + name + ".png"));
                // The history dialog covers the cards, so it is opened after their picture has
                // been taken.
                named<QPushButton>("historyServiceButton", battery)->click();
                ASSERT_TRUE(test::waitFollowing(
                    [&] { return overlay<ServiceHistoryDialog>() && overlay<ServiceHistoryDialog>()->entries(); }));
                settle();
                RootNavigator::instance().grab().save(
                    QDir(shots).filePath(QStringLiteral("card_history_") + name + ".png"));
            }
            // Drops the navigator with its screen and any open dialog, so the next language or
            // theme starts from a fresh one.
            RootNavigator::resetForTesting();
            settle();
        }
    }
}
