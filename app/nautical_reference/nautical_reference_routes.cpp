/*
 * Gives the root navigator one factory per route name, so the VHF channel guide and the collision
 * regulations can be opened by name after registerNauticalReferenceRoutes has run.
 */
#include "app/nautical_reference/nautical_reference_routes.h"

#include "app/nautical_reference/colregs_screen.h"
#include "app/nautical_reference/nautical_reference_route_names.h"
#include "app/nautical_reference/vhf_channels_screen.h"
#include "app/ui/root_navigator.h"

namespace pelorin {

void registerNauticalReferenceRoutes()
{
    RootNavigator& navigator = RootNavigator::instance();
    navigator.registerRoute(QLatin1String(routes::kVhfChannels), &VhfChannelsScreen::fromRoute);
    navigator.registerRoute(QLatin1String(routes::kColregs), &ColregsScreen::fromRoute);
}

} // namespace pelorin
