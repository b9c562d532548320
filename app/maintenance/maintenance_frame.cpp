/*
 * Decides what the maintenance screen shows and runs its start-up load. Two flags are reduced to
 * one mode, which then selects the title and, together with the read rights, the tabs. The
 * start-up load is a coroutine on the account database that reports only through the debug line,
 * so its caller gets no rows back.
 */
#include "app/maintenance/maintenance_frame.h"

#include "app/core/diagnostics.h"
#include "app/core/json_value.h"
#include "app/core/texts.h"
#include "app/equipment_services/boat_config_records.h"
#include "app/equipment_services/service_records.h"

#include <algorithm>

namespace pelorin {

MaintenanceMode MaintenanceFrame::mode(bool crewTasksMode, bool refuelMode)
{
    // Refuelling wins when both flags are set; crewTasksMode counts only once refuelMode is false.
    if (refuelMode)
        return MaintenanceMode::Refuel;
    return crewTasksMode ? MaintenanceMode::CrewTasks : MaintenanceMode::Full;
}

std::vector<MaintenanceTab> MaintenanceFrame::visibleTabs(MaintenanceMode mode, const MaintenanceRights& rights)
{
    std::vector<MaintenanceTab> tabs;
    switch (mode) {
    case MaintenanceMode::CrewTasks:
        if (rights.maintenance)
            tabs.push_back(MaintenanceTab::Tasks);
        break;
    case MaintenanceMode::Refuel:
        if (rights.engineFuel)
            tabs.push_back(MaintenanceTab::Fuel);
        break;
    case MaintenanceMode::Full:
        // Either right opens the engines tab, while service needs the maintenance right itself.
        // With engineFuel alone the result is just Engines; with all three rights it is Engines,
        // Service, Parts.
        if (rights.maintenance || rights.engineFuel)
            tabs.push_back(MaintenanceTab::Engines);
        if (rights.maintenance)
            tabs.push_back(MaintenanceTab::Service);
        if (rights.inventory)
            tabs.push_back(MaintenanceTab::Parts);
        break;
    }
    return tabs;
}

QString MaintenanceFrame::title(MaintenanceMode mode, const QString& language)
{
    switch (mode) {
    case MaintenanceMode::Refuel:
        return pickText(language, "Ανεφοδιασμοί", "Refueling");
    case MaintenanceMode::CrewTasks:
        return pickText(language, "Εργασίες Πληρώματος", "Crew Tasks");
    case MaintenanceMode::Full:
        break;
    }
    return pickText(language, "Συντήρηση & Service", "Maintenance & Service");
}

// The database is held by reference across several suspension points, so it must stay alive until
// the task has finished.
QCoro::Task<> MaintenanceFrame::bootstrap(AccountDatabase& records, qint64 boatId)
{
    // This has to finish before the services are read below, or the counts could miss the defaults
    // it adds.
    QCoro::Task<> defaults = ServiceRecords::ensureDefaultServiceRecords(records, boatId);
    co_await std::move(defaults);
    QCoro::Task<std::optional<Row>> configReading = BoatConfigRecords::getBoatConfig(records, boatId);
    const std::optional<Row> config = co_await std::move(configReading);
    QCoro::Task<Rows> servicesReading = ServiceRecords::getServiceRecords(records, boatId);
    const Rows services = co_await std::move(servicesReading);
    debugLine(QStringLiteral("🔍 CONFIG: ")
              + (config ? QString::fromUtf8(JsonValue::fromRow(*config).serialize()) : QStringLiteral("NONE")));
    debugLine(QStringLiteral("🔍 TOTAL: ") + QString::number(services.size()));
    static const std::pair<const char*, const char*> categories[] = {
        {"HYDRAULIC", "hydraulic"},
        {"ELECTRICAL", "electrical"},
        {"HYDRAULIC GANGWAY", "hydraulic_gangway"},
        {"HYDRAULIC PLATFORM", "hydraulic_platform"},
        {"TENDER CRANE", "tender_crane"},
        {"TENDER DAVITS", "tender_davits"},
        {"HYDRAULIC POWER UNIT", "hydraulic_power_unit"},
        {"HYDRAULIC STEERING", "hydraulic_steering"},
        {"TRIM TABS", "trim_tabs"},
        {"STABILIZERS", "stabilizers"},
        {"HYDRAULIC WINDLASSES", "hydraulic_windlasses"},
        {"POWERED WINCHES", "powered_winches"},
        {"TENDER GARAGE DOOR", "tender_garage_door"},
        {"FOLDING BALCONIES", "folding_balconies"},
    };
    for (const auto& [label, category] : categories) {
        // The match is exact, so a hydraulic_gangway row does not count as hydraulic, and a row
        // with a category outside the table shows up in the total only. The init-capture copies
        // the structured binding, which C++17 does not let a lambda capture by name.
        const auto count = std::count_if(services.begin(), services.end(), [category = category](const Row& row) {
            return row.value(QStringLiteral("category")).toText() == QLatin1String(category);
        });
        debugLine(QStringLiteral("🔍 ") + QLatin1String(label) + QStringLiteral(": ") + QString::number(count));
    }
}

} // namespace pelorin
