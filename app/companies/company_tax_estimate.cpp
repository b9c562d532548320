/*
 * Turns recorded totals in cents and the typed tax fields into euro figures, decides whether those
 * fields may be saved, and writes a euro amount as text. Rates out of range are not clamped: the
 * figures are still computed from them, and validRates is what tells the caller.
 */
#include "app/companies/company_tax_estimate.h"

#include "app/companies/company_tax_inputs.h"
#include "app/core/money.h"

namespace pelorin {

CompanyTaxEstimate estimateCompanyTax(qint64 revenueCents, qint64 expenseCents, const CompanyTaxInputs& inputs)
{
    const CompanyTaxValues values = inputs.values();
    // Cents subtract exactly; only the result becomes euros.
    const double result = double(__int128(revenueCents) - expenseCents) / 100.0;
    CompanyTaxEstimate estimate;
    // A loss is taxed as 0. A result of 6000 € at a rate of 22 gives 6000 * 22 / 100 = 1320 €.
    estimate.tax = (result > 0 ? result : 0.0) * values.taxRate / 100.0;
    estimate.advance = estimate.tax * values.advanceRate / 100.0;
    estimate.balance = estimate.tax + estimate.tax * values.advanceRate / 100.0 - values.credits;
    estimate.assessment = values.incomeTax + values.newAdvance + values.fees - values.credits;
    estimate.validRates = values.taxRate >= 0 && values.taxRate <= 100 && values.advanceRate >= 0
        && values.advanceRate <= 100 && values.credits >= 0;
    return estimate;
}

bool companyTaxSaveable(const CompanyTaxInputs& inputs)
{
    // Zero totals will do here, since validRates depends on the typed fields alone.
    return inputs.readable() && estimateCompanyTax(0, 0, inputs).validRates;
}

QString companyTaxMoney(double euros)
{
    const std::optional<Money> money = Money::fromEuros(euros);
    return money ? money->text() : QStringLiteral("—");
}

} // namespace pelorin
