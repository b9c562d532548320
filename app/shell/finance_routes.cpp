/*
 * Makes the company, finance and vehicle screens reachable by route name and offers them as
 * sections and quick-add shortcuts. One function fills three shared singletons: RootNavigator
 * takes a route name with the screen's fromRoute function, SectionTable takes entries with labels
 * and limits, and QuickAddTable takes the shortcuts. An entry names its target only by the route
 * string, and each route used by a section or shortcut here is also registered here. What a screen
 * shows on opening is steered by the arguments map stored with the entry, which lets several
 * entries share one screen.
 */
#include "app/shell/finance_routes.h"

#include "app/boat_finances/boat_finances_route_names.h"
#include "app/boat_finances/boat_finances_screen.h"
#include "app/boat_finances/financial_summary_screen.h"
#include "app/companies/company_expenses_screen.h"
#include "app/companies/company_route_names.h"
#include "app/companies/company_tax_report_screen.h"
#include "app/companies/my_companies_screen.h"
#include "app/personal_finances/personal_finance_route_names.h"
#include "app/personal_finances/personal_finances_screen.h"
#include "app/ui/quick_add_table.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/section_table.h"
#include "app/vehicles/my_vehicles_screen.h"
#include "app/vehicles/vehicle_route_names.h"

namespace pelorin {

// Positions in the "financialManagement" group run from 1 to 6: companies, company expenses,
// personal finances, boat finances, financial summary, tax report. They are plain numbers spread
// over the function, so a tile placed between two of them needs the later ones raised too.
void registerFinanceRoutes()
{
    RootNavigator::instance().registerRoute(QLatin1String(routes::kMyCompanies), &MyCompaniesScreen::fromRoute);
    // Four entries below lead to this one route and differ only in their BoatFinancesArguments.
    // The expense shortcut sets expensesExpanded and quickCreate "expense", the charter shortcut
    // sets chartersOnly and quickCreate "charter", "manageCharters" sets chartersOnly alone, and
    // "boatFinances" sets none of them.
    RootNavigator::instance().registerRoute(QLatin1String(routes::kBoatFinances), &BoatFinancesScreen::fromRoute);
    // The finance page opens the expense editor once it has loaded.
    QuickAddTable::instance().add(
        {QStringLiteral("newBoatExpense"),
         QLatin1String(routes::kBoatFinances),
         BoatFinancesArguments{
             .boatId = 0, .expensesExpanded = true, .chartersOnly = false, .quickCreate = QStringLiteral("expense")}
             .toMap(),
         QStringLiteral("Νέο έξοδο σκάφους"),
         QStringLiteral("New boat expense"),
         {},
         2,
         true});

    // The one section here in the "charters" group; it leaves position at the default of
    // SectionEntry.
    SectionEntry charters;
    charters.group = QStringLiteral("charters");
    charters.id = QStringLiteral("manageCharters");
    charters.route = QLatin1String(routes::kBoatFinances);
    // Same values as the "newCharter" shortcut below except for quickCreate: with nullopt the page
    // is not asked to open an editor.
    charters.arguments = BoatFinancesArguments{.boatId = 0,
                                               .expensesExpanded = false,
                                               .chartersOnly = true,
                                               .quickCreate = std::nullopt}
                             .toMap();
    charters.greek = QStringLiteral("Διαχείριση ναυλώσεων");
    charters.english = QStringLiteral("Manage charters");
    // Lists FinancesRead alone, while "boatFinances", which opens the same screen, lists
    // ExpensesRead as well.
    charters.permissions = {CrewPermission::FinancesRead};
    // The entry is moved into the table, so every field has to be set before this call; the local
    // must not be read afterwards.
    SectionTable::instance().add(std::move(charters));
    // Third of the quick-add shortcuts: the charters page, opening the editor once it has loaded.
    QuickAddTable::instance().add(
        {QStringLiteral("newCharter"),
         QLatin1String(routes::kBoatFinances),
         BoatFinancesArguments{
             .boatId = 0, .expensesExpanded = false, .chartersOnly = true, .quickCreate = QStringLiteral("charter")}
             .toMap(),
         QStringLiteral("Νέα ναύλωση"),
         QStringLiteral("New charter"),
         {},
         3,
         true});

    SectionEntry companies;
    companies.group = QStringLiteral("financialManagement");
    companies.id = QStringLiteral("myCompanies");
    companies.route = QLatin1String(routes::kMyCompanies);
    companies.greek = QStringLiteral("Οι εταιρείες μου");
    companies.english = QStringLiteral("My companies");
    // Carries both kinds of limit, the crew permissions and personalOnly; the other sections here
    // use one kind or none.
    companies.permissions = {CrewPermission::FinancesRead, CrewPermission::ExpensesRead};
    companies.personalOnly = true;
    companies.position = 1;
    SectionTable::instance().add(std::move(companies));

    RootNavigator::instance().registerRoute(QLatin1String(routes::kCompanyExpenses), &CompanyExpensesScreen::fromRoute);
    SectionEntry companyExpenses;
    companyExpenses.group = QStringLiteral("financialManagement");
    companyExpenses.id = QStringLiteral("companyExpenses");
    companyExpenses.route = QLatin1String(routes::kCompanyExpenses);
    companyExpenses.greek = QStringLiteral("Εταιρικά έξοδα");
    companyExpenses.english = QStringLiteral("Company expenses");
    // No permissions are listed here, so personalOnly is the only limit this entry states.
    companyExpenses.personalOnly = true;
    companyExpenses.position = 2;
    SectionTable::instance().add(std::move(companyExpenses));

    RootNavigator::instance().registerRoute(QLatin1String(routes::kPersonalFinances),
                                            &PersonalFinancesScreen::fromRoute);
    SectionEntry personal;
    personal.group = QStringLiteral("financialManagement");
    personal.id = QStringLiteral("personalFinances");
    personal.route = QLatin1String(routes::kPersonalFinances);
    // The section opens the page plainly; the "newPersonalExpense" shortcut below uses the same
    // route with openAddOnStart set to true.
    personal.arguments = PersonalFinancesArguments{.openAddOnStart = false}.toMap();
    personal.greek = QStringLiteral("Προσωπικά οικονομικά");
    personal.english = QStringLiteral("Personal finances");
    personal.personalOnly = true;
    personal.position = 3;
    SectionTable::instance().add(std::move(personal));
    // Last of the quick-add shortcuts; the button itself is never offered inside a shared boat.
    QuickAddTable::instance().add({QStringLiteral("newPersonalExpense"),
                                   QLatin1String(routes::kPersonalFinances),
                                   PersonalFinancesArguments{.openAddOnStart = true}.toMap(),
                                   QStringLiteral("Νέο προσωπικό έξοδο"),
                                   QStringLiteral("New personal expense"),
                                   {},
                                   4});

    RootNavigator::instance().registerRoute(QLatin1String(routes::kMyVehicles), &MyVehiclesScreen::fromRoute);
    SectionEntry vehicles;
    // A different group from the finance tiles, so position 2 here does not compete with the 2 of
    // "companyExpenses".
    vehicles.group = QStringLiteral("maintenanceService");
    vehicles.id = QStringLiteral("myVehicles");
    vehicles.route = QLatin1String(routes::kMyVehicles);
    vehicles.greek = QStringLiteral("Τα Οχήματά μου");
    vehicles.english = QStringLiteral("My Vehicles");
    vehicles.personalOnly = true;
    // Vehicle obligations feed the dashboard's expiry figures.
    // After "Boat maintenance".
    vehicles.position = 2;
    SectionTable::instance().add(std::move(vehicles));

    SectionEntry finances;
    finances.group = QStringLiteral("financialManagement");
    finances.id = QStringLiteral("boatFinances");
    finances.route = QLatin1String(routes::kBoatFinances);
    // All four values are spelled out as neutral, so this tile asks for neither the charters-only
    // view nor an editor, unlike the other entries on this route.
    finances.arguments = BoatFinancesArguments{.boatId = 0,
                                               .expensesExpanded = false,
                                               .chartersOnly = false,
                                               .quickCreate = std::nullopt}
                             .toMap();
    finances.greek = QStringLiteral("Οικονομικά σκαφών");
    finances.english = QStringLiteral("Boat finances");
    // The same pair of permissions as "myCompanies", but without personalOnly.
    finances.permissions = {CrewPermission::FinancesRead, CrewPermission::ExpensesRead};
    // After "Company expenses" and "Personal finances", which other areas add.
    finances.position = 4;
    SectionTable::instance().add(std::move(finances));

    // Offered everywhere: the summary always reads the account's own records.
    RootNavigator::instance().registerRoute(QLatin1String(routes::kFinancialSummary),
                                            &FinancialSummaryScreen::fromRoute);
    // The only section here with neither permissions nor personalOnly. Adding either would limit a
    // tile that is meant to be offered everywhere.
    SectionEntry summary;
    summary.group = QStringLiteral("financialManagement");
    summary.id = QStringLiteral("financialSummary");
    summary.route = QLatin1String(routes::kFinancialSummary);
    summary.greek = QStringLiteral("Συνολική οικονομική αναφορά");
    summary.english = QStringLiteral("Financial summary");
    summary.position = 5;
    SectionTable::instance().add(std::move(summary));

    RootNavigator::instance().registerRoute(QLatin1String(routes::kCompanyTaxReport),
                                            &CompanyTaxReportScreen::fromRoute);
    // Limited like "companyExpenses", by personalOnly without permissions. It passes no arguments,
    // so the screen starts from its route alone.
    SectionEntry tax;
    tax.group = QStringLiteral("financialManagement");
    tax.id = QStringLiteral("companyTaxReport");
    tax.route = QLatin1String(routes::kCompanyTaxReport);
    tax.greek = QStringLiteral("Φορολογική αναφορά");
    tax.english = QStringLiteral("Tax report");
    tax.personalOnly = true;
    // After "Financial summary".
    tax.position = 6;
    SectionTable::instance().add(std::move(tax));
}

} // namespace pelorin
