#pragma once

#include "app/companies/company.h"
#include "app/companies/company_category_store.h"
#include "app/companies/company_expense_record.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

// What the user does on the company expenses page: the expense form and an expense's detail,
// deleting and assigning an expense, adding and deleting a custom category. The changes wait
// for no other one (the page is busy meanwhile) and read the page's data again after them; the
// page owns the actions and outlives every wait of theirs it awaits.
class CompanyExpensesActions {
public:
    // What the actions need of the page.
    struct Page {
        std::function<QString()> language;
        std::function<bool()> busy;
        std::function<void(bool)> setBusy;
        std::function<std::optional<qint64>()> selectedCompany;
        std::function<std::vector<Company>()> companies;
        std::function<QCoro::Task<>()> reloadCategories;
        std::function<void()> reloadOverview;
    };

    // languageCode is handed on to the expense form.
    CompanyExpensesActions(QWidget* page, QString languageCode, Page hooks);

    // The expense form for the selected company; the overview reloads after a save.
    QCoro::Task<> addExpense();
    // The expense's detail; the overview reloads on return, whatever it gives.
    QCoro::Task<> openExpense(CompanyExpenseRecord expense);
    QCoro::Task<> deleteExpense(CompanyExpenseRecord expense);
    QCoro::Task<> assignExpense(CompanyExpenseRecord expense);
    QCoro::Task<> addCategory();
    QCoro::Task<> deleteCategory(CompanyCategory category);

private:
    QWidget* m_page;
    QString m_languageCode;
    Page m_hooks;
};

} // namespace pelorin
