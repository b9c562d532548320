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
    const JsonValue shared = scope->boat();
    const QString workspaceId = crewFieldText(shared, QStringLiteral("id"));
    // In a crew preview the owner's own membership would open his editable tasks: the page shows
    // the previewed member's view instead, read-only like the rest of the preview.
    const bool preview = shared.value(QStringLiteral("previewMemberId")).isString();
    ScreenGuard guard(dashboard);
    std::optional<QString> failure;
    try {
        JsonValue workspace = crewPreviewRecord(shared);
        if (!preview) {
            QCoro::Task<JsonValue> finding = findCrewMembership(workspaceId);
            workspace = co_await std::move(finding);
        }
        if (!guard.ok())
            co_return;
        QCoro::Task<QVariant> opening = RootNavigator::of(dashboard).pushNamed(
            QLatin1String(routes::kCrewBoat), CrewBoatArguments{std::move(workspace), false, true, preview}.toMap());
        co_await std::move(opening);
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (failure && guard.ok())
        TransientBar::show(dashboard, *failure);
}

} // namespace pelorin
