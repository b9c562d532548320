#include "app/safety/safety_routes.h"

#include "app/safety/colregs_screen.h"
#include "app/safety/muster_list_screen.h"
#include "app/safety/safety_route_names.h"
#include "app/safety/vhf_channels_screen.h"
#include "app/ui/root_navigator.h"

namespace pelorin {

void registerSafetyRoutes()
{
    RootNavigator::instance().registerRoute(QLatin1String(routes::kMusterList), &MusterListScreen::fromRoute);
    RootNavigator::instance().registerRoute(QLatin1String(routes::kVhfChannels), &VhfChannelsScreen::fromRoute);
    RootNavigator::instance().registerRoute(QLatin1String(routes::kColregs), &ColregsScreen::fromRoute);
}

} // namespace pelorin
