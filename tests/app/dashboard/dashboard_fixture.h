#pragma once

#include "app/dashboard/dashboard_screen.h"
#include "app/shell/app_routes.h"
#include "app/ui/quick_add_table.h"
#include "app/ui/section_table.h"
#include "tests/app/dashboard/dashboard_boats.h"
#include "tests/app/finance/finance_test.h"
#include "tests/support/screen_test.h"

#include <QAbstractButton>
#include <QRegularExpression>

namespace pelorin::test {

// One boat and the program's routes; the dashboard's section and quick-add tables are reset
// after each case, since a case may change them for the next.
class DashboardFixture : public ScreenTest<FinanceTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        m_boatId = addDashboardBoat(db(), QStringLiteral("boat-a"));
        registerAppRoutes();
    }
    void TearDown() override
    {
        closeScreens();
        SectionTable::resetForTesting();
        QuickAddTable::resetForTesting();
        ScreenTest::TearDown();
    }

    // The dashboard's side menu open with every group expanded.
    void openSideMenuExpanded(DashboardScreen* dashboard)
    {
        dashboard->setSideMenuOpen(true);
        settle();
        for (QAbstractButton* header :
             dashboard->findChildren<QAbstractButton*>(QRegularExpression(QStringLiteral("^groupHeader_"))))
            header->setChecked(true);
        settle();
    }

    qint64 m_boatId = 0;
};

} // namespace pelorin::test
