#pragma once

#include "app/core/row.h"

#include <QHash>
#include <QString>
#include <optional>

namespace pelorin {

class Database;

// What removing a company expense came to.
enum class CompanyExpenseRemoval { Removed, HasPaymentHistory, NotFound };

// Which company each company expense belongs to (company_expense_assignments), over the executor
// given; an expense without a row belongs to no company.
class CompanyExpenseAssignmentStore {
public:
    // expense_uuid to company_id.
    static QHash<QString, qint64> all(Database& db);
    // Every assignment row as stored.
    static Rows rows(Database& db);
    // The expenses of the company, or of no company, newest expense date first, then newest row,
    // with the columns the overview shows and sums: uuid, category_code, subcategory_code, title,
    // expense_date and amount_cents.
    static Rows expensesInScope(Database& db, std::optional<qint64> companyId);
    // How many expenses belong to no company.
    static int unassignedCount(Database& db);
    // Gives every expense that belongs to no company to the one company; gives the rows added.
    static int assignUnassignedTo(Database& db, qint64 companyId);
    // The expense then belongs to this company, whatever it belonged to before.
    static void assign(Database& db, const QString& expenseUuid, qint64 companyId);
    // Removes the expense with its assignment, unless it has any payment row, cancelled ones
    // included. Run inside one transaction.
    static CompanyExpenseRemoval removeExpense(Database& db, const QString& expenseUuid);
};

} // namespace pelorin
