#pragma once

#include "app/companies/company.h"
#include "app/companies/company_tax_figures.h"
#include "app/companies/company_tax_store.h"
#include "app/core/row.h"

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// The tax report's reads and its one write, over the gateway given: always the signed-in
// account's own database (never a shared boat's). Saving asks for no backup: the tax tables stay
// out of it.
class CompanyTaxRecords {
public:
    // Creates the tax tables when missing; gives every company by name.
    static QCoro::Task<std::vector<Company>> prepare(AccountDatabase& records);
    static QCoro::Task<CompanyTaxFigures> figures(AccountDatabase& records, qint64 companyId, CompanyTaxPeriod period,
                                                  QString language);
    static QCoro::Task<CompanyTaxStored> settings(AccountDatabase& records, qint64 companyId, int taxYear);
    static QCoro::Task<> save(AccountDatabase& records, qint64 companyId, int taxYear, CompanyTaxValues values);
};

} // namespace pelorin
