// The company expenses screen's ways into the expense form and an expense's detail.
#include "app/companies/company_expenses_screen.h"

#include "app/core/language_controller.h"

#include "app/companies/company_expense_detail_screen.h"
#include "app/companies/company_expense_form_screen.h"
#include "app/ui/form_dialog.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"

namespace pelorin {

// Passing std::nullopt opens the form with no expense to edit, and m_selected tells it which
// company is on screen.
QCoro::Task<> CompanyExpensesScreen::addExpense()
{
    ScreenGuard guard(this);
    QCoro::Task<std::optional<CompanyExpenseFields>> shown = pushForm<CompanyExpenseFields>(
        this, new CompanyExpenseFormScreen(m_languageCode, std::nullopt, m_selected));
    const std::optional<CompanyExpenseFields> saved = co_await std::move(shown);
    // The screen may be destroyed while the form is up, so the guard is asked before this is
    // touched; a form closed without saving gives no fields and reloads nothing.
    if (guard.ok() && saved)
        reloadOverview();
}

QCoro::Task<> CompanyExpensesScreen::openExpense(CompanyExpenseRecord expense)
{
    // The detail screen gets only the uuid, so without one it would have nothing to look up.
    if (expense.uuid.isEmpty())
        co_return;
    ScreenGuard guard(this);
    QCoro::Task<QVariant> shown = RootNavigator::of(this).push(
        new CompanyExpenseDetailScreen(LanguageController::instance().language(), expense.uuid));
    co_await std::move(shown);
    // The detail screen's result is dropped, so the overview is reloaded after every return to a
    // living screen.
    if (guard.ok())
        reloadOverview();
}

} // namespace pelorin
