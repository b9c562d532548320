/*
 * Opens one boat's dashboard, writes records from outside it, and checks how often it reads again
 * and what the reader sees meanwhile. The fixture adds two boats, the one on screen and another
 * whose records should mostly leave it alone, and its save helpers go through the same record
 * classes as the program's pages. The model's load generation is the measure: a test notes it,
 * writes, waits or settles, and compares. The first load has to be over before that number is
 * noted, or its own reading would be counted as an effect of the write.
 */
#include "app/boat_finances/boat_finance_records.h"
#include "app/boats/boat_records.h"
#include "app/boats/document_records.h"
#include "app/core/clock.h"
#include "app/core/language_controller.h"
#include "app/dashboard/dashboard_model.h"
#include "app/dashboard/dashboard_screen.h"
#include "app/maintenance/maintenance_task_records.h"
#include "app/personal_finances/personal_finance_records.h"
#include "app/shell/app_routes.h"
#include "app/store/database.h"
#include "app/ui/quick_add_table.h"
#include "app/ui/root_navigator.h"
#include "app/ui/section_table.h"
#include "app/ui/theme_controller.h"
#include "tests/app/dashboard/dashboard_boats.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <functional>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// One boat's dashboard left open at 1280x720 while other pages write through the gateway.
class DashboardFollowsRecordsTest : public test::ScreenTest<test::FinanceTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The dashboard shows boat-f. boat-g is there for writes that carry another boat's id, and
        // it is the boat renamed for the selector.
        m_boatId = test::addDashboardBoat(db(), QStringLiteral("boat-f"));
        m_otherBoatId = test::addDashboardBoat(db(), QStringLiteral("boat-g"));
        registerAppRoutes();
        RootNavigator::instance().show();
    }
    void TearDown() override
    {
        // Screens go first, while the section and quick-add tables and the database they work with
        // are still in place.
        closeScreens();
        SectionTable::resetForTesting();
        QuickAddTable::resetForTesting();
        ScreenTest::TearDown();
    }

    // Saves through the record class and waits for the result, so the row is stored when this
    // returns. The expiry is three days before the clock's own day: with the clock on 10 June it
    // is 7 June, already expired. Callers pass a different key for each document, which is why
    // eight saves show as eight rows.
    void saveExpiredDocument(qint64 boatId, const QString& key)
    {
        const QDate today = Clock::instance().now().date();
        test::taskResult(
            DocumentRecords::saveDocumentRecord(service(),
                                                Row{{"boat_id", boatId},
                                                    {"document_key", key},
                                                    {"category_id", "documents"},
                                                    {"expiry_date", today.addDays(-3).toString(Qt::ISODate)},
                                                    {"no_expiry", 0},
                                                    {"enabled", 1},
                                                    {"updated_at", "2026-01-01T00:00:00.000Z"}}));
    }
    // The counter goes up before it is used, so the first expense is expense-1 and the next
    // expense-2, and no two share a uuid within a test. The amount is in cents: 24580 stands for
    // 245.80.
    void saveExpense(qint64 boatId, qint64 cents)
    {
        test::taskResult(BoatFinanceRecords::saveBoatFinanceRow(
            service(), QStringLiteral("boat_finance_expenses"),
            Row{{"uuid", QStringLiteral("expense-%1").arg(++m_expenses)},
                {"boat_id", boatId},
                {"expense_date", Clock::instance().now().date().toString(Qt::ISODate)},
                {"title", "Mooring"},
                {"category", "Mooring"},
                {"receipt_type", "receipt"},
                {"amount_cents", cents}}));
    }
    // Finds the body anew at each call rather than keeping a pointer, so the answer still holds if
    // a reload builds the body again. Null when there is no body.
    static QScrollBar* scrollBar(DashboardScreen* screen)
    {
        auto* body = screen->findChild<QScrollArea*>(QStringLiteral("dashboardBody"));
        return body ? body->verticalScrollBar() : nullptr;
    }
    // Counts by name from attentionRow0 upwards and stops at the first number not found, so the
    // rows must be numbered without a gap. With rows 0 to 7 the search for attentionRow8 fails and
    // the count is 8.
    static int attentionRows(DashboardScreen* screen)
    {
        int count = 0;
        while (screen->findChild<QAbstractButton*>(QStringLiteral("attentionRow%1").arg(count)))
            ++count;
        return count;
    }

    qint64 m_boatId = 0;
    qint64 m_otherBoatId = 0;
    int m_expenses = 0;
};

// A write that should cause no reading, with the words that name it in a failure message.
struct QuietCase {
    const char* what;
    std::function<void()> write;
};

} // namespace

TEST_F(DashboardFollowsRecordsTest, TheFirstLoadReadsOnceAndAWriteElsewhereShowsWhereTheReaderWas)
{
    for (int i = 0; i < 8; ++i)
        saveExpiredDocument(m_boatId, QStringLiteral("expired_%1").arg(i));
    auto* screen = new DashboardScreen(m_boatId, QStringLiteral("Aura"), QStringLiteral("en"));
    RootNavigator::instance().setRoot(screen);
    ASSERT_TRUE(test::waitUntil([&] {
        settle();
        return !screen->model().loading() && screen->model().overview();
    }));
    settle();
    // The boat's first dashboard wrote its default tasks, and that write read nothing again.
    EXPECT_GT(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM maintenance_tasks WHERE boat_id = ?"), {m_boatId}).toInt(), 0);
    // The generation counts loads, so 1 means that the opening load was the sole one.
    EXPECT_EQ(screen->model().loadGeneration(), 1);

    // The reader opens the expired list in full and scrolls down it.
    screen->findChild<QAbstractButton*>(QStringLiteral("counter_expired"))->click();
    settle();
    screen->findChild<QAbstractButton*>(QStringLiteral("viewAllButton"))->click();
    settle();
    ASSERT_EQ(attentionRows(screen), 8);
    QScrollBar* bar = scrollBar(screen);
    // Without some room to scroll, a kept place could not be told from a lost one. A range of over
    // 100 leaves the place set next at more than 60.
    ASSERT_TRUE(bar && bar->maximum() > 100);
    // Forty short of the end, so that neither a jump to the top nor one to the end passes for
    // staying put.
    bar->setValue(bar->maximum() - 40);
    const int place = bar->value();

    bool showedLoading = false;
    QObject receiver;
    // The flag keeps what a check at the end would miss: a loading state that came and went. The
    // receiver is declared after the flag, so it is destroyed first and ends the connection before
    // the flag is gone.
    QObject::connect(&screen->model(), &DashboardModel::changed, &receiver,
                     [&] { showedLoading = showedLoading || screen->model().loading(); });

    // Another page saves an expired document of this boat and an expense.
    saveExpiredDocument(m_boatId, QStringLiteral("expired_new"));
    saveExpense(m_boatId, 24580);
    QCoreApplication::processEvents();
    // The notices only schedule: nothing is read before the timer source's next turn.
    EXPECT_EQ(screen->model().loadGeneration(), 1);
    // Waits for both writes to show: 8 documents plus the new one make 9, and the costs equal the
    // one expense.
    ASSERT_TRUE(test::waitUntil([&] {
        settle();
        return screen->model().summary().expired == 9 && screen->model().overview()
            && screen->model().overview()->costs == 24580;
    }));
    settle();
    EXPECT_EQ(screen->model().loadGeneration(), 2) << "two writes in one turn read once";
    EXPECT_FALSE(showedLoading) << "the figures gave way to the loading state";
    EXPECT_EQ(screen->model().attentionFilter(), std::optional<QString>(QStringLiteral("expired")));
    EXPECT_TRUE(screen->model().showAllAttention());
    EXPECT_EQ(attentionRows(screen), 9);
    ASSERT_TRUE(scrollBar(screen));
    EXPECT_EQ(scrollBar(screen)->value(), place);
    test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("dashboard_followed_en_light"));
    test::switchTheme(ThemeMode::Dark);
    settle();
    test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("dashboard_followed_en_dark"));
    // Light is put back so that the remaining steps run in the theme the test began with.
    test::switchTheme(ThemeMode::Light);
    settle();

    // What the dashboard does not show, or shows of another boat only, reads nothing again.
    const std::vector<QuietCase> quiet{
        {"another boat's document", [&] { saveExpiredDocument(m_otherBoatId, QStringLiteral("other_doc")); }},
        {"another boat's expense", [&] { saveExpense(m_otherBoatId, 1000); }},
        {"a personal expense",
         [] {
        test::taskResult(PersonalFinanceRecords::insert(
            service(),
            {QStringLiteral("2026-06-10"), QStringLiteral("expense"), QStringLiteral("Groceries"), 700, QString()}));
         }},
        };
    // The generation is noted afresh for each case, so one case that reads again does not make the
    // next ones fail too.
    for (const QuietCase& c : quiet) {
        SCOPED_TRACE(c.what);
        const int generation = screen->model().loadGeneration();
        c.write();
        settle();
        EXPECT_EQ(screen->model().loadGeneration(), generation);
    }

    // The selector lists the fleet: another boat renamed is read again, and shown.
    const std::optional<Boat> other = test::taskResult(BoatRecords::getBoat(service(), m_otherBoatId));
    ASSERT_TRUE(other);
    // The fields are copied from the stored boat and one is changed, so the update writes the
    // others back as they were.
    BoatFields renamed = other->fields();
    renamed.name = QStringLiteral("Meltemi");
    const int generation = screen->model().loadGeneration();
    test::taskResult(BoatRecords::updateBoat(service(), Boat(renamed)));
    // An exact step of one: the rename should lead to one more load, and the wait also lasts until
    // that load is over.
    ASSERT_TRUE(test::waitUntil([&] {
        settle();
        return screen->model().loadGeneration() == generation + 1 && !screen->model().loading();
    }));
    const std::vector<Boat>& boats = screen->model().boats();
    EXPECT_TRUE(std::any_of(boats.begin(), boats.end(),
                            [](const Boat& boat) { return boat.name() == QStringLiteral("Meltemi"); }));
}

// Covers the two ways the dashboard could be out of step: missing a write that is a preference
// rather than a record, and reading again just because a page above it closed.
TEST_F(DashboardFollowsRecordsTest, ASoloOutingStartedElsewhereIsReadAgainAndAPageClosingReadsNothing)
{
    auto* screen = new DashboardScreen(m_boatId, QStringLiteral("Aura"), QStringLiteral("en"));
    RootNavigator::instance().setRoot(screen);
    ASSERT_TRUE(test::waitUntil([&] {
        settle();
        return !screen->model().loading() && screen->model().overview();
    }));
    settle();
    const int generation = screen->model().loadGeneration();

    // A page opened on top and closed without writing leaves the figures as they were read.
    QCoro::Task<QVariant> covered = RootNavigator::instance().push(new QWidget);
    settle();
    RootNavigator::instance().pop();
    settle();
    EXPECT_EQ(screen->model().loadGeneration(), generation);

    // The crew checklist starts a solo outing: a preference, announced for the boat.
    test::taskResult(MaintenanceTaskRecords::setSoloOuting(service(), m_boatId, 2));
    ASSERT_TRUE(test::waitUntil([&] {
        settle();
        return screen->model().loadGeneration() == generation + 1 && !screen->model().loading();
    }));
    // Another boat's outing is none of this dashboard's business.
    test::taskResult(MaintenanceTaskRecords::setSoloOuting(service(), m_otherBoatId, 2));
    settle();
    // Still one above the starting number: the other boat's outing added nothing to the load of
    // this boat's own.
    EXPECT_EQ(screen->model().loadGeneration(), generation + 1);
}
