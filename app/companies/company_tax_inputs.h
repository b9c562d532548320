#pragma once

#include "app/companies/company_tax_store.h"

#include <QString>
#include <optional>

namespace pelorin {

// The six tax fields of the report as typed, in the order of their columns: tax_rate,
// advance_rate, credits, income_tax, advance, fee.
struct CompanyTaxInputs {
    QString taxRate;
    QString advanceRate;
    QString credits;
    QString incomeTax;
    QString newAdvance;
    QString fees;

    bool operator==(const CompanyTaxInputs&) const = default;

    // Each field read by parseCompanyTaxInput.
    CompanyTaxValues values() const;
    // Every field empty or one decimal number, so saving stores what the user sees.
    bool readable() const;
    // Any of the three assessment fields holds any text.
    bool hasActuals() const;
};

// Blanks trimmed, "," read as "."; an empty or unreadable text gives 0.
double parseCompanyTaxInput(const QString& text);
// Empty after trimming, or digits with at most one decimal mark ("," or ".").
bool isReadableCompanyTaxInput(const QString& text);
// A stored amount as its field shows it: none or 0 gives an empty text, any other value two
// decimals with a point (1500 gives "1500.00").
QString companyTaxInputText(std::optional<double> value);

// The fields the stored rows give. The advance carried from the year before fills the offset
// only where the user kept none for this year (no row, or 0), so a saved offset survives.
CompanyTaxInputs companyTaxInputsFrom(const CompanyTaxStored& stored);

// Which settings load may still fill the fields: only the newest one, so a slow read for a
// company left behind never lands in the fields of the company shown.
class CompanyTaxLoadTickets {
public:
    int take() { return ++m_latest; }
    bool isLatest(int ticket) const { return ticket == m_latest; }

private:
    int m_latest = 0;
};

} // namespace pelorin
