/*
 * Hands the root navigator the shared boat management name with the screen's fromRoute function;
 * no screen is built at this point.
 */
#include "app/sharing/sharing_routes.h"

#include "app/sharing/shared_boat_management_screen.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"

namespace pelorin {

void registerSharingRoutes()
{
    RootNavigator::instance().registerRoute(QLatin1String(routes::kSharedBoatManagement),
                                            &SharedBoatManagementScreen::fromRoute);
}

} // namespace pelorin
