/*
 * Registers a builder that makes a new settings screen from the route's arguments; arguments that
 * hold no map give insideSharedBoat false.
 */
#include "app/account/account_routes.h"

#include "app/account/account_route_names.h"
#include "app/account/account_settings_screen.h"
#include "app/ui/root_navigator.h"

namespace pelorin {

void registerAccountRoutes()
{
    RootNavigator::instance().registerRoute(QLatin1String(routes::kAccountSettings), [](const QVariant& arguments) {
        return new AccountSettingsScreen(AccountSettingsArguments::fromMap(arguments.toMap()).insideSharedBoat);
    });
}

} // namespace pelorin
