/*
 * Ties the hub's route name to a factory that unpacks the route arguments and builds a new screen
 * on each call.
 */
#include "app/transfer/transfer_routes.h"

#include "app/core/language_controller.h"
#include "app/transfer/boat_transfer_hub_screen.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"

namespace pelorin {

void registerTransferRoutes()
{
    RootNavigator::instance().registerRoute(QLatin1String(routes::kBoatTransferHub), [](const QVariant& arguments) {
        const BoatTransferHubArguments page = BoatTransferHubArguments::fromMap(arguments.toMap());
        // The app's language is read when the page opens, and used if the arguments carry none.
        return new BoatTransferHubScreen(page.language.value_or(LanguageController::instance().language()),
                                         page.refresh.run);
    });
}

} // namespace pelorin
