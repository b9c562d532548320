/*
 * Gathers the tables the financial summary is computed from: load hands read to the account
 * database, and read fills one structure from the individual stores. Nothing is filtered by
 * company or period here.
 */
#include "app/boat_finances/financial_summary_load.h"

#include "app/boats/boat_store.h"
#include "app/companies/company_expense_assignment_store.h"
#include "app/companies/company_ledger_store.h"
#include "app/companies/company_link_store.h"
#include "app/companies/company_store.h"
#include "app/companies/company_vehicle_expenses.h"
#include "app/finance/finance_source_store.h"
#include "app/store/account_database.h"
#include "app/store/database.h"

namespace pelorin {

QCoro::Task<FinancialSummaryData> FinancialSummaryLoad::load()
{
    return AccountDatabase::instance().read([](Database& db) { return read(db); });
}

FinancialSummaryData FinancialSummaryLoad::read(Database& db)
{
    FinancialSummaryData data;
    data.boats = BoatStore::all(db);
    data.charters = FinanceSourceStore::allCharters(db);
    data.expenses = FinanceSourceStore::allBoatExpenses(db);
    data.company = CompanyLedgerStore::allExpenses(db);
    // Order matters: the first row becomes the company shown when none is chosen or the chosen one
    // is gone.
    data.companies = CompanyStore::list(db);
    data.boatLinks = CompanyLinkStore::allBoatLinks(db);
    data.assignments = CompanyExpenseAssignmentStore::rows(db);
    data.vehicleExpenses = CompanyVehicleExpenses::load(db);
    return data;
}

} // namespace pelorin
