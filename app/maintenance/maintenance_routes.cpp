#include "app/maintenance/maintenance_routes.h"

#include "app/maintenance/maintenance_screen.h"
#include "app/ui/root_navigator.h"

namespace pelorin {

void registerMaintenanceRoutes()
{
    RootNavigator::instance().registerRoute(QString::fromLatin1(MaintenanceScreen::kRoute), &MaintenanceScreen::fromRoute);
}

} // namespace pelorin
