#include "app/backup/backup_routes.h"

#include "app/backup/backup_settings_screen.h"
#include "app/core/language_controller.h"
#include "app/ui/page_action.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"

namespace pelorin {

void registerBackupRoutes()
{
    RootNavigator::instance().registerRoute(QLatin1String(routes::kBackupSettings), [](const QVariant& arguments) {
        const QVariantMap map = arguments.toMap();
        const QString language = map.value(QStringLiteral("language"), LanguageController::instance().language()).toString();
        const PageAction onDataChanged = map.value(QStringLiteral("onDataChanged")).value<PageAction>();
        return new BackupSettingsScreen(language, onDataChanged.run);
    });
}

} // namespace pelorin
