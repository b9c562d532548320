#include "app/maintenance/maintenance_routes.h"

#include "app/maintenance/boat_config_screen.h"
#include "app/maintenance/maintenance_screen.h"
#include "app/ui/quick_add_table.h"
#include "app/ui/root_navigator.h"
#include "app/ui/section_table.h"

namespace pelorin {

void registerMaintenanceRoutes()
{
    RootNavigator::instance().registerRoute(QString::fromLatin1(MaintenanceScreen::kRoute), &MaintenanceScreen::fromRoute);
    RootNavigator::instance().registerRoute(QString::fromLatin1(BoatConfigScreen::kRoute), &BoatConfigScreen::fromRoute);
    QuickAddTable::instance().add({QStringLiteral("newRefueling"), QString::fromLatin1(MaintenanceScreen::kRoute),
                                   QVariantMap{{QStringLiteral("crewTasksMode"), false},
                                               {QStringLiteral("refuelMode"), true},
                                               {QStringLiteral("openAddFuelOnStart"), true}},
                                   QStringLiteral("Νέος ανεφοδιασμός"), QStringLiteral("New refueling"),
                                   {QStringLiteral("engine_fuel.write")}, 1});
    // Full mode: the tabs follow the member's rights, so the tile itself needs none.
    SectionTable::instance().add({QStringLiteral("maintenanceService"), QStringLiteral("boatMaintenance"),
                                  QString::fromLatin1(MaintenanceScreen::kRoute),
                                  QVariantMap{{QStringLiteral("crewTasksMode"), false},
                                              {QStringLiteral("refuelMode"), false},
                                              {QStringLiteral("openAddFuelOnStart"), false}},
                                  QStringLiteral("Συντήρηση σκάφους"), QStringLiteral("Boat maintenance"), {}, false, true, 1});
}

} // namespace pelorin
