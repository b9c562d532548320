/*
 * Keeps the typed-in tax values of a company and year in two tables, one for the estimate and one
 * for the assessment. Reading gives the rows that exist plus the advance from the assessment of
 * the year before; saving writes both tables from one set of values. The two directions meet
 * across years: the advance saved with one assessment comes back as the previous advance when the
 * next year is read.
 */
#include "app/companies/company_tax_store.h"

#include "app/store/database.h"

namespace pelorin {

CompanyTaxStored CompanyTaxStore::read(Database& db, qint64 companyId, int taxYear)
{
    CompanyTaxStored stored;
    const Rows estimate = db.query(QStringLiteral("SELECT tax_rate, advance_rate, credits FROM company_tax_estimates "
                                                  "WHERE company_id = ? AND tax_year = ? LIMIT 1"),
                                   {companyId, taxYear});
    // An empty optional tells a year with nothing stored from one stored with zeros.
    if (!estimate.empty()) {
        const Row& row = estimate.front();
        stored.estimate = CompanyTaxEstimateRow{row.value(QStringLiteral("tax_rate")).toReal(),
                                                row.value(QStringLiteral("advance_rate")).toReal(),
                                                row.value(QStringLiteral("credits")).toReal()};
    }
    const Rows actuals = db.query(QStringLiteral("SELECT income_tax, advance, fee FROM company_tax_actuals "
                                                 "WHERE company_id = ? AND tax_year = ? LIMIT 1"),
                                  {companyId, taxYear});
    if (!actuals.empty()) {
        const Row& row = actuals.front();
        stored.actuals = CompanyTaxActualsRow{row.value(QStringLiteral("income_tax")).toReal(),
                                              row.value(QStringLiteral("advance")).toReal(),
                                              row.value(QStringLiteral("fee")).toReal()};
    }
    // For tax year 2025 this reads the advance in the 2024 row, whether or not 2025 has rows of
    // its own.
    const Rows previous = db.query(QStringLiteral("SELECT advance FROM company_tax_actuals "
                                                  "WHERE company_id = ? AND tax_year = ? LIMIT 1"),
                                   {companyId, taxYear - 1});
    if (!previous.empty())
        stored.previousAdvance = previous.front().value(QStringLiteral("advance")).toReal();
    return stored;
}

void CompanyTaxStore::save(Database& db, qint64 companyId, int taxYear, const CompanyTaxValues& values)
{
    // Updating in place leaves the row's other columns as they were. SQLite counts a matched row
    // as changed even when the values are equal, so 0 means that no row exists yet.
    const int changed = db.execute(
        QStringLiteral("UPDATE company_tax_estimates SET tax_rate = ?, advance_rate = ?, credits = ? "
                       "WHERE company_id = ? AND tax_year = ?"),
        {values.taxRate, values.advanceRate, values.credits, companyId, taxYear});
    if (changed == 0)
        db.execute(
            QStringLiteral(
                "INSERT OR IGNORE INTO company_tax_estimates (company_id, tax_year, tax_rate, advance_rate, credits) "
                "VALUES (?, ?, ?, ?, ?)"),
            {companyId, taxYear, values.taxRate, values.advanceRate, values.credits});
    db.execute(
        QStringLiteral("INSERT OR REPLACE INTO company_tax_actuals (company_id, tax_year, income_tax, advance, fee) "
                       "VALUES (?, ?, ?, ?, ?)"),
        {companyId, taxYear, values.incomeTax, values.newAdvance, values.fees});
}

} // namespace pelorin
