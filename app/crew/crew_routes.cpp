/*
 * Gives the navigator a function for each of four crew route names and adds one section entry that
 * leads to the tasks route. It has to run before anything navigates to these names.
 */
#include "app/crew/crew_routes.h"

#include "app/crew/crew_access_screen.h"
#include "app/crew/crew_boat_screen.h"
#include "app/crew/crew_route_names.h"
#include "app/crew/crew_tasks_screen.h"
#include "app/crew/crew_workspace_screen.h"
#include "app/ui/root_navigator.h"
#include "app/ui/section_table.h"

namespace pelorin {

void registerCrewRoutes()
{
    // Only the address of fromRoute is handed over, so registering builds no screen.
    RootNavigator::instance().registerRoute(QLatin1String(routes::kCrewTasks), &CrewTasksScreen::fromRoute);
    RootNavigator::instance().registerRoute(QLatin1String(routes::kCrewBoat), &CrewBoatScreen::fromRoute);
    RootNavigator::instance().registerRoute(QLatin1String(routes::kCrewAccess), &CrewAccessScreen::fromRoute);
    RootNavigator::instance().registerRoute(QLatin1String(routes::kCrewWorkspace), &CrewWorkspaceScreen::fromRoute);
    // The fields are filled by position. The entry uses the same route constant as the
    // registration above, so the two cannot drift apart.
    SectionTable::instance().add({QStringLiteral("crewTasks"),
                                  QStringLiteral("crewTasksChecks"),
                                  QLatin1String(routes::kCrewTasks),
                                  {},
                                  QStringLiteral("Εργασίες & έλεγχοι πληρώματος"),
                                  QStringLiteral("Crew tasks & checks"),
                                  {}});
}

} // namespace pelorin
