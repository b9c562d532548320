/*
 * Opens the maintenance screen on each of its tabs in English and Greek, switches the theme from
 * light to dark while it is showing, and checks that no light colour stays behind and the tab
 * stays selected. The fixture fills an in-memory account database first, because the screen reads
 * its cards from there. Opening waits until the tabs have finished reading, so the colour checks
 * look at painted data and not at a loading state.
 */
#include "app/equipment_services/services_tab.h"
#include "app/inventory/inventory_screen.h"
#include "app/maintenance/crew_tasks_tab.h"
#include "app/maintenance/fuel_log_records.h"
#include "app/maintenance/fuel_tab.h"
#include "app/maintenance/maintenance_screen.h"
#include "app/store/account_database.h"
#include "app/store/account_database_cache.h"
#include "app/store/database.h"
#include "app/store/database_opener.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QTabBar>
#include <QVBoxLayout>

using namespace pelorin;

namespace {

// The maintenance screen over a boat with a planned engine and tender service, a part and a
// refuelling, so that every tab has cards to paint.
class MaintenanceThemeTest : public test::ScreenTest<test::CloudFixture> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        pinTimeZone();
        // The clock is fixed so that due dates do not depend on the day the test runs. The
        // services below were last done on 2025-01-01 with a 12-month interval, which ends on
        // 2026-01-01, 68 days before this date.
        time().setNow(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
        AccountDatabaseCache::instance().setOpenerForTesting(
            [](DatabaseAccount) -> QCoro::Task<std::unique_ptr<Database>> {
                co_return DatabaseOpener::openInMemory();
            });
        signIn(QStringLiteral("owner@example.com"));
        Database& db = *test::taskResult(AccountDatabase::instance().databaseForTesting());
        boat = db.insert("boats",
                         Row{{"name", "Aura"},
                             {"vessel_type", "Motor Boat"},
                             {"created_at", "2026-01-01T00:00:00.000"},
                             {"updated_at", "2026-01-01T00:00:00.000"}});
        // The engine service is tied to engine_1, while the tender service has a NULL engine key
        // because it belongs to no engine.
        for (const auto& [key, category, engine] :
             {std::tuple{"oil", "engine", SqlValue("engine_1")}, std::tuple{"tender_check", "tender", SqlValue()}})
            db.insert("service_records",
                      Row{{"boat_id", boat},
                          {"service_key", key},
                          {"category", category},
                          {"engine_key", engine},
                          {"name_el", "Ε"},
                          {"name_en", "S"},
                          {"interval_months", 12},
                          {"last_service_date", "2025-01-01"},
                          {"is_custom", 0},
                          {"updated_at", "2026-01-01T00:00:00.000"}});
        // One in stock against a minimum of two, so the part is below its minimum.
        db.insert("inventory_items",
                  Row{{"uuid", "u-filter"},
                      {"boat_id", boat},
                      {"name", "Filter"},
                      {"category", "spare_parts"},
                      {"equipment_key", ""},
                      {"quantity", 1},
                      {"min_quantity", 2},
                      {"created_at", "t"},
                      {"updated_at", "t"}});
        test::taskResult(FuelLogRecords::addFuelRecord(
            AccountDatabase::instance(), Refuelling{boat, "2026-03-01", 30, {}, {}, {}, {}, {}, {}, {}, {}}));
    }
    // Widgets go first, while the database and the signed-in account still exist. Objects released
    // with deleteLater would otherwise wait for an event loop and could outlive the base teardown.
    void TearDown() override
    {
        closeScreens();
        test::runDeferredDeletes();
        ScreenTest::TearDown();
    }

    // Builds a new screen inside a plain host widget, makes it the navigator's root and returns
    // once its data is read. The screen member is replaced on each call, so it refers to the
    // latest one opened.
    MaintenanceScreen* open(bool crewTasksMode, bool refuelMode, const QString& language)
    {
        auto* host = new QWidget;
        new QVBoxLayout(host);
        host->layout()->setContentsMargins(0, 0, 0, 0);
        screen = new MaintenanceScreen(boat, "Aura", language, std::nullopt, crewTasksMode, refuelMode, false, host);
        host->layout()->addWidget(screen);
        RootNavigator::instance().resize(1280, 720);
        RootNavigator::instance().setRoot(host);
        RootNavigator::instance().show();
        // A timeout is recorded as a failure but does not stop the test, since this is an EXPECT.
        // The screen's own loading is tested first, and the tabs are looked at only when that is
        // over.
        EXPECT_TRUE(test::waitUntil([&] { return !screen->loading() && tabsRead(); }));
        test::runDeferredDeletes();
        return screen;
    }
    // A tab the screen does not have comes back as null and counts as read, so the same check
    // serves all three modes of the screen. It returns false at the first tab still waiting.
    bool tabsRead() const
    {
        if (CrewTasksTab* tasks = screen->tasksTab(); tasks && (!tasks->soloState() || tasks->loadingCrewRoles()))
            return false;
        if (FuelTab* fuel = screen->fuelTab(); fuel && !fuel->records())
            return false;
        if (InventoryScreen* parts = screen->page<InventoryScreen>(MaintenanceTab::Parts); parts && parts->loading())
            return false;
        // A services tab is ready only when the tick it has shown equals the screen's current one;
        // an earlier tick means it still shows data from before the latest refresh.
        for (ServicesTab* tab :
             {screen->page<ServicesTab>(MaintenanceTab::Engines), screen->page<ServicesTab>(MaintenanceTab::Service)})
            if (tab && tab->shownTick() != screen->refreshTick())
                return false;
        return true;
    }

    qint64 boat = 0;
    MaintenanceScreen* screen = nullptr;
};

} // namespace

// Five tabs in two languages give ten rounds, each with its own screen. The light check before the
// switch keeps the dark check honest: a helper that found no colours at all would otherwise pass.
TEST_F(MaintenanceThemeTest, EveryTabRepaintsInTheNewThemeWhileOpenAndKeepsItsPlace)
{
    // The mode flags must suit the tab: Tasks is opened in crew tasks mode, Fuel in refuel mode,
    // and the other three with both flags off.
    const struct {
        const char* name;
        bool crewTasksMode;
        bool refuelMode;
        MaintenanceTab tab;
    } cases[] = {
        {"tasks", true, false, MaintenanceTab::Tasks},      {"fuel", false, true, MaintenanceTab::Fuel},
        {"engines", false, false, MaintenanceTab::Engines}, {"service", false, false, MaintenanceTab::Service},
        {"parts", false, false, MaintenanceTab::Parts},
    };
    for (const auto& each : cases) {
        for (const char* language : {"en", "el"}) {
            SCOPED_TRACE(std::string(each.name) + " " + language);
            // The previous round ended in dark, so light is set again before the new screen is
            // built.
            test::switchTheme(ThemeMode::Light);
            open(each.crewTasksMode, each.refuelMode, QString::fromLatin1(language));
            screen->selectTab(each.tab);
            test::runDeferredDeletes();
            // The check sees this tab's colours at all.
            EXPECT_FALSE(test::lightColoursShown(screen).isEmpty());

            test::switchTheme(ThemeMode::Dark);
            const QStringList left = test::lightColoursShown(screen);
            EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join(QLatin1Char('\n')));
            EXPECT_EQ(screen->currentTab(), each.tab);
            // Named by tab and language, for example maintenance_fuel_el_switched.
            test::saveThemeShot(
                &RootNavigator::instance(),
                QStringLiteral("maintenance_%1_%2_switched").arg(QLatin1String(each.name), QLatin1String(language)));
            // Drops this round's screen before the next one is built, so that a theme switch does
            // not also reach widgets left from an earlier round.
            RootNavigator::resetForTesting();
            test::runDeferredDeletes();
        }
    }
}
