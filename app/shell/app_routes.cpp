/*
 * Registers the program's pages by route name, area by area, on the one root navigator. The
 * dashboard's pages are added here directly, while the other areas are added through a function of
 * their own. What is handed over for a dashboard page is its fromRoute function, so registering
 * builds no screen. An area with a new routes function needs its call here too.
 */
#include "app/shell/app_routes.h"

#include "app/account/account_routes.h"
#include "app/backup/backup_routes.h"
#include "app/boats/boat_routes.h"
#include "app/community/community_routes.h"
#include "app/crew/crew_routes.h"
#include "app/dashboard/dashboard_screen.h"
#include "app/dashboard/notification_settings_screen.h"
#include "app/dashboard/shared_boat_screen.h"
#include "app/equipment_services/equipment_services_routes.h"
#include "app/maintenance/maintenance_routes.h"
#include "app/marine_services/marine_services_routes.h"
#include "app/maritime_cv/maritime_cv_routes.h"
#include "app/medical_kit/medical_kit_routes.h"
#include "app/nautical_reference/nautical_reference_routes.h"
#include "app/reports/report_routes.h"
#include "app/safety/safety_routes.h"
#include "app/sharing/sharing_routes.h"
#include "app/shell/finance_routes.h"
#include "app/shell/shell_routes.h"
#include "app/transfer/transfer_routes.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"

namespace pelorin {

void registerAppRoutes()
{
    // Held by reference, so the routes go into the shared instance.
    auto& navigator = RootNavigator::instance();
    registerShellRoutes(navigator);
    navigator.registerRoute(QLatin1String(routes::kDashboard), &DashboardScreen::fromRoute);
    navigator.registerRoute(QLatin1String(routes::kNotificationSettings), &NotificationSettingsScreen::fromRoute);
    navigator.registerRoute(QLatin1String(routes::kSharedBoat), &SharedBoatScreen::fromRoute);
    navigator.registerRoute(QLatin1String(routes::kUnifiedSharedBoat), &UnifiedSharedBoatScreen::fromRoute);
    // These calls pass no navigator; registerSharingRoutes, for one, fetches the same instance
    // itself.
    registerAccountRoutes();
    registerBackupRoutes();
    registerBoatRoutes();
    registerCommunityRoutes();
    registerMaritimeCvRoutes();
    registerMarineServicesRoutes();
    registerCrewRoutes();
    registerFinanceRoutes();
    registerMaintenanceRoutes();
    registerSharingRoutes();
    registerEquipmentServicesRoutes();
    registerReportRoutes();
    registerSafetyRoutes();
    registerNauticalReferenceRoutes();
    registerMedicalKitRoutes();
    registerTransferRoutes();
}

} // namespace pelorin
