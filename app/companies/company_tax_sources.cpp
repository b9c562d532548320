#include "app/companies/company_tax_sources.h"

#include "app/boats/boat_store.h"
#include "app/companies/company_expense_assignment_store.h"
#include "app/companies/company_link_store.h"
#include "app/companies/company_vehicle_expenses.h"
#include "app/store/database.h"

namespace pelorin {

CompanyTaxSources CompanyTaxSources::read(Database& db, qint64 companyId)
{
    CompanyTaxSources sources;
    sources.boats = BoatStore::all(db);
    sources.charters = db.query(QStringLiteral("SELECT * FROM boat_charters ORDER BY start_date DESC"));
    sources.boatExpenses = db.query(QStringLiteral("SELECT * FROM boat_finance_expenses ORDER BY expense_date DESC"));
    sources.companyExpenses = db.query(QStringLiteral("SELECT * FROM company_expenses ORDER BY expense_date DESC, id DESC"));
    sources.linkedBoatIds = CompanyLinkStore::boatIdsOf(db, companyId);
    if (db.tableExists(QStringLiteral("company_expense_assignments")))
        sources.assignments = CompanyExpenseAssignmentStore::all(db);
    sources.vehicleCosts = CompanyVehicleExpenses::load(db);
    sources.companyCount = int(db.scalar(QStringLiteral("SELECT COUNT(*) FROM owner_companies")).toInt());
    return sources;
}

} // namespace pelorin
