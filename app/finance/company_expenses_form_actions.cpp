// The company expenses screen's ways into the expense form and an expense's detail.
#include "app/finance/company_expenses_screen.h"

#include "app/finance/company_expense_form_screen.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"

namespace pelorin {

QCoro::Task<> CompanyExpensesScreen::addExpense()
{
    ScreenGuard guard(this);
    QCoro::Task<QVariant> shown = RootNavigator::instance().push(new CompanyExpenseFormScreen(m_languageCode, std::nullopt, m_selected));
    const QVariant saved = co_await std::move(shown);
    if (guard.ok() && saved.toBool())
        reloadOverview();
}

} // namespace pelorin
