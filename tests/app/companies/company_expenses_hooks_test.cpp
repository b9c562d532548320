/*
 * Drives the company expenses overview by real clicks and checks that it leads to the expense form
 * and to an expense's detail, and that it reads its data again once they are left. SetUp supplies
 * an English interface, a root page and one company. A test opens the overview, works on the page
 * pushed above it, then waits first for the overview to be on top and next for its load to end
 * before reading labels or tables.
 */
#include "app/companies/company_expense_detail_screen.h"
#include "app/companies/company_expense_form_screen.h"
#include "app/companies/company_expenses_screen.h"
#include "app/companies/company_store.h"
#include "app/core/language_controller.h"
#include "app/store/database.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace pelorin;

namespace {

// The company expenses screen's ways into the expense form and an expense's detail, over the
// account's in-memory database with one company.
class CompanyExpensesHooksTest : public test::ScreenTest<test::FinanceTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        time().setNow(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
        LanguageController::instance().setLanguage(QStringLiteral("en"));
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
        // Inserted before the overview opens, so the sole company is the one shown at the start
        // and no test has to choose it.
        m_company = CompanyStore::insert(db(), {{"name", QStringLiteral("Acme")}});
    }
    CompanyExpensesScreen* open()
    {
        auto* screen = new CompanyExpensesScreen(QStringLiteral("en"));
        RootNavigator::instance().push(screen);
        EXPECT_TRUE(test::waitUntil([&] { return !screen->isLoading(); }));
        settle();
        return screen;
    }
    template <typename T = QWidget> static T* child(const QObject* parent, const QString& name)
    {
        return parent->findChild<T*>(name);
    }
    static void waitForTop(QWidget* page)
    {
        // Compares page pointers, so returning to a newly built overview would not pass; the same
        // instance has to come back.
        EXPECT_TRUE(test::waitUntil([&] { return RootNavigator::instance().currentPage() == page; }));
        settle();
    }

    qint64 m_company = 0;
};

} // namespace

TEST_F(CompanyExpensesHooksTest, ANewExpenseIsFiledForTheShownCompanyAndListedOnReturn)
{
    CompanyExpensesScreen* screen = open();
    child<QPushButton>(screen, QStringLiteral("newCompanyExpenseButton"))->click();
    settle();
    auto* form = qobject_cast<CompanyExpenseFormScreen*>(RootNavigator::instance().currentPage());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return !form->isLoading(); }));
    settle();
    auto* category = child<QComboBox>(form, QStringLiteral("expenseCategoryField"));
    category->setCurrentIndex(category->findData(QStringLiteral("taxes")));
    // Qt sends activated only for a user's choice, not for setCurrentIndex, so the signal is
    // raised by hand for the form to notice the category.
    emit category->activated(category->currentIndex());
    for (const auto& [field, value] :
         {std::pair{"expenseTitleField", "Road tax"}, std::pair{"expenseAmountField", "80"}}) {
        auto* edit = child<QLineEdit>(form, QLatin1String(field));
        edit->setText(QLatin1String(value));
        // setText does not raise textEdited, which Qt keeps for typing, so it is emitted with the
        // new text.
        emit edit->textEdited(edit->text());
    }
    child<QPushButton>(form, QStringLiteral("saveExpenseButton"))->click();
    // The page comes first: while the form is still on top, isLoading() may be false simply
    // because the new load has not begun.
    waitForTop(screen);
    EXPECT_TRUE(test::waitUntil([&] { return !screen->isLoading(); }));
    settle();
    EXPECT_EQ(child<QLabel>(screen, QStringLiteral("expenseCountLine"))->text(), QStringLiteral("Showing 1 / 1"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT company_id FROM company_expense_assignments")).toInt(), m_company);
}

TEST_F(CompanyExpensesHooksTest, ATappedTileOpensTheDetailAndTheOverviewReloadsOnReturn)
{
    // No assignment row is added, yet the tile is expected under the sole company. The expense has
    // to exist before the overview first reads.
    test::addRow(db(), QStringLiteral("company_expenses"),
                 Row{{"uuid", "e1"},
                     {"category_code", "taxes"},
                     {"title", "Road tax"},
                     {"expense_date", "2025-03-01"},
                     {"amount_cents", 8000},
                     {"recurrence", "none"}});
    CompanyExpensesScreen* screen = open();
    QWidget* card = child(screen, QStringLiteral("groupCard_taxes"));
    child<QToolButton>(card, QStringLiteral("groupCardHeader"))->click();
    settle();
    QWidget* tile = child(screen, QStringLiteral("expenseTile_e1"));
    ASSERT_NE(tile, nullptr);
    // The tile is found as a plain QWidget with no click() of its own, so a mouse event is sent to
    // a point inside it.
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(tile->width() / 3, tile->height() / 2));
    settle();
    auto* detail = qobject_cast<CompanyExpenseDetailScreen*>(RootNavigator::instance().currentPage());
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return !detail->isLoading(); }));
    settle();
    // 8000 cents read as 80,00 €, with a decimal comma even though the language is English.
    EXPECT_EQ(child<QLabel>(detail, QStringLiteral("chargeAmount"))->text(), QStringLiteral("80,00 €"));

    // Paid elsewhere meanwhile; leaving by the system's way back gives nothing, and still the
    // overview reads again.
    test::addRow(db(), QStringLiteral("company_expense_payments"),
                 Row{{"uuid", "p1"},
                     {"expense_uuid", "e1"},
                     {"payment_date", "2025-03-02"},
                     {"amount_cents", 8000},
                     {"payment_method", "bank"},
                     {"cancelled_at", SqlValue()}});
    RootNavigator::instance().goBack();
    waitForTop(screen);
    EXPECT_TRUE(test::waitUntil([&] { return !screen->isLoading(); }));
    settle();
    EXPECT_EQ(child<QLabel>(screen, QStringLiteral("expensePaid"))->text(), QStringLiteral("Paid: 80,00 €"));
}
