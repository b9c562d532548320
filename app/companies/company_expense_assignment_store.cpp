/*
 * Keeps the link between company expenses and companies in a table of its own, so an expense
 * counts as unassigned exactly when no assignment row carries its uuid. Every method is plain SQL
 * on the database passed in and holds no state between calls. The unassigned list, its count and
 * the bulk assignment share the same NOT EXISTS condition; change one and the others must follow,
 * or the count shown stops matching the rows.
 */
#include "app/companies/company_expense_assignment_store.h"

#include "app/core/row.h"
#include "app/store/database.h"

namespace pelorin {

QHash<QString, qint64> CompanyExpenseAssignmentStore::all(Database& db)
{
    QHash<QString, qint64> companies;
    const Rows rows = db.query(QStringLiteral("SELECT expense_uuid, company_id FROM company_expense_assignments"));
    companies.reserve(qsizetype(rows.size()));
    // Inserting into a QHash replaces an existing key, so if a uuid came up twice the later row
    // would win.
    for (const Row& row : rows)
        companies.insert(row.value(QStringLiteral("expense_uuid")).toText(),
                         row.value(QStringLiteral("company_id")).toInt());
    return companies;
}

// An empty companyId does not mean all companies: it selects the expenses without an assignment
// row. Both queries name the same columns in the same order, so callers can read either result
// alike. Equal dates fall back to the higher id first, which keeps the order stable.
Rows CompanyExpenseAssignmentStore::expensesInScope(Database& db, std::optional<qint64> companyId)
{
    // The database joins on the assignment's key, so no expense-to-company map is built per load.
    // Only the shown columns are kept: a company's thousands of rows hold nothing else.
    if (companyId)
        return db.query(QStringLiteral("SELECT e.uuid, e.category_code, e.subcategory_code, e.title, e.expense_date, "
                                       "e.amount_cents FROM company_expenses e JOIN company_expense_assignments a "
                                       "ON a.expense_uuid = e.uuid WHERE a.company_id = ? "
                                       "ORDER BY e.expense_date DESC, e.id DESC"),
                        {*companyId});
    return db.query(QStringLiteral("SELECT e.uuid, e.category_code, e.subcategory_code, e.title, e.expense_date, "
                                   "e.amount_cents FROM company_expenses e WHERE NOT EXISTS "
                                   "(SELECT 1 FROM company_expense_assignments a WHERE a.expense_uuid = e.uuid) "
                                   "ORDER BY e.expense_date DESC, e.id DESC"));
}

int CompanyExpenseAssignmentStore::unassignedCount(Database& db)
{
    return int(db.scalar(QStringLiteral("SELECT COUNT(*) FROM company_expenses e WHERE NOT EXISTS "
                                        "(SELECT 1 FROM company_expense_assignments a WHERE a.expense_uuid = e.uuid)"))
                   .toInt());
}

int CompanyExpenseAssignmentStore::assignUnassignedTo(Database& db, qint64 companyId)
{
    // The SELECT yields one row per unassigned expense with the bound company id as a constant
    // second column, so existing assignments keep their company. With 5 expenses of which 2 are
    // assigned, 3 rows are added.
    return db.execute(QStringLiteral("INSERT OR IGNORE INTO company_expense_assignments (expense_uuid, company_id) "
                                     "SELECT e.uuid, ? FROM company_expenses e WHERE NOT EXISTS "
                                     "(SELECT 1 FROM company_expense_assignments a WHERE a.expense_uuid = e.uuid)"),
                      {companyId});
}

void CompanyExpenseAssignmentStore::assign(Database& db, const QString& expenseUuid, qint64 companyId)
{
    // OR REPLACE relies on expense_uuid being the table's key: the old row gives way to the new
    // one, so moving an expense needs no delete first.
    db.execute(
        QStringLiteral("INSERT OR REPLACE INTO company_expense_assignments (expense_uuid, company_id) VALUES (?, ?)"),
        {expenseUuid, companyId});
}

CompanyExpenseRemoval CompanyExpenseAssignmentStore::removeExpense(Database& db, const QString& expenseUuid)
{
    // The payment check comes first, so HasPaymentHistory wins over NotFound when payment rows
    // outlive their expense. No filter on status is applied, and one row is enough to refuse.
    if (!db.query(QStringLiteral("SELECT uuid FROM company_expense_payments WHERE expense_uuid = ? LIMIT 1"),
                  {expenseUuid})
             .empty())
        return CompanyExpenseRemoval::HasPaymentHistory;
    // Checked before anything is written, so a vanished expense keeps its assignment row.
    if (db.query(QStringLiteral("SELECT id FROM company_expenses WHERE uuid = ?"), {expenseUuid}).empty())
        return CompanyExpenseRemoval::NotFound;
    // Two separate statements: without a surrounding transaction, a failure between them would
    // leave the expense in place but stripped of its company.
    db.execute(QStringLiteral("DELETE FROM company_expense_assignments WHERE expense_uuid = ?"), {expenseUuid});
    db.execute(QStringLiteral("DELETE FROM company_expenses WHERE uuid = ?"), {expenseUuid});
    return CompanyExpenseRemoval::Removed;
}

Rows CompanyExpenseAssignmentStore::rows(Database& db)
{
    return db.query(QStringLiteral("SELECT * FROM company_expense_assignments"));
}

} // namespace pelorin
