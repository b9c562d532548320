/*
 * Drives the boat dashboard through its real widgets: a test seeds rows in the fixture's database,
 * opens a DashboardScreen, finds children by object name, clicks them, then checks the widgets,
 * the model and the navigator. The navigator, clock, signed-in user and dialogs are process-wide
 * singletons, so what a test does to them is visible to the screen without being passed in. Loads
 * are asynchronous and replaced widgets are deleted later, so waiting for the model and running
 * the deferred deletes must come before any lookup. The last test checks a painter path alone,
 * with no screen.
 */
#include "app/boats/document_records.h"
#include "app/boats/documents_setup_screen.h"
#include "app/shell/app_routes.h"
#include "app/boats/boat_database_scope.h"
#include "app/core/clock.h"
#include "app/account/current_user.h"
#include "app/core/language_controller.h"
#include "app/dashboard/dashboard_counters.h"
#include "app/dashboard/dashboard_drawings.h"
#include "app/dashboard/dashboard_model.h"
#include "app/dashboard/dashboard_screen.h"
#include "app/dashboard/financial_overview_card.h"
#include "app/store/database.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/quick_add_table.h"
#include "app/ui/section_table.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/dashboard/dashboard_fixture.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/debug_capture.h"
#include "tests/support/qt_printers.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace pelorin;
using pelorin::test::taskResult;

namespace {

class DashboardScreenTest : public test::DashboardFixture {
protected:
    // The base set-up runs first; the size gives the pages real geometry, which the bell test
    // reads when it compares button positions.
    void SetUp() override
    {
        DashboardFixture::SetUp();
        RootNavigator::instance().resize(900, 1000);
    }

    // The offset is signed and counted from the app clock, the same source the renewal test uses:
    // -3 gives a document that expired three days ago, 5 one that expires within the starting
    // window, 45 one beyond it.
    void addDocument(const QString& key, int daysFromToday)
    {
        const QDate today = Clock::instance().now().date();
        test::addRow(db(), QStringLiteral("document_records"),
                     Row{{"boat_id", m_boatId},
                         {"document_key", key},
                         {"category_id", "documents"},
                         {"expiry_date", today.addDays(daysFromToday).toString(Qt::ISODate)},
                         {"no_expiry", 0},
                         {"enabled", 1}});
    }

    // The dashboard as the root page, after its first load.
    DashboardScreen* open(qint64 boatId = 0)
    {
        // Zero stands for the fixture's own boat. The name passed is "Aura" whichever boat is
        // chosen, so a different name on a later page must have come from somewhere other than
        // this call.
        auto* screen = new DashboardScreen(boatId ? boatId : m_boatId, QStringLiteral("Aura"), QStringLiteral("en"));
        RootNavigator::instance().setRoot(screen);
        RootNavigator::instance().show();
        settle(screen);
        return screen;
    }
    // A time-out is recorded as a failure but does not stop the test. Widgets queued with
    // deleteLater stay in the object tree until the deletes run, so findChild could still return a
    // row or card that has already been replaced.
    static void settle(DashboardScreen* screen)
    {
        EXPECT_TRUE(test::waitUntil([&] { return !screen->model().loading(); }));
        test::runDeferredDeletes();
    }
    // Matches both type and name, and gives null when either differs, which is what the absence
    // checks rely on. The default finds buttons; a label or plain container needs its type spelled
    // out, or it looks absent even when it is there.
    template <typename T = QAbstractButton> static T* child(QWidget* screen, const QString& name)
    {
        return screen->findChild<T*>(name);
    }
    // The assertion leaves this helper, not the calling test, so a missing button is reported and
    // the test carries on. The deletes run afterwards because a click may rebuild the part of the
    // screen that the next lookup searches.
    static void click(QWidget* screen, const QString& name)
    {
        auto* button = child(screen, name);
        ASSERT_TRUE(button) << name.toStdString();
        button->click();
        test::runDeferredDeletes();
    }
    // Counts attentionRow0, attentionRow1 and so on up to the first missing number, so a closed or
    // empty list gives 0 and a gap in the numbering would cut the count short.
    static int rows(QWidget* screen)
    {
        int count = 0;
        while (child(screen, QStringLiteral("attentionRow%1").arg(count)))
            ++count;
        return count;
    }
};

} // namespace

TEST_F(DashboardScreenTest, ACounterOpensAndClosesItsAttentionList)
{
    addDocument(QStringLiteral("insurance"), 5);
    DashboardScreen* screen = open();
    for (const char* key : {"expired", "expiring", "shortage", "service"})
        EXPECT_TRUE(child(screen, QStringLiteral("counter_") + QLatin1String(key))) << key;
    // No list is shown until a counter is chosen.
    EXPECT_FALSE(child<QWidget>(screen, QStringLiteral("attentionList")));

    click(screen, QStringLiteral("counter_expiring"));
    ASSERT_TRUE(child<QLabel>(screen, QStringLiteral("attentionHeading")));
    EXPECT_TRUE(child<QLabel>(screen, QStringLiteral("attentionHeading"))->text().endsWith(QStringLiteral(" (1)")));
    EXPECT_EQ(rows(screen), 1);
    EXPECT_EQ(child(screen, QStringLiteral("attentionRow0"))->toolTip(), "Insurance Policy");

    // Choosing another counter switches the list instead of closing it. Nothing has expired here,
    // so the empty text appears; the second click on the same counter is what closes the list.
    click(screen, QStringLiteral("counter_expired"));
    EXPECT_TRUE(child<QLabel>(screen, QStringLiteral("attentionEmpty")));
    click(screen, QStringLiteral("counter_expired"));
    EXPECT_FALSE(child<QWidget>(screen, QStringLiteral("attentionList")));
}

TEST_F(DashboardScreenTest, TheListShowsFiveUntilViewAll)
{
    const char* keys[] = {"insurance", "registration", "license", "vhf_license", "stability", "safety_cert", "tax"};
    for (const char* key : keys)
        addDocument(QLatin1String(key), -3);
    DashboardScreen* screen = open();
    click(screen, QStringLiteral("counter_expired"));
    // The expected total is read from the model, so the test does not depend on how many of the
    // seeded keys yield an item. It must exceed 5, otherwise there would be nothing for the button
    // to reveal.
    const int matching = screen->model().visibleItems().size();
    ASSERT_GT(matching, 5);
    EXPECT_EQ(rows(screen), 5);
    EXPECT_EQ(child(screen, QStringLiteral("viewAllButton"))->text(), QStringLiteral("View all (%1)").arg(matching));
    click(screen, QStringLiteral("viewAllButton"));
    EXPECT_EQ(rows(screen), matching);
    EXPECT_EQ(child(screen, QStringLiteral("viewAllButton"))->text(), "Show less");
    click(screen, QStringLiteral("viewAllButton"));
    EXPECT_EQ(rows(screen), 5);
}

TEST_F(DashboardScreenTest, TheExpiryWindowReloadsWithTheChosenDays)
{
    // 45 days lies outside the starting window and inside the 60-day one, so the count must go
    // from 0 to 1 when the window changes.
    addDocument(QStringLiteral("insurance"), 45);
    DashboardScreen* screen = open();
    EXPECT_EQ(screen->model().summary().expiring, 0);

    // The answer is queued before the dialog is requested. Index 1 is the 60-day choice, while the
    // recorded request shows index 0 as the one preselected at that moment.
    Dialogs::answerNextChoiceForTesting(1);
    taskResult(screen->chooseExpiryWindow());
    test::runDeferredDeletes();
    EXPECT_EQ(Dialogs::requestsForTesting().constLast().selected, std::optional<int>(0));
    EXPECT_EQ(screen->model().expiryWindowDays(), 60);
    EXPECT_EQ(screen->model().summary().expiring, 1);

    // No value stands for a dialog closed without a choice: the window stays at 60 days, and the
    // preselected index is now 1, which shows that the earlier choice was kept.
    Dialogs::answerNextChoiceForTesting(std::nullopt);
    taskResult(screen->chooseExpiryWindow());
    EXPECT_EQ(Dialogs::requestsForTesting().constLast().selected, std::optional<int>(1));
    EXPECT_EQ(screen->model().expiryWindowDays(), 60);
}

TEST_F(DashboardScreenTest, AFailedLoadShowsTheCardAndTryAgainRecovers)
{
    DashboardScreen* screen = open();
    // Both values are copied before signing out, since they are needed to sign the same user in
    // again.
    const QString uid = CurrentUser::instance().uid();
    const QString email = CurrentUser::instance().email();
    // Without a signed-in user the reload fails, and the error card then takes the place of the
    // counters.
    CurrentUser::instance().setSignedOut();
    taskResult(screen->reload());
    test::runDeferredDeletes();
    ASSERT_TRUE(child<QLabel>(screen, QStringLiteral("loadErrorText")));
    EXPECT_EQ(child<QLabel>(screen, QStringLiteral("loadErrorText"))->text(),
              "Could not load the dashboard. Please try again.");
    EXPECT_FALSE(child(screen, QStringLiteral("counter_expired")));

    CurrentUser::instance().setSignedIn(uid, email);
    click(screen, QStringLiteral("tryAgainButton"));
    // loading() is already false after the failed load, so waiting for that alone could end before
    // the retry has done anything; the error must be cleared too.
    ASSERT_TRUE(test::waitUntil([&] { return !screen->model().loadError() && !screen->model().loading(); }));
    test::runDeferredDeletes();
    EXPECT_FALSE(child<QWidget>(screen, QStringLiteral("loadErrorCard")));
    EXPECT_TRUE(child(screen, QStringLiteral("counter_expired")));
}

TEST_F(DashboardScreenTest, TheBoatSelectorReplacesTheDashboard)
{
    DashboardScreen* single = open();
    EXPECT_FALSE(child<QWidget>(single, QStringLiteral("boatSelector")));

    // The second boat is added after the first screen has loaded, so a fresh screen is opened to
    // pick it up. With one boat there is no selector at all.
    const qint64 second = test::addDashboardBoat(db(), QStringLiteral("boat-b"));
    DashboardScreen* screen = open();
    ASSERT_TRUE(child(screen, QStringLiteral("boatSelectorHeader")));
    // The cards exist only once the header has been expanded.
    EXPECT_FALSE(child(screen, QStringLiteral("boatCard_%1").arg(second)));
    click(screen, QStringLiteral("boatSelectorHeader"));
    EXPECT_TRUE(screen->boatSelectorExpanded());

    // Choosing the boat already shown keeps the same page, and the cards stay available for the
    // next click.
    click(screen, QStringLiteral("boatCard_%1").arg(m_boatId));
    EXPECT_EQ(RootNavigator::instance().currentPage(), screen);

    // Another boat gets a new screen in place of the root rather than on top of it, hence the
    // depth of 1. Its name comes from the boat's own record, and its selector starts closed.
    click(screen, QStringLiteral("boatCard_%1").arg(second));
    auto* next = qobject_cast<DashboardScreen*>(RootNavigator::instance().currentPage());
    ASSERT_TRUE(next);
    EXPECT_NE(next, screen);
    EXPECT_EQ(next->boatId(), second);
    EXPECT_EQ(next->boatName(), "Boat boat-b");
    EXPECT_EQ(RootNavigator::instance().depth(), 1);
    settle(next);
    EXPECT_FALSE(next->boatSelectorExpanded());
}

TEST_F(DashboardScreenTest, ADocumentItemOpensItsDocumentAndItsRenewalThereShowsOnReturn)
{
    addDocument(QStringLiteral("insurance"), -1);
    addDocument(QStringLiteral("registration"), -2);
    DashboardScreen* screen = open();
    click(screen, QStringLiteral("counter_expired"));
    ASSERT_EQ(rows(screen), 2);
    // Latches to true once the documents page has been current, because a further page may open
    // over it before the wait next looks.
    bool documentsOpened = false;
    // The connection ends with this object. It is declared after the flag and so destroyed before
    // it, which keeps the lambda from writing to a variable that is gone.
    QObject receiver;
    QObject::connect(&RootNavigator::instance(), &RootNavigator::currentPageChanged, &receiver, [&](QWidget* page) {
        documentsOpened = documentsOpened || qobject_cast<DocumentsSetupScreen*>(page);
    });
    click(screen, QStringLiteral("attentionRow0"));
    ASSERT_TRUE(test::waitUntil([&] { return documentsOpened; }));
    // Renewed on the page opened there: the write is announced, the dashboard follows it under
    // the pages on top, and leaving them reads nothing more.
    taskResult(DocumentRecords::saveDocumentRecord(
        service(),
        Row{{"boat_id", m_boatId},
            {"document_key", "insurance"},
            {"expiry_date", Clock::instance().now().date().addYears(1).toString(Qt::ISODate)}}));
    // Due timers are fired on every poll so that a refresh scheduled by the write can run. Of the
    // two expired documents one now ends a year ahead, leaving 1.
    ASSERT_TRUE(test::waitUntil([&] {
        test::fireDueTimers();
        return screen->model().summary().expired == 1 && !screen->model().loading();
    }));
    // Taken before the pages are popped: an unchanged number afterwards proves that returning
    // started no further load.
    const int generation = screen->model().loadGeneration();
    RootNavigator::instance().popUntilRoot();
    test::fireDueTimers();
    settle(screen);
    EXPECT_EQ(screen->model().loadGeneration(), generation);
    // The filter survives the reload.
    EXPECT_EQ(rows(screen), 1);
}

TEST_F(DashboardScreenTest, TheSideMenuOffersTheDocumentCategoriesItMayRead)
{
    DashboardScreen* screen = open();
    EXPECT_FALSE(screen->sideMenuOpen());
    click(screen, QStringLiteral("menuButton"));
    EXPECT_TRUE(screen->sideMenuOpen());
    for (const char* category : {"documents", "life_saving", "flares", "fire", "vhf", "epirb"})
        EXPECT_TRUE(child(screen, QStringLiteral("tile_") + QLatin1String(category))) << category;
    click(screen, QStringLiteral("closeMenuButton"));
    EXPECT_FALSE(screen->sideMenuOpen());

    // The host carries the boat's scope and owns the screen below it, so both go when the test
    // ends.
    QWidget host;
    // The scope is placed before the screen is built under it. This member is not the owner and
    // may read maintenance alone, so the service counter stays while the expired counter and the
    // boat management group are left out.
    BoatDatabaseScope::place(
        &host, test::scopeFields(test::boatRecord(R"({"owner":false,"permissions":{"maintenance.read":true}})")));
    auto* member = new DashboardScreen(m_boatId, QStringLiteral("Aura"), QStringLiteral("en"), &host);
    settle(member);
    EXPECT_FALSE(child<QWidget>(member, QStringLiteral("group_boatManagement")));
    EXPECT_FALSE(child(member, QStringLiteral("counter_expired")));
    EXPECT_TRUE(child(member, QStringLiteral("counter_service")));
}

TEST_F(DashboardScreenTest, TheRouteAndColumnsFollowTheArguments)
{
    const QVariantMap arguments{{QStringLiteral("boatId"), m_boatId},
                                {QStringLiteral("boatName"), QStringLiteral("Aura")},
                                {QStringLiteral("language"), QStringLiteral("el")}};
    // The page is never handed to the navigator, so the test owns it and frees it here.
    std::unique_ptr<QWidget> page(DashboardScreen::fromRoute(arguments));
    auto* screen = qobject_cast<DashboardScreen*>(page.get());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->boatId(), m_boatId);
    EXPECT_EQ(screen->boatName(), "Aura");
    // The grid changes from one column to two exactly at a width of 280.
    EXPECT_EQ(DashboardCounterGrid::columns(279), 1);
    EXPECT_EQ(DashboardCounterGrid::columns(280), 2);
}

TEST_F(DashboardScreenTest, TheOverviewCardOpensOnePanelAtATimeAndChangesYear)
{
    const QDate today = Clock::instance().now().date();
    test::addRow(db(), QStringLiteral("boat_finance_expenses"),
                 Row{{"boat_id", m_boatId},
                     {"expense_date", today.toString(Qt::ISODate)},
                     {"title", "Diesel"},
                     {"category", ""},
                     {"amount_cents", 4200}});
    DashboardScreen* screen = open();
    // The overview has a loading state of its own, which settle() does not wait for, so the test
    // waits for the label itself. 4200 cents are shown as "42 €".
    ASSERT_TRUE(test::waitUntil([&] { return screen->findChild<QLabel*>(QStringLiteral("overviewCosts")); }));
    EXPECT_EQ(child<QLabel>(screen, QStringLiteral("overviewCosts"))->text(), "42 €");

    // Emits the ring's signal directly, so no mouse position inside the drawn ring has to be
    // worked out.
    const auto tapRing = [&](const QString& name) {
        auto* ring = child<OverviewRingChart>(screen, name);
        ASSERT_TRUE(ring) << name.toStdString();
        emit ring->clicked();
        test::runDeferredDeletes();
    };
    tapRing(QStringLiteral("expensesRing"));
    EXPECT_EQ(screen->overviewPanel(), "expenses");
    ASSERT_TRUE(child<QWidget>(screen, QStringLiteral("overviewPanel_expenses")));
    // The one expense makes up the whole total, so its share is 100%.
    EXPECT_EQ(child<QLabel>(screen, QStringLiteral("legendShare"))->text(), "100%");
    // Opening the income panel closes the expenses panel; tapping the same ring again leaves no
    // panel open.
    tapRing(QStringLiteral("incomeRing"));
    EXPECT_FALSE(child<QWidget>(screen, QStringLiteral("overviewPanel_expenses")));
    EXPECT_TRUE(child<QWidget>(screen, QStringLiteral("overviewPanel_income")));
    tapRing(QStringLiteral("incomeRing"));
    EXPECT_FALSE(screen->overviewPanel());

    tapRing(QStringLiteral("expensesRing"));
    auto* menu = child<QMenu>(screen, QStringLiteral("overviewYearMenu"));
    ASSERT_TRUE(menu);
    QAction* sameYear = nullptr;
    QAction* lastYear = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == QString::number(today.year()))
            sameYear = action;
        if (action->text() == QString::number(today.year() - 1))
            lastYear = action;
    }
    ASSERT_TRUE(sameYear && lastYear);
    EXPECT_TRUE(sameYear->isChecked());
    // Picking the year already checked changes nothing, so the open panel survives. Picking a
    // different year closes it and loads that year's figures.
    sameYear->trigger();
    EXPECT_EQ(screen->overviewPanel(), "expenses");
    lastYear->trigger();
    EXPECT_FALSE(screen->overviewPanel());
    EXPECT_EQ(screen->model().overviewYear(), today.year() - 1);
    // Waits for a result as well as for the end of loading, since the lines below dereference the
    // overview. The expense is dated this year, so last year's costs are 0.
    ASSERT_TRUE(test::waitUntil([&] { return screen->model().overview() && !screen->model().overviewLoading(); }));
    EXPECT_EQ(screen->model().overview()->year, today.year() - 1);
    EXPECT_EQ(screen->model().overview()->costs, 0);
}

TEST_F(DashboardScreenTest, InsideASharedBoatTheMenuLeadsHomeAndAPreviewHasNoActions)
{
    DashboardScreen* own = open();
    EXPECT_TRUE(child(own, QStringLiteral("accountMenuButton")));
    EXPECT_FALSE(child(own, QStringLiteral("returnHomeButton")));
    // The bell is the first action.
    QWidget* bell = child(own, QStringLiteral("notificationCenterButton"));
    ASSERT_TRUE(bell);
    // Both positions are mapped to the screen because the buttons may have different parents,
    // whose local coordinates could not be compared.
    EXPECT_LT(bell->mapTo(own, QPoint()).x(),
              child(own, QStringLiteral("accountMenuButton"))->mapTo(own, QPoint()).x());

    struct Case {
        const char* record;
        bool actions;
    };
    // A preview is recognised by its member id even though the record says owner. The account and
    // bell buttons disappear there, while the documents tile shows in both cases because both
    // records grant documents.read.
    for (const Case& c :
         {Case{R"({"owner":false,"previewMemberId":null,"permissions":{"documents.read":true}})", true},
          Case{R"({"owner":true,"previewMemberId":"member-1","permissions":{"documents.read":true}})", false}}) {
        auto* host = new QWidget;
        BoatDatabaseScope::place(host, test::scopeFields(test::boatRecord(c.record)));
        auto* shared = new DashboardScreen(m_boatId, QStringLiteral("Aura"), QStringLiteral("en"), host);
        RootNavigator::instance().push(host);
        settle(shared);
        EXPECT_EQ(child(shared, QStringLiteral("accountMenuButton")) != nullptr, c.actions) << c.record;
        EXPECT_EQ(child(shared, QStringLiteral("notificationCenterButton")) != nullptr, c.actions) << c.record;
        EXPECT_TRUE(child(shared, QStringLiteral("tile_documents"))) << c.record;
        shared->setSideMenuOpen(true);
        // Returning home must land on the dashboard opened at the start, not on a new one. The
        // deferred deletes then run before the next case pushes its own host.
        click(shared, QStringLiteral("returnHomeButton"));
        EXPECT_EQ(RootNavigator::instance().currentPage(), own) << c.record;
        test::runDeferredDeletes();
    }
}

TEST_F(DashboardScreenTest, ADamagedPermissionMapGrantsNothingInsteadOfBreakingTheBuild)
{
    open();
    // Capturing starts before the damaged record is put to use, so the warning is caught whenever
    // it is written.
    test::DebugCapture capture;
    auto* host = new QWidget;
    // The permissions are a string where a map is expected. That grants nothing, not even for the
    // word "all", yet the screen still builds and keeps its way home.
    BoatDatabaseScope::place(host, test::scopeFields(test::boatRecord(R"({"owner":false,"permissions":"all"})")));
    auto* shared = new DashboardScreen(m_boatId, QStringLiteral("Aura"), QStringLiteral("en"), host);
    RootNavigator::instance().push(host);
    settle(shared);
    EXPECT_FALSE(child(shared, QStringLiteral("tile_documents")));
    shared->setSideMenuOpen(true);
    EXPECT_TRUE(child(shared, QStringLiteral("returnHomeButton")));

    // A second kind of screen under the same host reads the same scope, and it must likewise offer
    // no category cards.
    auto* documents = new DocumentsSetupScreen(QStringLiteral("en"), m_boatId, QStringLiteral("Aura"), std::nullopt,
                                               std::nullopt, host);
    QCoreApplication::processEvents();
    EXPECT_TRUE(documents->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^categoryCard_"))).isEmpty());
    EXPECT_TRUE(capture.contains(QStringLiteral("Invalid shared boat permissions.")));
}

TEST(DashboardDrawings, TheToolbarOutlineWavesAlongTheBottom)
{
    // The bar spans x 10 to 410 and y 20 to 100. Near the right edge the outline ends between 85%
    // and 87% of the height: y 88 is inside, y 89.6 outside. The top stays flush at 20, and the
    // wave never reaches the bottom at 100.
    const QRectF bar(10, 20, 400, 80);
    const QPainterPath path = dashboard_drawings::wavyToolbarPath(bar);
    EXPECT_TRUE(path.contains(QPointF(210, 30)));
    EXPECT_FALSE(path.contains(QPointF(409, 99)));
    EXPECT_TRUE(path.contains(QPointF(409, 20 + 0.85 * 80)));
    EXPECT_FALSE(path.contains(QPointF(409, 20 + 0.87 * 80)));
    EXPECT_NEAR(path.boundingRect().top(), 20, 1e-9);
    EXPECT_LT(path.boundingRect().bottom(), 100);
}
