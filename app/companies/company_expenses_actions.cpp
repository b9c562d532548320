/*
 * Runs the user's actions on the page as coroutines: check the preconditions, wait for a form or
 * dialog, change the data through CompanyExpenseRecords where needed, then have the page reload
 * through its hooks. The page may be gone after a wait, so a ScreenGuard made before the first
 * co_await decides whether it is still told of the result. Deleting an expense and adding or
 * deleting a category mark the page busy once the user has answered, and clear that again at their
 * end if the page still exists. Expected refusals come back as results and other failures as
 * exceptions; both end in a message on the page.
 */
#include "app/companies/company_expenses_actions.h"

#include "app/companies/company_category_dialog.h"
#include "app/companies/company_category_store.h"
#include "app/companies/company_expense_detail_screen.h"
#include "app/companies/company_expense_form_screen.h"
#include "app/companies/company_expense_records.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/store/account_database.h"
#include "app/ui/dialogs.h"
#include "app/ui/form_dialog.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

namespace pelorin {

// The page is held as a plain pointer and not owned. The hooks are called without a check for
// emptiness, so the page has to set them all.
CompanyExpensesActions::CompanyExpensesActions(QWidget* page, QString languageCode, Page hooks)
    : m_page(page), m_languageCode(std::move(languageCode)), m_hooks(std::move(hooks))
{
}

QCoro::Task<> CompanyExpensesActions::addExpense()
{
    ScreenGuard guard(m_page);
    // The selected company is read as the form opens; a later change of selection doesn't reach
    // it.
    QCoro::Task<std::optional<CompanyExpenseFields>> shown = pushForm<CompanyExpenseFields>(
        m_page, new CompanyExpenseFormScreen(m_languageCode, std::nullopt, m_hooks.selectedCompany()));
    const std::optional<CompanyExpenseFields> saved = co_await std::move(shown);
    // A form closed without saving gives no value, and the overview then stays as it is.
    if (guard.ok() && saved)
        m_hooks.reloadOverview();
}

QCoro::Task<> CompanyExpensesActions::openExpense(CompanyExpenseRecord expense)
{
    // The detail screen is given just the uuid, so an expense without one can't be shown.
    if (expense.uuid.isEmpty())
        co_return;
    ScreenGuard guard(m_page);
    QCoro::Task<QVariant> shown = RootNavigator::of(m_page).push(
        new CompanyExpenseDetailScreen(LanguageController::instance().language(), expense.uuid));
    co_await std::move(shown);
    if (guard.ok())
        m_hooks.reloadOverview();
}

QCoro::Task<> CompanyExpensesActions::deleteExpense(CompanyExpenseRecord expense)
{
    const QString uuid = expense.uuid;
    // Refused while another change runs, before the user is asked anything.
    if (m_hooks.busy() || uuid.isEmpty())
        co_return;
    ScreenGuard guard(m_page);
    const QString title = expense.title;
    QCoro::Task<bool> asking = Dialogs::confirm(
        m_page, pickText(m_hooks.language(), "Διαγραφή εξόδου", "Delete expense"),
        pickText(m_hooks.language(),
                 QStringLiteral("Θέλεις να διαγράψεις οριστικά το έξοδο «") + title + QStringLiteral("»;"),
                 QStringLiteral("Permanently delete \"") + title + QStringLiteral("\"?")),
        pickText(m_hooks.language(), "Διαγραφή", "Delete"), pickText(m_hooks.language(), "Ακύρωση", "Cancel"),
        ConfirmStyle::Destructive);
    // Declining ends here before the page is marked busy, so there is nothing to undo.
    if (!co_await std::move(asking) || !guard.ok())
        co_return;
    // Has to be cleared on the way out: the one early return below is for a page that is gone.
    m_hooks.setBusy(true);
    // Set just where there is a particular reason to tell. An expense that was not found and an
    // exception leave it empty, and the general text is shown instead.
    std::optional<QString> message;
    bool removed = false;
    try {
        QCoro::Task<CompanyExpenseRemoval> removing = CompanyExpenseRecords::removeExpense(AccountDatabase::instance(),
                                                                                           uuid);
        const CompanyExpenseRemoval removal = co_await std::move(removing);
        removed = removal == CompanyExpenseRemoval::Removed;
        if (removal == CompanyExpenseRemoval::HasPaymentHistory) {
            debugLine(QStringLiteral("Company expense delete error: expense_has_payment_history"));
            message = pickText(m_hooks.language(), "Το έξοδο έχει ιστορικό πληρωμών και δεν μπορεί να διαγραφεί.",
                               "This expense has payment history and cannot be deleted.");
        } else if (removal == CompanyExpenseRemoval::NotFound) {
            debugLine(QStringLiteral("Company expense delete error: expense_not_found"));
        }
    } catch (const std::exception& error) {
        // Logged before the guard is asked, so the failure is recorded even when the page has
        // closed. removed is still false then, which leads to the general failure message.
        debugLine(QStringLiteral("Company expense delete error: ") + errorText(error));
    }
    if (!guard.ok())
        co_return;
    if (removed) {
        // Asked for while the page is still busy; busy is cleared last, after the message.
        m_hooks.reloadOverview();
        TransientBar::show(m_page, pickText(m_hooks.language(), "Το έξοδο διαγράφηκε.", "Expense deleted."));
    } else {
        TransientBar::show(
            m_page,
            message.value_or(pickText(m_hooks.language(), "Δεν ήταν δυνατή η διαγραφή.", "Could not delete expense.")));
    }
    m_hooks.setBusy(false);
}

QCoro::Task<> CompanyExpensesActions::assignExpense(CompanyExpenseRecord expense)
{
    const QString uuid = expense.uuid;
    if (uuid.isEmpty() || m_hooks.companies().empty())
        co_return;
    ScreenGuard guard(m_page);
    QStringList names;
    // A copy taken before the dialog opens: the answer is an index into this very order, and the
    // page's own list may change during the wait. Choosing the third name gives 2, so the expense
    // goes to companies[2].
    const std::vector<Company> companies = m_hooks.companies();
    for (const Company& company : companies)
        names << company.name;
    QCoro::Task<std::optional<int>> choosing = Dialogs::choose(
        m_page, pickText(m_hooks.language(), "Επιλογή εταιρείας", "Select company"), names);
    const std::optional<int> chosen = co_await std::move(choosing);
    // No value means the dialog was closed without a choice.
    if (!chosen || !guard.ok())
        co_return;
    try {
        QCoro::Task<> assigning = CompanyExpenseRecords::assign(AccountDatabase::instance(), uuid,
                                                                companies[size_t(*chosen)].id);
        co_await std::move(assigning);
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::showError(m_page, error);
        // A failed assignment ends without reloading the overview; the error has been shown if the
        // page is still there.
        co_return;
    }
    if (guard.ok())
        m_hooks.reloadOverview();
}

QCoro::Task<> CompanyExpensesActions::addCategory()
{
    if (m_hooks.busy())
        co_return;
    ScreenGuard guard(m_page);
    QCoro::Task<std::optional<QString>> asking = CompanyCategoryDialog::ask(m_page, m_hooks.language());
    const std::optional<QString> name = co_await std::move(asking);
    // A cancelled dialog gives no name and leaves the page untouched, as busy is not set yet.
    if (!name || !guard.ok())
        co_return;
    m_hooks.setBusy(true);
    try {
        QCoro::Task<CompanyCategoryAddition> adding = CompanyExpenseRecords::addCategory(AccountDatabase::instance(),
                                                                                         *name);
        const CompanyCategoryAddition addition = co_await std::move(adding);
        // The guard is asked again because the store call was a wait as well; the hooks and the
        // bar below need the page.
        if (!guard.ok())
            co_return;
        // A name already taken is a normal result and not an exception: the user is told, and
        // nothing is reloaded.
        if (addition == CompanyCategoryAddition::Duplicate) {
            TransientBar::show(m_page,
                               pickText(m_hooks.language(), "Υπάρχει ήδη κατηγορία με αυτό το όνομα.",
                                        "A category with this name already exists."));
        } else {
            // The categories are awaited before the overview is asked to reload, so that reload
            // starts with the new list in place. The overview's hook returns nothing to wait for,
            // so the message can appear before its data has arrived.
            QCoro::Task<> reloading = m_hooks.reloadCategories();
            co_await std::move(reloading);
            if (!guard.ok())
                co_return;
            m_hooks.reloadOverview();
            TransientBar::show(m_page, pickText(m_hooks.language(), "Η κατηγορία αποθηκεύτηκε.", "Category saved."));
        }
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Company category save error: ") + errorText(error));
        if (!guard.ok())
            co_return;
        TransientBar::show(m_page,
                           pickText(m_hooks.language(), "Δεν ήταν δυνατή η αποθήκευση της κατηγορίας.",
                                    "Could not save the category."));
    }
    // Reached after a save, a duplicate and a failure alike, as long as the page exists.
    m_hooks.setBusy(false);
}

QCoro::Task<> CompanyExpensesActions::deleteCategory(CompanyCategory category)
{
    // A category not marked deletable is dropped silently, without a dialog or a message.
    if (m_hooks.busy() || !category.deletable)
        co_return;
    ScreenGuard guard(m_page);
    QCoro::Task<bool> asking = Dialogs::confirm(
        m_page, pickText(m_hooks.language(), "Διαγραφή κατηγορίας", "Delete Category"),
        pickText(m_hooks.language(),
                 QStringLiteral("Θέλεις να διαγράψεις την κατηγορία «") + category.nameEl + QStringLiteral("»;"),
                 QStringLiteral("Do you want to delete the category \"") + category.nameEn + QStringLiteral("\"?")),
        pickText(m_hooks.language(), "Διαγραφή", "Delete"), pickText(m_hooks.language(), "Ακύρωση", "Cancel"),
        ConfirmStyle::Destructive);
    if (!co_await std::move(asking) || !guard.ok())
        co_return;
    m_hooks.setBusy(true);
    try {
        QCoro::Task<int> deleting = CompanyExpenseRecords::deleteCategory(AccountDatabase::instance(), category);
        const int deleted = co_await std::move(deleting);
        if (!guard.ok())
            co_return;
        // The call gives a count. Exactly 1 is taken as deleted; another count, such as 0 for a
        // category already gone, is told as not found and reloads nothing.
        if (deleted == 1) {
            // The same order as after adding: the categories first and awaited, then the overview.
            QCoro::Task<> reloading = m_hooks.reloadCategories();
            co_await std::move(reloading);
            if (!guard.ok())
                co_return;
            m_hooks.reloadOverview();
            TransientBar::show(m_page, pickText(m_hooks.language(), "Η κατηγορία διαγράφηκε.", "Category deleted."));
        } else {
            TransientBar::show(m_page, pickText(m_hooks.language(), "Η κατηγορία δεν βρέθηκε.", "Category not found."));
        }
    } catch (const std::exception& error) {
        // The log gets the error's own text, while the user sees a general message.
        debugLine(QStringLiteral("Company category delete error: ") + errorText(error));
        if (!guard.ok())
            co_return;
        TransientBar::show(m_page,
                           pickText(m_hooks.language(), "Δεν ήταν δυνατή η διαγραφή.", "Could not delete category."));
    }
    m_hooks.setBusy(false);
}

} // namespace pelorin
