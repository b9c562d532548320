#include "app/dashboard/shared_tasks_entry.h"

#include "app/boats/boat_database_scope.h"
#include "app/core/errors.h"
#include "app/crew/crew_boat_load.h"
#include "app/crew/crew_boat_rules.h"
#include "app/crew/crew_route_names.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QWidget>

namespace pelorin {

QCoro::Task<> openSharedTasks(QWidget* dashboard)
{
    const BoatDatabaseScope* scope = BoatDatabaseScope::maybeOf(dashboard);
    if (!scope)
        co_return;
    const QString workspaceId = crewFieldText(scope->boat(), QStringLiteral("id"));
    ScreenGuard guard(dashboard);
    std::optional<QString> failure;
    try {
        QCoro::Task<JsonValue> finding = findCrewMembership(workspaceId);
        JsonValue workspace = co_await std::move(finding);
        if (!guard.ok())
            co_return;
        QCoro::Task<QVariant> opening = RootNavigator::of(dashboard).pushNamed(
            QLatin1String(routes::kCrewBoat), CrewBoatArguments{std::move(workspace), false, true}.toMap());
        co_await std::move(opening);
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (failure && guard.ok())
        TransientBar::show(dashboard, *failure);
}

} // namespace pelorin
