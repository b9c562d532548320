#include "app/boat_finances/financial_summary_load.h"

#include "app/boats/boat_store.h"
#include "app/companies/company_expense_assignment_store.h"
#include "app/companies/company_link_store.h"
#include "app/companies/company_store.h"
#include "app/companies/company_vehicle_expenses.h"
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
    data.charters = db.query(QStringLiteral("SELECT * FROM boat_charters ORDER BY start_date DESC"));
    data.expenses = db.query(QStringLiteral("SELECT * FROM boat_finance_expenses ORDER BY expense_date DESC"));
    data.company = db.query(QStringLiteral("SELECT * FROM company_expenses ORDER BY expense_date DESC, id DESC"));
    CompanyLinkStore::prepareBoatLinks(db);
    CompanyExpenseAssignmentStore::prepare(db);
    data.companies = CompanyStore::list(db);
    data.boatLinks = CompanyLinkStore::allBoatLinks(db);
    data.assignments = db.query(QStringLiteral("SELECT * FROM company_expense_assignments"));
    data.vehicleExpenses = CompanyVehicleExpenses::load(db);
    return data;
}

} // namespace pelorin
