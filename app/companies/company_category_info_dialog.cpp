/*
 * Looks up a category's explanation and, if there is one, shows it in a dialog and waits for it to
 * close.
 */
#include "app/companies/company_category_info_dialog.h"

#include "app/companies/company_expense_category_info.h"
#include "app/core/texts.h"
#include "app/ui/dialogs.h"

namespace pelorin {

// The strings are taken by value so that the coroutine keeps its own copies while suspended.
QCoro::Task<bool> CompanyCategoryInfoDialog::show(QWidget* over, QString code, QString language)
{
    const std::optional<QString> description = CompanyExpenseCategoryInfo::description(code, language);
    if (!description)
        co_return false;
    QCoro::Task<std::optional<int>> asking = Dialogs::ask(
        over, CompanyExpenseCategoryInfo::label(code, language, QString()), *description,
        {pickText(language, "Κλείσιμο", "Close")}, true);
    co_await std::move(asking);
    co_return true;
}

} // namespace pelorin
