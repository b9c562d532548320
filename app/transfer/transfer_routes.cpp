#include "app/transfer/transfer_routes.h"

#include "app/core/language_controller.h"
#include "app/transfer/boat_transfer_hub_screen.h"
#include "app/ui/page_action.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"

namespace pelorin {

void registerTransferRoutes()
{
    RootNavigator::instance().registerRoute(QString::fromLatin1(routes::kBoatTransferHub), [](const QVariant& arguments) {
        const QVariantMap map = arguments.toMap();
        const QString language = map.value(QStringLiteral("language"), LanguageController::instance().language()).toString();
        return new BoatTransferHubScreen(language, map.value(QStringLiteral("refresh")).value<PageAction>().run);
    });
}

} // namespace pelorin
