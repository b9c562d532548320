/*
 * Makes two finance screens reachable. Each is registered with the navigator as a route and then
 * described by a section entry carrying the same route name, so the entry and the route must stay
 * in step. Both entries share one group and are marked personalOnly.
 */
#include "app/finance/finance_routes.h"

#include "app/finance/my_companies_screen.h"
#include "app/finance/personal_finances_screen.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/section_table.h"

namespace pelorin {

void registerFinanceRoutes()
{
    RootNavigator::instance().registerRoute(QLatin1String(routes::kMyCompanies), &MyCompaniesScreen::fromRoute);
    SectionEntry companies;
    companies.group = QStringLiteral("financialManagement");
    companies.id = QStringLiteral("myCompanies");
    companies.route = QLatin1String(routes::kMyCompanies);
    companies.greek = QStringLiteral("Οι εταιρείες μου");
    companies.english = QStringLiteral("My companies");
    // This entry names two permissions; the personal finances entry below leaves the field at its
    // default.
    companies.permissions = {QStringLiteral("finances.read"), QStringLiteral("expenses.read")};
    companies.personalOnly = true;
    companies.reloadOnReturn = false;
    // The entry is moved into the table, so every field has to be set before this call.
    SectionTable::instance().add(std::move(companies));

    RootNavigator::instance().registerRoute(QLatin1String(routes::kPersonalFinances), &PersonalFinancesScreen::fromRoute);
    SectionEntry personal;
    personal.group = QStringLiteral("financialManagement");
    personal.id = QStringLiteral("personalFinances");
    personal.route = QLatin1String(routes::kPersonalFinances);
    personal.arguments = {{QStringLiteral("openAddOnStart"), false}};
    personal.greek = QStringLiteral("Προσωπικά οικονομικά");
    personal.english = QStringLiteral("Personal finances");
    personal.personalOnly = true;
    personal.reloadOnReturn = false;
    SectionTable::instance().add(std::move(personal));
}

} // namespace pelorin
