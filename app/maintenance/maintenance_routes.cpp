/*
 * Makes the maintenance screen reachable: it registers the route and adds two entries that open
 * it, a quick add for a refuelling and a section tile for boat maintenance. Both entries carry
 * their arguments as a map, which MaintenanceScreen::fromRoute turns back into
 * MaintenanceArguments, so the flags set here decide the mode the screen opens in.
 */
#include "app/maintenance/maintenance_routes.h"

#include "app/crew/crew_route_names.h"
#include "app/maintenance/maintenance_screen.h"
#include "app/ui/quick_add_table.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/section_table.h"

namespace pelorin {

void registerMaintenanceRoutes()
{
    // The static fromRoute serves as the factory, and each call of it builds a new screen.
    RootNavigator::instance().registerRoute(QLatin1String(routes::kMaintenance), &MaintenanceScreen::fromRoute);
    // openAddFuelOnStart is a request, not a promise: the screen drops it when it has no fuel tab
    // or the user is not the boat's owner. Otherwise the add form follows once the first load has
    // ended, even if that load failed.
    QuickAddTable::instance().add({QStringLiteral("newRefueling"),
                                   QLatin1String(routes::kMaintenance),
                                   MaintenanceArguments{.boat = {},
                                                        .focusTaskCode = std::nullopt,
                                                        .crewTasksMode = false,
                                                        .refuelMode = true,
                                                        .openAddFuelOnStart = true}
                                       .toMap(),
                                   QStringLiteral("Νέος ανεφοδιασμός"),
                                   QStringLiteral("New refueling"),
                                   {},
                                   1,
                                   true});
    // Full mode: the tabs follow the member's rights, so the tile itself needs none.
    SectionTable::instance().add({QStringLiteral("maintenanceService"),
                                  QStringLiteral("boatMaintenance"),
                                  QLatin1String(routes::kMaintenance),
                                  MaintenanceArguments{.boat = {},
                                                       .focusTaskCode = std::nullopt,
                                                       .crewTasksMode = false,
                                                       .refuelMode = false,
                                                       .openAddFuelOnStart = false}
                                      .toMap(),
                                  QStringLiteral("Συντήρηση σκάφους"),
                                  QStringLiteral("Boat maintenance"),
                                  {},
                                  false,
                                  1});
}

} // namespace pelorin
