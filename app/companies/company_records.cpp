/*
 * Passes each company operation to the store through the account gateway, which supplies the
 * database to the callback. Lookups use its read; insert, update and remove use its write with the
 * same change notice and backup policy.
 */
#include "app/companies/company_records.h"

#include "app/store/account_database.h"

namespace pelorin {

namespace {

// Shared by the three writes, so they all report the same table as changed.
RecordsChanged companyChange()
{
    return {{QStringLiteral("owner_companies")}, std::nullopt, nullptr};
}

} // namespace

QCoro::Task<Rows> CompanyRecords::list(AccountDatabase& records)
{
    return records.read([](Database& db) { return CompanyStore::list(db); });
}

QCoro::Task<bool> CompanyRecords::taxIdTaken(AccountDatabase& records, QString taxId)
{
    // The text is captured by value, so the callback stays valid after this function has returned
    // its task.
    return records.read([taxId](Database& db) { return CompanyStore::taxIdTaken(db, taxId); });
}

QCoro::Task<qint64> CompanyRecords::insert(AccountDatabase& records, CompanyTexts company)
{
    return records.write(companyChange(), BackupPolicy::AwaitedByPage,
                         [company](Database& db) { return CompanyStore::insert(db, company); });
}

QCoro::Task<> CompanyRecords::update(AccountDatabase& records, qint64 id, CompanyTexts company)
{
    return records.write(companyChange(), BackupPolicy::AwaitedByPage,
                         [id, company](Database& db) { CompanyStore::update(db, id, company); });
}

QCoro::Task<std::optional<CompanyDeleteGuard>> CompanyRecords::deleteGuard(AccountDatabase& records, qint64 id)
{
    return records.read([id](Database& db) { return CompanyStore::deleteGuard(db, id); });
}

// Doesn't ask deleteGuard itself; a caller that wants the guards respected must ask before
// removing.
QCoro::Task<> CompanyRecords::remove(AccountDatabase& records, qint64 id)
{
    return records.write(companyChange(), BackupPolicy::AwaitedByPage,
                         [id](Database& db) { CompanyStore::remove(db, id); });
}

} // namespace pelorin
