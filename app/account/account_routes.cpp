#include "app/account/account_routes.h"

#include "app/account/account_settings_screen.h"
#include "app/ui/root_navigator.h"

namespace pelorin {

void registerAccountRoutes()
{
    RootNavigator::instance().registerRoute(QString::fromLatin1(AccountSettingsScreen::kRoute), [](const QVariant& arguments) {
        return new AccountSettingsScreen(arguments.toMap().value(QStringLiteral("insideSharedBoat")).toBool());
    });
}

} // namespace pelorin
