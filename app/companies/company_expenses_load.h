#pragma once

#include "app/companies/company.h"
#include "app/companies/company_category_store.h"
#include "app/companies/company_expense_overview.h"

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// What the company expenses screen reads, always from the signed-in account's own database: a
// shared boat's projection holds none of these tables.
class CompanyExpensesLoad {
public:
    // Every company by name. With exactly one company, every expense of no company becomes
    // its own in one transaction, and the automatic backup is asked for when any did.
    static QCoro::Task<std::vector<Company>> companies();
    // The overview of the company's expenses, or of those of no company.
    static QCoro::Task<CompanyOverviewData> overview(std::optional<qint64> companyId);
    // Every category, by Greek name.
    static QCoro::Task<std::vector<CompanyCategory>> categories();

    // One payment not cancelled: the uuid of its expense and its amount.
    using PaymentVisit = std::function<void(const SqlValue& expenseUuid, const SqlValue& amountCents)>;

    // The overview from what was read: the expenses in scope, the count of those of no company,
    // the payments not cancelled, each given once to the visit activePayments is called with.
    // Every amount is a whole number of cents, at least 0, and every sum the overview can draw
    // fits; otherwise FormatError "Invalid amount: " and the column.
    static CompanyOverviewData build(Rows expensesInScope, int unassignedCount, Rows categoryRows,
                                     const std::function<void(const PaymentVisit&)>& activePayments,
                                     const Rows& vehicleRows, std::optional<qint64> companyId);
};

} // namespace pelorin
