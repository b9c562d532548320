#pragma once

#include <optional>

#include <QtGlobal>

namespace pelorin {

class Database;

// What the user typed for one company and tax year: the estimate's rates and offset, and the
// assessment the tax authority issued.
struct CompanyTaxValues {
    double taxRate = 0;
    double advanceRate = 0;
    double credits = 0; // previous-year advance to offset, euros
    double incomeTax = 0;
    double newAdvance = 0; // charged for the next year, euros
    double fees = 0;
};

struct CompanyTaxEstimateRow {
    double taxRate = 0;
    double advanceRate = 0;
    double credits = 0;
};

struct CompanyTaxActualsRow {
    double incomeTax = 0;
    double advance = 0;
    double fees = 0;
};

// The stored rows of one company and year, and the advance charged for that year by the
// assessment of the year before.
struct CompanyTaxStored {
    std::optional<CompanyTaxEstimateRow> estimate;
    std::optional<CompanyTaxActualsRow> actuals;
    std::optional<double> previousAdvance;
};

// company_tax_estimates and company_tax_actuals over the executor given. Their columns income,
// expenses, adjustments, withheld, vat_output and vat_input are reserved: never written here.
class CompanyTaxStore {
public:
    static CompanyTaxStored read(Database& db, qint64 companyId, int taxYear);
    // One row per table and key however often it runs; run inside one transaction.
    static void save(Database& db, qint64 companyId, int taxYear, const CompanyTaxValues& values);
};

} // namespace pelorin
