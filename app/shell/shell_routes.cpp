/*
 * Binds four route names to factories that each build a new page when called; only the appearance
 * route reads its arguments.
 */
#include "app/shell/shell_routes.h"

#include "app/core/language_controller.h"
#include "app/shell/about_app_screen.h"
#include "app/shell/appearance_settings_screen.h"
#include "app/shell/language_settings_screen.h"
#include "app/shell/welcome_screen.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"

namespace pelorin {

void registerShellRoutes(RootNavigator& navigator)
{
    navigator.registerRoute(QLatin1String(routes::kWelcome), [](const QVariant&) { return new WelcomeScreen; });
    navigator.registerRoute(QLatin1String(routes::kAppearanceSettings), [](const QVariant& arguments) {
        // An empty language falls back to the controller's language at the time the page is built,
        // not at registration, so a change made in between is respected.
        const QString language = AppearanceSettingsArguments::fromMap(arguments.toMap()).language;
        return new AppearanceSettingsScreen(language.isEmpty() ? LanguageController::instance().language() : language);
    });
    navigator.registerRoute(QLatin1String(routes::kLanguageSettings),
                            [](const QVariant&) { return new LanguageSettingsScreen; });
    navigator.registerRoute(QLatin1String(routes::kAbout), [](const QVariant&) { return new AboutAppScreen; });
}

} // namespace pelorin
