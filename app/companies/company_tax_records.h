#pragma once

#include "app/companies/company_tax_figures.h"
#include "app/companies/company_tax_store.h"
#include "app/core/row.h"

#include <qcoro/qcorotask.h>

namespace pelorin {

// The tax report's reads and its one write, always on the signed-in account's own database
// (never a shared boat's). Saving asks for no backup: the tax tables stay out of it.
class CompanyTaxRecords {
public:
    // Creates the tax tables when missing; gives every company by name.
    static QCoro::Task<Rows> prepare();
    static QCoro::Task<CompanyTaxFigures> figures(qint64 companyId, CompanyTaxPeriod period, QString language);
    static QCoro::Task<CompanyTaxStored> settings(qint64 companyId, int taxYear);
    static QCoro::Task<> save(qint64 companyId, int taxYear, CompanyTaxValues values);
};

} // namespace pelorin
