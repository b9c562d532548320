/*
 * Ties the backup settings route to a factory that unpacks the route arguments and creates the
 * screen.
 */
#include "app/backup/backup_routes.h"

#include "app/backup/backup_settings_screen.h"
#include "app/core/language_controller.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"

namespace pelorin {

void registerBackupRoutes()
{
    RootNavigator::instance().registerRoute(QLatin1String(routes::kBackupSettings), [](const QVariant& arguments) {
        const BackupSettingsArguments page = BackupSettingsArguments::fromMap(arguments.toMap());
        // Read when the page opens, not at registration, so a missing language falls back to the
        // one in use then.
        return new BackupSettingsScreen(page.language.value_or(LanguageController::instance().language()),
                                        page.onDataChanged.run);
    });
}

} // namespace pelorin
