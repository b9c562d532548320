/*
 * Names the database tables behind the company figures, with the vehicle tables kept in one list
 * that the wider one reuses.
 */
#include "app/companies/company_figure_tables.h"

namespace pelorin {

QStringList companyVehicleCostTables()
{
    return {QStringLiteral("personal_vehicles"), QStringLiteral("personal_vehicle_services"),
            QStringLiteral("personal_vehicle_obligations")};
}

// Appends companyVehicleCostTables, so a table added there is followed here too: seven names of
// its own plus three.
QStringList companyFigureTables()
{
    return QStringList{QStringLiteral("boats"),
                       QStringLiteral("boat_charters"),
                       QStringLiteral("boat_finance_expenses"),
                       QStringLiteral("company_expenses"),
                       QStringLiteral("company_expense_assignments"),
                       QStringLiteral("owner_companies"),
                       QStringLiteral("owner_company_boats")}
    + companyVehicleCostTables();
}

} // namespace pelorin
