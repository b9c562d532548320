#pragma once

#include "app/companies/company_category_store.h"
#include "app/companies/company_expense_assignment_store.h"
#include "app/core/row.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// The changes the company expenses screen makes, over the gateway given: always the signed-in
// account's own database. Each is one transaction; a change that wrote something asks for the
// automatic backup, nothing waits for it.
class CompanyExpenseRecords {
public:
    // The expense then belongs to the company.
    static QCoro::Task<> assign(AccountDatabase& records, QString expenseUuid, qint64 companyId);
    // Removes an expense that has no payment history, with its assignment.
    static QCoro::Task<CompanyExpenseRemoval> removeExpense(AccountDatabase& records, QString expenseUuid);
    // Adds a custom category under the trimmed name unless the name is taken.
    static QCoro::Task<CompanyCategoryAddition> addCategory(AccountDatabase& records, QString name);
    // Deletes a custom category row; gives the rows deleted (0 when it was gone).
    static QCoro::Task<int> deleteCategory(AccountDatabase& records, CompanyCategory category);
};

} // namespace pelorin
