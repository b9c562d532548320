#include "app/safety/safety_routes.h"

#include "app/safety/muster_list_screen.h"
#include "app/safety/safety_route_names.h"
#include "app/ui/root_navigator.h"

namespace pelorin {

void registerSafetyRoutes()
{
    RootNavigator::instance().registerRoute(QLatin1String(routes::kMusterList), &MusterListScreen::fromRoute);
}

} // namespace pelorin
