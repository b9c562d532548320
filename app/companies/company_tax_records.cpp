/*
 * Wraps each of the tax report's database steps in a lambda and hands it to the given gateway,
 * whose task goes straight back to the caller to await. Arguments are captured by value, because
 * the work can run after the calling function has returned. Rows are turned into plain results
 * inside the lambda, while the database is at hand.
 */
#include "app/companies/company_tax_records.h"

#include "app/companies/company_store.h"
#include "app/companies/company_tax_sources.h"
#include "app/store/account_database.h"

namespace pelorin {

QCoro::Task<std::vector<Company>> CompanyTaxRecords::prepare(AccountDatabase& records)
{
    return records.read([](Database& db) { return Company::fromRows(CompanyStore::list(db)); });
}

QCoro::Task<CompanyTaxFigures> CompanyTaxRecords::figures(AccountDatabase& records, qint64 companyId,
                                                          CompanyTaxPeriod period, QString language)
{
    return records.read([companyId, period, language](Database& db) {
        return gatherCompanyTaxFigures(CompanyTaxSources::read(db, companyId), companyId, period, language);
    });
}

QCoro::Task<CompanyTaxStored> CompanyTaxRecords::settings(AccountDatabase& records, qint64 companyId, int taxYear)
{
    return records.read([companyId, taxYear](Database& db) { return CompanyTaxStore::read(db, companyId, taxYear); });
}

QCoro::Task<> CompanyTaxRecords::save(AccountDatabase& records, qint64 companyId, int taxYear, CompanyTaxValues values)
{
    // Both tables are named because one save carries the values of the two together.
    return records.write(
        RecordsChanged{
            {QStringLiteral("company_tax_estimates"), QStringLiteral("company_tax_actuals")}, std::nullopt, nullptr},
        BackupPolicy::NoBackup,
        [companyId, taxYear, values](Database& db) { CompanyTaxStore::save(db, companyId, taxYear, values); });
}

} // namespace pelorin
