/*
 * Pairs route names with factories in the shared navigator; the screens are built when a factory
 * is called, not during registration. The account and boat modules add their own routes through
 * the two calls at the end.
 */
#include "app/core/app_routes.h"

#include "app/account/account_routes.h"
#include "app/boats/boat_routes.h"
#include "app/core/about_app_screen.h"
#include "app/core/appearance_settings_screen.h"
#include "app/core/language_controller.h"
#include "app/core/language_settings_screen.h"
#include "app/dashboard/dashboard_screen.h"
#include "app/ui/root_navigator.h"

namespace pelorin {

void registerAppRoutes()
{
    auto& navigator = RootNavigator::instance();
    navigator.registerRoute(QString::fromLatin1(AppearanceSettingsScreen::kRoute), [](const QVariant& arguments) {
        // Arguments that are no map, or a map without "language", both give an empty text here;
        // the page then takes the controller's language at opening time, not at registration.
        const QString language = arguments.toMap().value(QStringLiteral("language")).toString();
        return new AppearanceSettingsScreen(language.isEmpty() ? LanguageController::instance().language() : language);
    });
    navigator.registerRoute(QString::fromLatin1(LanguageSettingsScreen::kRoute), [](const QVariant&) { return new LanguageSettingsScreen; });
    navigator.registerRoute(QString::fromLatin1(AboutAppScreen::kRoute), [](const QVariant&) { return new AboutAppScreen; });
    navigator.registerRoute(QString::fromLatin1(DashboardScreen::kRoute), &DashboardScreen::fromRoute);
    registerAccountRoutes();
    registerBoatRoutes();
}

} // namespace pelorin
