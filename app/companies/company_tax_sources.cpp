/*
 * Collects in one pass what the tax figures of one company are worked out from. The company id
 * narrows just the boat links; the other reads take the database alone, so the caller still has to
 * pick out the company's rows.
 */
#include "app/companies/company_tax_sources.h"

#include "app/boats/boat_store.h"
#include "app/companies/company_expense_assignment_store.h"
#include "app/companies/company_ledger_store.h"
#include "app/companies/company_link_store.h"
#include "app/companies/company_store.h"
#include "app/companies/company_vehicle_expenses.h"
#include "app/finance/finance_source_store.h"
#include "app/store/database.h"

namespace pelorin {

CompanyTaxSources CompanyTaxSources::read(Database& db, qint64 companyId)
{
    CompanyTaxSources sources;
    sources.boats = BoatStore::all(db);
    sources.charters = FinanceSourceStore::allCharters(db);
    sources.boatExpenses = FinanceSourceStore::allBoatExpenses(db);
    sources.companyExpenses = CompanyLedgerStore::allExpenses(db);
    sources.linkedBoatIds = CompanyLinkStore::boatIdsOf(db, companyId);
    // A query on a missing table would fail, so without it the map stays empty.
    if (db.tableExists(QStringLiteral("company_expense_assignments")))
        sources.assignments = CompanyExpenseAssignmentStore::all(db);
    sources.vehicleCosts = CompanyVehicleExpenses::load(db);
    sources.companyCount = CompanyStore::count(db);
    return sources;
}

} // namespace pelorin
