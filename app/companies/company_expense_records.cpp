/*
 * Runs the writes behind the expenses screen, each as one call to the account database that names
 * the tables it changes and passes the store function doing the work. assign() lets the write
 * itself ask for a backup. The other three write without one and look at the store's answer first,
 * so that a refused or empty change does not ask for a backup.
 */
#include "app/companies/company_expense_records.h"

#include "app/core/clock.h"
#include "app/store/account_database.h"

namespace pelorin {

namespace {

RecordsChanged companyExpenseChange(QStringList tables)
{
    return {std::move(tables), std::nullopt, nullptr};
}

} // namespace

QCoro::Task<> CompanyExpenseRecords::assign(AccountDatabase& records, QString expenseUuid, qint64 companyId)
{
    QCoro::Task<> writing = records.write(
        companyExpenseChange({"company_expense_assignments"}), BackupPolicy::RequestBackup,
        [expenseUuid, companyId](Database& db) { CompanyExpenseAssignmentStore::assign(db, expenseUuid, companyId); });
    co_await std::move(writing);
}

QCoro::Task<CompanyExpenseRemoval> CompanyExpenseRecords::removeExpense(AccountDatabase& records, QString expenseUuid)
{
    QCoro::Task<CompanyExpenseRemoval> removing = records.write(
        companyExpenseChange({"company_expenses", "company_expense_assignments"}), BackupPolicy::NoBackup,
        [expenseUuid](Database& db) { return CompanyExpenseAssignmentStore::removeExpense(db, expenseUuid); });
    // The backup is asked for once the write has finished, and only for Removed; another outcome
    // goes back to the caller without a request.
    const CompanyExpenseRemoval removal = co_await std::move(removing);
    if (removal == CompanyExpenseRemoval::Removed)
        records.requestBackup();
    co_return removal;
}

QCoro::Task<CompanyCategoryAddition> CompanyExpenseRecords::addCategory(AccountDatabase& records, QString name)
{
    // The time is taken once here and captured, so the store gets the moment of the request and
    // not that of a later run of the write.
    const QDateTime now = Clock::instance().nowUtc();
    QCoro::Task<CompanyCategoryAddition> adding = records.write(
        companyExpenseChange({"company_expense_categories"}), BackupPolicy::NoBackup,
        [name, now](Database& db) { return CompanyCategoryStore::add(db, name, now); });
    const CompanyCategoryAddition addition = co_await std::move(adding);
    if (addition == CompanyCategoryAddition::Added)
        records.requestBackup();
    co_return addition;
}

QCoro::Task<int> CompanyExpenseRecords::deleteCategory(AccountDatabase& records, CompanyCategory category)
{
    QCoro::Task<int> deleting = records.write(
        companyExpenseChange({"company_expense_categories"}), BackupPolicy::NoBackup,
        [category](Database& db) { return CompanyCategoryStore::remove(db, category); });
    const int deleted = co_await std::move(deleting);
    if (deleted == 1)
        records.requestBackup();
    co_return deleted;
}

} // namespace pelorin
