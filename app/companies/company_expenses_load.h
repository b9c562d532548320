#pragma once

#include "app/companies/company.h"
#include "app/companies/company_category_store.h"
#include "app/companies/company_expense_overview.h"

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

    // The overview from the rows read: the expenses in scope, the count of those of no company,
    // the payments not cancelled. Every amount is a whole number of cents, at least 0, and every
    // sum the overview can draw fits; otherwise FormatError "Invalid amount: " and the column.
    static CompanyOverviewData build(Rows expensesInScope, int unassignedCount, Rows categoryRows,
                                     const Rows& activePayments, const Rows& vehicleRows,
                                     std::optional<qint64> companyId);
};

} // namespace pelorin
