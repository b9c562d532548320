/*
 * Binds the marine services route name to the screen's factory; it has to run before anything
 * navigates to that route.
 */
#include "app/marine_services/marine_services_routes.h"

#include "app/marine_services/marine_services_route_names.h"
#include "app/marine_services/marine_services_screen.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"

namespace pelorin {

void registerMarineServicesRoutes()
{
    RootNavigator::instance().registerRoute(QLatin1String(routes::kMarineServices), &MarineServicesScreen::fromRoute);
}

} // namespace pelorin
