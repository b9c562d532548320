/*
 * Checks that an open page picks up records written elsewhere. A save announces which tables and
 * boat changed, a RecordsWatch whose scope matches schedules one reload, and the page reads again
 * when the timer source next moves. The tests own that timer source: settle() handles events
 * without moving it, and time().advance(0 ms) lets the scheduled reload run. Hence the usual order
 * of write, settle, check that nothing changed, advance, then wait for the new figure.
 */
#include "app/boat_finances/boat_finance_records.h"
#include "app/boat_finances/boat_finances_screen.h"
#include "app/core/clock.h"
#include "app/core/language_controller.h"
#include "app/dashboard/dashboard_model.h"
#include "app/dashboard/dashboard_screen.h"
#include "app/shell/app_routes.h"
#include "app/store/records_watch.h"
#include "app/ui/quick_add_table.h"
#include "app/ui/root_navigator.h"
#include "app/ui/section_table.h"
#include "app/ui/theme_controller.h"
#include "app/vehicles/vehicle_records.h"
#include "app/vehicles/vehicle_service_page.h"
#include "tests/app/dashboard/dashboard_boats.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Pages that show records, left open while another page (or nobody on screen) writes.
class RecordsRefreshTest : public test::ScreenTest<test::FinanceTest> {
protected:
    // The boat must exist before a page is opened for it, and the routes must be registered before
    // the quick add test navigates to another page.
    void SetUp() override
    {
        ScreenTest::SetUp();
        m_boatId = test::addDashboardBoat(db(), QStringLiteral("boat-r"));
        registerAppRoutes();
        RootNavigator::instance().show();
    }
    // Pages close before the tables' shared state is reset, so no live page is using it. Without
    // the resets that state would carry over into the next test.
    void TearDown() override
    {
        closeScreens();
        SectionTable::resetForTesting();
        QuickAddTable::resetForTesting();
        ScreenTest::TearDown();
    }
    // Events only, unlike the base's: the reload a records notice schedules waits for the test
    // to move the timer source.
    static void settle()
    {
        // Handling one event may post another or leave a widget to delete, so a single round could
        // stop halfway.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            test::runDeferredDeletes();
        }
    }
    // The counter gives each row its own uuid, so two calls make two expenses and not one saved
    // twice. The date comes from the test clock, which keeps the expense current for the pages
    // whatever the real date.
    Row expense(qint64 cents)
    {
        return Row{{"uuid", QStringLiteral("expense-%1").arg(++m_expenses)},
                   {"boat_id", m_boatId},
                   {"expense_date", Clock::instance().now().date().toString(Qt::ISODate)},
                   {"title", "Mooring"},
                   {"category", "Mooring"},
                   {"receipt_type", "receipt"},
                   {"amount_cents", cents}};
    }
    qint64 addVehicle()
    {
        test::taskResult(VehicleRecords::list(service()));
        // Inserted directly into the database; the reading of 0 is the starting point that the
        // header test looks for.
        return db().insert("personal_vehicles", Row{{"type", "Car"}, {"model", "Yaris"}, {"reading", 0.0}});
    }

    // The vehicle must already be in the table, as front() needs a row. The wait uses EXPECT_TRUE
    // because ASSERT_TRUE can't be used in a function that returns a value.
    VehicleServicePage* openVehicle(qint64 vehicleId)
    {
        auto* screen = new VehicleServicePage(
            PersonalVehicle::fromRow(db().query("SELECT * FROM personal_vehicles WHERE id = ?", {vehicleId}).front()),
            QStringLiteral("en"));
        RootNavigator::instance().setRoot(screen);
        EXPECT_TRUE(test::waitUntil([screen] { return !screen->isLoading(); }));
        return screen;
    }

    qint64 m_boatId = 0;
    int m_expenses = 0;
};

// One page under test. The figure gives -1 while the page is gone or has nothing loaded, a value
// that no real count takes.
struct RefreshCase {
    const char* page;
    // Opens the page on the navigator; gives the figure that must follow the records.
    std::function<std::function<qint64()>()> open;
    // A write made elsewhere, through the gateway only.
    std::function<void()> write;
};

} // namespace

TEST_F(RecordsRefreshTest, APageFollowsRecordsChangedElsewhereOnceWithoutPolling)
{
    // Filled in only when the vehicle page opens, which is why both lambdas of that case capture
    // it by reference. It has to outlive the cases.
    qint64 vehicleId = 0;
    const std::vector<RefreshCase> cases{
        {"dashboard",
         [this]() -> std::function<qint64()> {
             auto* screen = new DashboardScreen(m_boatId, QStringLiteral("Aura"), QStringLiteral("en"));
             RootNavigator::instance().setRoot(screen);
             EXPECT_TRUE(
                 test::waitUntil([screen] { return !screen->model().loading() && screen->model().overview(); }));
             // The figure may be asked for after a later case has replaced the page as root;
             // QPointer then reads as null and the figure as -1, instead of reaching into a
             // deleted screen.
             const QPointer<DashboardScreen> page(screen);
             return [page] { return page && page->model().overview() ? page->model().overview()->costs : -1; };
         },
         [this] {
        test::taskResult(BoatFinanceRecords::saveBoatFinanceRow(service(), "boat_finance_expenses", expense(24580)));
         }},
        {"boat finances",
         [this]() -> std::function<qint64()> {
             auto* screen = new BoatFinancesScreen(m_boatId, true, false, std::nullopt);
             RootNavigator::instance().setRoot(screen);
             EXPECT_TRUE(test::waitUntil([screen] { return !screen->loading(); }));
             const QPointer<BoatFinancesScreen> page(screen);
             // The dashboard case has already saved one expense for this boat, so the count here
             // goes from 1 to 2. The loop compares with the earlier figure and not with a fixed
             // number for that reason.
             return [page] { return page && !page->loading() ? qint64(page->data().expenses.size()) : -1; };
         },
         [this] {
        test::taskResult(BoatFinanceRecords::saveBoatFinanceRow(service(), "boat_finance_expenses", expense(24580)));
         }},
        {"vehicle",
         [this, &vehicleId]() -> std::function<qint64()> {
             vehicleId = addVehicle();
             const QPointer<VehicleServicePage> page(openVehicle(vehicleId));
             return [page] { return page ? qint64(page->services().size()) : -1; };
         },
         [&vehicleId] {
        test::taskResult(VehicleRecords::saveService(
            service(), std::nullopt, vehicleId,
            Row{{"service_date", "2026-12-16"}, {"description", "Oil"}, {"reading", 45000.0}, {"cost", 80.0}}));
         }},
        };
    for (const RefreshCase& c : cases) {
        SCOPED_TRACE(c.page);
        const std::function<qint64()> figure = c.open();
        settle();
        const qint64 before = figure();
        c.write();
        settle();
        // The notice only schedules: nothing reads again until the timer source's next turn.
        EXPECT_EQ(figure(), before);
        // Zero milliseconds is enough: the reload is due at once and waits only for the source to
        // be moved.
        time().advance(std::chrono::milliseconds(0));
        // -1 is ruled out because a page in the middle of its reload differs from the old figure
        // too, without having shown the new one.
        EXPECT_TRUE(test::waitUntil([&] { return figure() != before && figure() != -1; })) << "page kept " << before;
    }
}

TEST_F(RecordsRefreshTest, TheVehicleHeaderShowsTheReadingOfTheLatestEntry)
{
    const qint64 vehicleId = addVehicle();
    VehicleServicePage* screen = openVehicle(vehicleId);
    settle();
    // Finds the label on each call, since the reload may have replaced it.
    auto reading = [screen] { return screen->findChild<QLabel*>(QStringLiteral("vehicleParticularsReading"))->text(); };
    EXPECT_TRUE(reading().startsWith(QStringLiteral("Reading: 0"))) << reading().toStdString();
    test::taskResult(VehicleRecords::saveService(
        service(), std::nullopt, vehicleId,
        Row{{"service_date", "2026-12-16"}, {"description", "Oil"}, {"reading", 45000.0}, {"cost", 80.0}}));
    time().advance(std::chrono::milliseconds(0));
    ASSERT_TRUE(test::waitUntil([&] { return screen->services().size() == 1; }));
    settle();
    // Only the first digits are compared, which leaves open how 45000 is grouped.
    EXPECT_TRUE(reading().startsWith(QStringLiteral("Reading: 45"))) << reading().toStdString();
}

TEST_F(RecordsRefreshTest, ManyNoticesInOneTurnGiveOneReloadAndOtherBoatsNone)
{
    // Declared before the watch, as is the counter, so both outlive it: locals are destroyed in
    // reverse order.
    QObject page;
    int reloads = 0;
    // A notice matches a scope when it names one of the scope's tables and the boats agree; no
    // boat on either side stands for all boats. This first scope follows one boat's expenses, the
    // second the names of the whole fleet.
    RecordsWatch watch(
        RecordsScope{nullptr, m_boatId, {QStringLiteral("boat_finance_expenses")}}, [&reloads] { ++reloads; }, &page);
    // The page lists the fleet's names too.
    watch.addScope(RecordsScope{nullptr, std::nullopt, {QStringLiteral("boats")}});
    struct NoticeCase {
        const char* what;
        std::vector<RecordsChanged> notices;
        int reloads;
    };
    const std::vector<NoticeCase> cases{
        {"three writes of the boat in one turn",
         {{{"boat_finance_expenses"}, m_boatId},
          {{"boat_finance_expenses"}, m_boatId},
          {{"boat_finance_expenses"}, m_boatId}},
         1},
        {"an account-wide write of the table", {{{"boat_finance_expenses"}, std::nullopt}}, 1},
        {"another boat", {{{"boat_finance_expenses"}, m_boatId + 1}}, 0},
        {"a table the page does not show", {{{"fuel_log"}, m_boatId}}, 0},
        {"another boat's name", {{{"boats"}, m_boatId + 1}}, 1},
        {"the boat's expense and another boat's name in one turn",
         {{{"boat_finance_expenses"}, m_boatId}, {{"boats"}, m_boatId + 1}},
         1},
        {"another boat's expenses and fuel in one notice", {{{"boat_finance_expenses", "fuel_log"}, m_boatId + 1}}, 0},
    };
    // In the last case the notice matches neither scope: the expenses belong to another boat, and
    // "boats" isn't among its tables. Table and boat have to fit within the same scope.
    for (const NoticeCase& c : cases) {
        reloads = 0;
        for (const RecordsChanged& notice : c.notices)
            RecordsNotifier::instance().announce(notice);
        // Announcing must not reload by itself, otherwise three writes in one turn would cost
        // three reloads.
        EXPECT_EQ(reloads, 0) << c.what;
        time().advance(std::chrono::milliseconds(0));
        EXPECT_EQ(reloads, c.reloads) << c.what;
        // Nothing may stay scheduled, or it would count towards the next case.
        EXPECT_FALSE(watch.pending()) << c.what;
    }
}

// Goes the whole way through the widgets: quick add on the dashboard, the expense dialog, the
// finances page after saving, then back. The dashboard stays alive under the other pages, so the
// same screen pointer is used at the end.
TEST_F(RecordsRefreshTest, TheQuickAddExpenseShowsInTheDashboardOnReturn)
{
    auto* screen = new DashboardScreen(m_boatId, QStringLiteral("Aura"), QStringLiteral("en"));
    RootNavigator::instance().setRoot(screen);
    ASSERT_TRUE(test::waitUntil([screen] { return !screen->model().loading() && screen->model().overview(); }));
    settle();
    const qint64 before = screen->model().overview()->costs;
    screen->findChild<QAbstractButton*>(QStringLiteral("quickAddButton"))->click();
    settle();
    screen->findChild<QAbstractButton*>(QStringLiteral("quickAdd_newBoatExpense"))->click();
    QWidget* dialog = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        // Moved on each poll, so that work scheduled on the timer source on the way to the dialog
        // gets its turn; waiting on events alone could leave it pending.
        time().advance(std::chrono::milliseconds(0));
        dialog = RootNavigator::instance().findChild<QWidget*>(QStringLiteral("boatExpenseDialog"));
        return dialog && dialog->isVisible();
    }));
    settle();
    auto* category = dialog->findChild<QComboBox*>(QStringLiteral("expenseCategory"));
    category->setCurrentIndex(0);
    // QComboBox emits activated() only for a choice made by the user, not for setCurrentIndex(),
    // so the test sends it for any handler that listens to it.
    emit category->activated(0);
    dialog->findChild<QLineEdit*>(QStringLiteral("expenseTitleField"))->insert(QStringLiteral("Mooring"));
    dialog->findChild<QLineEdit*>(QStringLiteral("expenseAmountField"))->insert(QStringLiteral("245.80"));
    dialog->findChild<QPushButton*>(QStringLiteral("saveExpenseButton"))->click();
    auto* finances = qobject_cast<BoatFinancesScreen*>(RootNavigator::instance().currentPage());
    ASSERT_TRUE(test::waitUntil([&] {
        time().advance(std::chrono::milliseconds(0));
        // Read again on each poll, because the current page changes only once the save has gone
        // through. The single expense shows that it was saved exactly once.
        finances = qobject_cast<BoatFinancesScreen*>(RootNavigator::instance().currentPage());
        return finances && !finances->loading() && finances->data().expenses.size() == 1;
    }));
    RootNavigator::instance().pop();
    settle();
    time().advance(std::chrono::milliseconds(0));
    ASSERT_TRUE(test::waitUntil([&] { return !screen->model().loading() && screen->model().overview(); }));
    // The typed 245.80 has to arrive as 24580 cents on top of the earlier costs.
    EXPECT_EQ(screen->model().overview()->costs, before + 24580);
}
