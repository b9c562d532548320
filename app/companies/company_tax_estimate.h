#pragma once

#include <QString>
#include <QtGlobal>

namespace pelorin {

struct CompanyTaxInputs;

// The illustrative tax of a year and the assessment after the offset, in euros, unrounded.
struct CompanyTaxEstimate {
    double tax = 0; // the positive result times the tax rate
    double advance = 0; // the tax times the prepayment rate
    double balance = 0; // tax and advance less the previous-year advance
    double assessment = 0; // assessed tax, new advance and fees less the previous-year advance
    // Both rates within 0 to 100 (bounds included) and the offset not negative.
    bool validRates = true;
};

// From the recorded revenue and expenses in cents and the typed fields.
CompanyTaxEstimate estimateCompanyTax(qint64 revenueCents, qint64 expenseCents, const CompanyTaxInputs& inputs);

// Save is offered only for rates in range and fields that read as numbers: an unreadable field
// would otherwise be stored as 0.
bool companyTaxSaveable(const CompanyTaxInputs& inputs);

// A euro amount of the estimate as money is written everywhere ("1234,50 €"); "—" for an
// amount that is not a number of cents.
QString companyTaxMoney(double euros);

} // namespace pelorin
