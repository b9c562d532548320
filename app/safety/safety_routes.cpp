#include "app/safety/safety_routes.h"

#include "app/safety/muster_list_screen.h"
#include "app/ui/root_navigator.h"

namespace pelorin {

void registerSafetyRoutes()
{
    RootNavigator::instance().registerRoute(QString::fromLatin1(MusterListScreen::kRoute), &MusterListScreen::fromRoute);
}

} // namespace pelorin
