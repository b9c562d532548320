/*
 * Registers the boat report's route and a section entry that points to it; both use
 * routes::kReports, so the entry leads to the screen ReportsScreen::fromRoute builds.
 */
#include "app/reports/report_routes.h"

#include "app/reports/report_route_names.h"
#include "app/reports/reports_screen.h"
#include "app/ui/root_navigator.h"
#include "app/ui/section_table.h"

namespace pelorin {

void registerReportRoutes()
{
    RootNavigator::instance().registerRoute(QLatin1String(routes::kReports), &ReportsScreen::fromRoute);
    // ReportsScreen looks up the same three rights itself: documents and medical when loading,
    // maintenance when sending.
    SectionEntry report{QStringLiteral("boatReports"),
                        QStringLiteral("boatReport"),
                        QLatin1String(routes::kReports),
                        {},
                        QStringLiteral("Αναφορά σκάφους"),
                        QStringLiteral("Boat report"),
                        {CrewPermission::DocumentsRead, CrewPermission::MedicalRead, CrewPermission::MaintenanceRead}};
    SectionTable::instance().add(std::move(report));
}

} // namespace pelorin
