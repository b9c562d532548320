/*
 * Runs the dashboard's model without its screen, on a boat with one document about to expire and
 * one expense. A plain QObject takes the screen's place; when it sits under a host that carries a
 * boat scope, the model works with a member's permissions instead of the owner's. The tests await
 * loadDashboard() and then read the counters, the items, the overview and the error.
 */
#include "app/boats/boat_database_scope.h"
#include "app/core/clock.h"
#include "app/account/current_user.h"
#include "app/dashboard/dashboard_model.h"
#include "app/store/database.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/dashboard/dashboard_boats.h"
#include "tests/app/finance/finance_test.h"
#include "tests/support/qt_printers.h"
#include "tests/support/task_result.h"

#include <gtest/gtest.h>

using namespace pelorin;
using pelorin::test::taskResult;

namespace {

class DashboardModelTest : public test::FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        m_boatId = test::addDashboardBoat(db(), QStringLiteral("boat-a"));
        // The document is dated by the program's clock, five days ahead, so it counts as expiring
        // and not as expired. The expense of 4200 cents is the whole of the overview's costs.
        const QDate today = Clock::instance().now().date();
        test::addRow(db(), QStringLiteral("document_records"),
                     Row{{"boat_id", m_boatId},
                         {"document_key", "insurance"},
                         {"category_id", "documents"},
                         {"expiry_date", today.addDays(5).toString(Qt::ISODate)},
                         {"no_expiry", 0},
                         {"enabled", 1}});
        test::addRow(db(), QStringLiteral("boat_finance_expenses"),
                     Row{{"boat_id", m_boatId},
                         {"expense_date", today.toString(Qt::ISODate)},
                         {"title", "Diesel"},
                         {"category", ""},
                         {"amount_cents", 4200}});
    }

    // The screen that a shared boat's page would hold, with the member's permissions.
    QObject* sharedScreen(const QByteArray& permissions)
    {
        // The scope is placed on the host and the screen is made as its child, so the model has to
        // find the scope through the screen's parent. m_screen has no parent and so stands for the
        // owner's own page.
        BoatDatabaseScope::place(
            &m_host, test::scopeFields(test::boatRecord(R"({"owner":false,"permissions":)" + permissions + "}")));
        auto* screen = new QObject(&m_host);
        return screen;
    }

    QObject m_host;
    QObject m_screen;
    qint64 m_boatId = 0;
};

} // namespace

TEST_F(DashboardModelTest, LoadFillsCountersItemsAndTheOverview)
{
    DashboardModel model(m_boatId, &m_screen);
    EXPECT_TRUE(model.loading());
    taskResult(model.loadDashboard());
    EXPECT_FALSE(model.loading());
    EXPECT_FALSE(model.loadError());
    ASSERT_EQ(model.boats().size(), 1u);
    EXPECT_EQ(model.summary().expiring, 1);
    EXPECT_GT(model.summary().shortage, 0); // the seeded medical catalogue, nothing on board
    // The overview may arrive after loadDashboard() has finished, so it is waited for separately.
    ASSERT_TRUE(test::waitUntil([&] { return model.overview().has_value(); }));
    EXPECT_EQ(model.overview()->costs, 4200);

    model.selectFilter(QStringLiteral("expiring"));
    ASSERT_EQ(model.visibleItems().size(), 1u);
    EXPECT_EQ(model.visibleItems()[0].label, "Insurance Policy");
    // Choosing the filter that is already on turns it off, and the full list comes back.
    model.selectFilter(QStringLiteral("expiring"));
    EXPECT_EQ(model.visibleItems().size(), model.summary().items.size());
}

TEST_F(DashboardModelTest, PermissionsHideWhatTheMemberMayNotRead)
{
    DashboardModel model(m_boatId, sharedScreen(R"({"documents.read":true})"));
    taskResult(model.loadDashboard());
    EXPECT_EQ(model.summary().expiring, 1);
    EXPECT_EQ(model.summary().shortage, 0);
    // A shortage of 0 here means that stock was not read, not that nothing is lacking; this flag
    // tells the two apart.
    EXPECT_FALSE(model.summary().quantitiesComplete);
    EXPECT_FALSE(model.overview());
    EXPECT_FALSE(model.overviewLoading());
}

TEST_F(DashboardModelTest, AFailingBoatsReadShowsTheFailureCardAndKeepsTheItems)
{
    DashboardModel model(m_boatId, &m_screen);
    taskResult(model.loadDashboard());
    const size_t items = model.summary().items.size();
    // Signing out makes the second load's boats read fail. The item count from the first load is
    // kept to show that the failure did not empty the list.
    CurrentUser::instance().setSignedOut();
    taskResult(model.loadDashboard());
    EXPECT_FALSE(model.loading());
    EXPECT_EQ(model.loadError(), "Could not load the dashboard. Please try again.");
    EXPECT_EQ(model.summary().items.size(), items);
}
