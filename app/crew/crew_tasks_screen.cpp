/*
 * Opens the crew tasks of one boat by embedding the maintenance screen, which the root navigator
 * makes from its route name. fromRoute unpacks the route's map, and the constructor packs the same
 * boat id, name and language into the maintenance route's own arguments.
 */
#include "app/crew/crew_tasks_screen.h"

#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"

#include <QVBoxLayout>

namespace pelorin {

QWidget* CrewTasksScreen::fromRoute(const QVariant& arguments)
{
    const BoatPageArguments page = BoatPageArguments::fromMap(arguments.toMap());
    return new CrewTasksScreen(page.boatId, page.boatName, page.language);
}

CrewTasksScreen::CrewTasksScreen(qint64 boatId, const QString& boatName, const QString& language, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("crewTasksScreen"));
    auto* column = new QVBoxLayout(this);
    // Zero margins let the embedded screen fill this widget to its edges.
    column->setContentsMargins(0, 0, 0, 0);
    QWidget* maintenance = RootNavigator::instance().makeNamed(
        QLatin1String(routes::kMaintenance),
        MaintenanceArguments{.boat = {boatId, boatName, language},
                             .focusTaskCode = std::nullopt,
                             .crewTasksMode = true,
                             .refuelMode = false,
                             .openAddFuelOnStart = false}
            .toMap());
    column->addWidget(maintenance);
}

} // namespace pelorin
