/*
 * Runs the company ledger writes of CompanyLedgerStore through the account gateway. A method hands
 * the gateway a list of table names, a backup policy and a function that gets the open database
 * and calls the store. The checks and the SQL are in the store; what is decided here is the table
 * list and whether a backup is requested.
 */
#include "app/companies/company_ledger_records.h"

#include "app/companies/company_expense_assignment_store.h"
#include "app/companies/company_ledger_store.h"
#include "app/store/account_database.h"

namespace pelorin {

namespace {

const QStringList kCompanyExpenseTables{QStringLiteral("company_expenses")};
const QStringList kCompanyPaymentTables{QStringLiteral("company_expense_payments")};

} // namespace

// The fields are captured by value in the write function, so it does not depend on the caller's
// objects when the gateway runs it.
QCoro::Task<QString> CompanyLedgerRecords::createCompanyExpense(AccountDatabase& records, CompanyExpenseFields fields,
                                                                std::optional<qint64> companyId)
{
    if (!companyId)
        return records.write({kCompanyExpenseTables, std::nullopt}, BackupPolicy::NoBackup,
                             [fields](Database& db) { return CompanyLedgerStore::createExpense(db, fields); });
    // The assignment table joins the list because this write touches both tables.
    return records.write(
        {kCompanyExpenseTables + QStringList{QStringLiteral("company_expense_assignments")}, std::nullopt},
        BackupPolicy::RequestBackup, [fields, company = *companyId](Database& db) {
            // The expense goes first because the assignment needs the uuid that the store
            // generates.
            const QString uuid = CompanyLedgerStore::createExpense(db, fields);
            CompanyExpenseAssignmentStore::assign(db, uuid, company);
            return uuid;
        });
}

QCoro::Task<> CompanyLedgerRecords::updateCompanyExpense(AccountDatabase& records, QString expenseUuid,
                                                         CompanyExpenseFields fields)
{
    return records.write({kCompanyExpenseTables, std::nullopt}, BackupPolicy::NoBackup,
                         [expenseUuid, fields](Database& db) {
        CompanyLedgerStore::updateExpense(db, expenseUuid, fields);
    });
}

QCoro::Task<QString> CompanyLedgerRecords::addCompanyExpensePayment(AccountDatabase& records,
                                                                    CompanyPaymentFields payment)
{
    return records.write({kCompanyPaymentTables, std::nullopt}, BackupPolicy::NoBackup,
                         [payment](Database& db) { return CompanyLedgerStore::addPayment(db, payment); });
}

QCoro::Task<> CompanyLedgerRecords::updateCompanyExpensePayment(AccountDatabase& records, CompanyPaymentEdit edit)
{
    // updatePayment also inserts an audit row, hence the second table. Cancelling keeps its reason
    // on the payment row itself, so cancelCompanyExpensePayment names one table.
    return records.write(
        {kCompanyPaymentTables + QStringList{QStringLiteral("company_expense_payment_audit")}, std::nullopt},
        BackupPolicy::NoBackup, [edit](Database& db) { CompanyLedgerStore::updatePayment(db, edit); });
}

QCoro::Task<> CompanyLedgerRecords::cancelCompanyExpensePayment(AccountDatabase& records, QString paymentUuid,
                                                                QString reason)
{
    return records.write({kCompanyPaymentTables, std::nullopt}, BackupPolicy::NoBackup,
                         [paymentUuid, reason](Database& db) {
        CompanyLedgerStore::cancelPayment(db, paymentUuid, reason);
    });
}

} // namespace pelorin
