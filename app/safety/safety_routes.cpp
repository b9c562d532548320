/*
 * Binds the muster list and emergency hub route names to their screens' fromRoute functions on the
 * shared navigator, which must happen before either route is opened.
 */
#include "app/safety/safety_routes.h"

#include "app/safety/boat_sos_screen.h"
#include "app/safety/muster_list_screen.h"
#include "app/safety/safety_route_names.h"
#include "app/ui/root_navigator.h"
#include "app/ui/section_table.h"

namespace pelorin {

void registerSafetyRoutes()
{
    RootNavigator& navigator = RootNavigator::instance();
    navigator.registerRoute(QLatin1String(routes::kMusterList), &MusterListScreen::fromRoute);
    navigator.registerRoute(QLatin1String(routes::kBoatSos), &BoatSosScreen::fromRoute);
}

} // namespace pelorin
