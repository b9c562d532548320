#include "app/maintenance/maintenance_routes.h"

#include "app/maintenance/maintenance_screen.h"
#include "app/ui/quick_add_table.h"
#include "app/ui/root_navigator.h"

namespace pelorin {

void registerMaintenanceRoutes()
{
    RootNavigator::instance().registerRoute(QString::fromLatin1(MaintenanceScreen::kRoute), &MaintenanceScreen::fromRoute);
    QuickAddTable::instance().add({QStringLiteral("newRefueling"), QString::fromLatin1(MaintenanceScreen::kRoute),
                                   QVariantMap{{QStringLiteral("crewTasksMode"), false},
                                               {QStringLiteral("refuelMode"), true},
                                               {QStringLiteral("openAddFuelOnStart"), true}},
                                   QStringLiteral("Νέος ανεφοδιασμός"), QStringLiteral("New refueling"),
                                   {QStringLiteral("engine_fuel.write")}, 1});
}

} // namespace pelorin
