/*
 * Registers BoatConfigScreen::fromRoute with the root navigator; this must run before anything
 * opens that route by name.
 */
#include "app/equipment_services/equipment_services_routes.h"

#include "app/equipment_services/boat_config_screen.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"

namespace pelorin {

void registerEquipmentServicesRoutes()
{
    RootNavigator::instance().registerRoute(QLatin1String(routes::kBoatConfig), &BoatConfigScreen::fromRoute);
}

} // namespace pelorin
