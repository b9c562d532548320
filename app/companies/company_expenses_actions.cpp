// The changes the company expenses screen makes: deleting and assigning an expense, adding and
// deleting a custom category.
#include "app/companies/company_expenses_screen.h"

#include "app/companies/company_category_dialog.h"
#include "app/companies/company_category_store.h"
#include "app/companies/company_expense_records.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/store/account_database.h"
#include "app/ui/dialogs.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

namespace pelorin {

QCoro::Task<> CompanyExpensesScreen::deleteExpense(CompanyExpenseRecord expense)
{
    const QString uuid = expense.uuid;
    if (m_busy || uuid.isEmpty())
        co_return;
    ScreenGuard guard(this);
    const QString title = expense.title;
    QCoro::Task<bool> asking = Dialogs::confirm(
        this, text("Διαγραφή εξόδου", "Delete expense"),
        pickText(m_language, QStringLiteral("Θέλεις να διαγράψεις οριστικά το έξοδο «") + title + QStringLiteral("»;"),
                 QStringLiteral("Permanently delete \"") + title + QStringLiteral("\"?")),
        text("Διαγραφή", "Delete"), text("Ακύρωση", "Cancel"), ConfirmStyle::Destructive);
    if (!co_await std::move(asking) || !guard.ok())
        co_return;
    setBusy(true);
    std::optional<QString> message;
    bool removed = false;
    try {
        QCoro::Task<CompanyExpenseRemoval> removing = CompanyExpenseRecords::removeExpense(AccountDatabase::instance(),
                                                                                           uuid);
        const CompanyExpenseRemoval removal = co_await std::move(removing);
        removed = removal == CompanyExpenseRemoval::Removed;
        if (removal == CompanyExpenseRemoval::HasPaymentHistory) {
            debugLine(QStringLiteral("Company expense delete error: expense_has_payment_history"));
            message = pickText(m_language, "Το έξοδο έχει ιστορικό πληρωμών και δεν μπορεί να διαγραφεί.",
                               "This expense has payment history and cannot be deleted.");
        } else if (removal == CompanyExpenseRemoval::NotFound) {
            debugLine(QStringLiteral("Company expense delete error: expense_not_found"));
        }
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Company expense delete error: ") + errorText(error));
    }
    if (!guard.ok())
        co_return;
    if (removed) {
        reloadOverview();
        TransientBar::show(this, text("Το έξοδο διαγράφηκε.", "Expense deleted."));
    } else {
        TransientBar::show(this, message.value_or(text("Δεν ήταν δυνατή η διαγραφή.", "Could not delete expense.")));
    }
    setBusy(false);
}

QCoro::Task<> CompanyExpensesScreen::assignExpense(CompanyExpenseRecord expense)
{
    const QString uuid = expense.uuid;
    if (uuid.isEmpty() || m_companies.empty())
        co_return;
    ScreenGuard guard(this);
    QStringList names;
    for (const Company& company : m_companies)
        names << company.name;
    const std::vector<Company> companies = m_companies;
    QCoro::Task<std::optional<int>> choosing = Dialogs::choose(this, text("Επιλογή εταιρείας", "Select company"),
                                                               names);
    const std::optional<int> chosen = co_await std::move(choosing);
    if (!chosen || !guard.ok())
        co_return;
    try {
        QCoro::Task<> assigning = CompanyExpenseRecords::assign(AccountDatabase::instance(), uuid,
                                                                companies[size_t(*chosen)].id);
        co_await std::move(assigning);
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::showError(this, error);
        co_return;
    }
    if (guard.ok())
        reloadOverview();
}

QCoro::Task<> CompanyExpensesScreen::addCategory()
{
    if (m_busy)
        co_return;
    ScreenGuard guard(this);
    QCoro::Task<std::optional<QString>> asking = CompanyCategoryDialog::ask(this, m_language);
    const std::optional<QString> name = co_await std::move(asking);
    if (!name || !guard.ok())
        co_return;
    setBusy(true);
    try {
        QCoro::Task<CompanyCategoryAddition> adding = CompanyExpenseRecords::addCategory(AccountDatabase::instance(),
                                                                                         *name);
        const CompanyCategoryAddition addition = co_await std::move(adding);
        if (!guard.ok())
            co_return;
        if (addition == CompanyCategoryAddition::Duplicate) {
            TransientBar::show(
                this, text("Υπάρχει ήδη κατηγορία με αυτό το όνομα.", "A category with this name already exists."));
        } else {
            QCoro::Task<> reloading = reloadCategories();
            co_await std::move(reloading);
            if (!guard.ok())
                co_return;
            reloadOverview();
            TransientBar::show(this, text("Η κατηγορία αποθηκεύτηκε.", "Category saved."));
        }
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Company category save error: ") + errorText(error));
        if (!guard.ok())
            co_return;
        TransientBar::show(this, text("Δεν ήταν δυνατή η αποθήκευση της κατηγορίας.", "Could not save the category."));
    }
    setBusy(false);
}

QCoro::Task<> CompanyExpensesScreen::deleteCategory(CompanyCategory category)
{
    if (m_busy || !category.deletable)
        co_return;
    ScreenGuard guard(this);
    QCoro::Task<bool> asking = Dialogs::confirm(
        this, text("Διαγραφή κατηγορίας", "Delete Category"),
        pickText(m_language,
                 QStringLiteral("Θέλεις να διαγράψεις την κατηγορία «") + category.nameEl + QStringLiteral("»;"),
                 QStringLiteral("Do you want to delete the category \"") + category.nameEn + QStringLiteral("\"?")),
        text("Διαγραφή", "Delete"), text("Ακύρωση", "Cancel"), ConfirmStyle::Destructive);
    if (!co_await std::move(asking) || !guard.ok())
        co_return;
    setBusy(true);
    try {
        QCoro::Task<int> deleting = CompanyExpenseRecords::deleteCategory(AccountDatabase::instance(), category);
        const int deleted = co_await std::move(deleting);
        if (!guard.ok())
            co_return;
        if (deleted == 1) {
            QCoro::Task<> reloading = reloadCategories();
            co_await std::move(reloading);
            if (!guard.ok())
                co_return;
            reloadOverview();
            TransientBar::show(this, text("Η κατηγορία διαγράφηκε.", "Category deleted."));
        } else {
            TransientBar::show(this, text("Η κατηγορία δεν βρέθηκε.", "Category not found."));
        }
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Company category delete error: ") + errorText(error));
        if (!guard.ok())
            co_return;
        TransientBar::show(this, text("Δεν ήταν δυνατή η διαγραφή.", "Could not delete category."));
    }
    setBusy(false);
}

} // namespace pelorin
