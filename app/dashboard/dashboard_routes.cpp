/*
 * Opens the pages a dashboard leads to on the root navigator, mostly by building an argument map
 * from the kept boat id and name and passing it to push(). The awaiting methods finish once the
 * pushed page is done, while openQuickAdd starts the push and drops its task. switchBoat and the
 * last step of openDataScreen replace the dashboard instead of covering it. The dashboard owns
 * this object, so code that resumes after a wait may use the members only while the dashboard
 * still exists.
 */
#include "app/dashboard/dashboard_routes.h"

#include "app/boats/boat.h"
#include "app/boats/boat_database_scope.h"
#include "app/boats/boat_records.h"
#include "app/boats/boat_route_names.h"
#include "app/core/language_controller.h"
#include "app/dashboard/dashboard_screen.h"
#include "app/safety/safety_route_names.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/quick_add_table.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"
#include "app/ui/section_table.h"

namespace pelorin {

namespace {

// Asked at the moment of opening, so a dashboard built before a language switch passes on the
// language in force now.
QString dashboardRoutesLanguage()
{
    return LanguageController::instance().language();
}

} // namespace

DashboardRoutes::DashboardRoutes(QWidget* dashboard, qint64 boatId, QString boatName, QString language)
    : m_dashboard(dashboard), m_boatId(boatId), m_boatName(std::move(boatName)), m_language(std::move(language))
{
}

QCoro::Task<> DashboardRoutes::openEmergencyHub() const
{
    // A shared boat is known to the assistance network by its workspace id.
    std::optional<QString> networkBoatId;
    // Outside a shared boat there is no scope or no record, and networkBoatId stays empty; an id
    // that is not a string leaves it empty too.
    if (const BoatDatabaseScope* scope = BoatDatabaseScope::maybeOf(m_dashboard); scope && scope->boatRecord()) {
        const JsonValue id = scope->boat().value(QStringLiteral("id"));
        if (id.isString())
            networkBoatId = id.toString();
    }
    // The task is made in its own statement, so the temporaries that build the map are gone before
    // the coroutine suspends; push() keeps its own copies.
    QCoro::Task<> pushed = push(QLatin1String(routes::kBoatSos),
                                BoatSosArguments{m_boatId, m_boatName, networkBoatId}.toMap());
    co_await std::move(pushed);
}

QCoro::Task<> DashboardRoutes::openSection(QString id) const
{
    const SectionEntry* entry = SectionTable::instance().find(id);
    if (!entry)
        co_return;
    // A copy, because the entry belongs to the shared table and the boat's values must not stay in
    // it.
    QVariantMap arguments = entry->arguments;
    BoatPageArguments{m_boatId, m_boatName, dashboardRoutesLanguage()}.addTo(arguments);
    QCoro::Task<> pushed = push(entry->route, arguments);
    co_await std::move(pushed);
}

QCoro::Task<> DashboardRoutes::openAttentionItem(AttentionItem item) const
{
    if (item.itemType == QLatin1String("medical")) {
        // The kit opens on the item's editor; closing the editor closes the kit too.
        const MedicalKitArguments kit{{m_boatId, m_boatName, dashboardRoutesLanguage()}, item.code};
        QCoro::Task<> medical = push(QLatin1String(routes::kMedicalKit), kit.toMap());
        co_await std::move(medical);
        co_return;
    }
    if (item.itemType == QLatin1String("service")) {
        // The task alone, in the crew's checklist.
        const MaintenanceArguments task{.boat = {m_boatId, m_boatName, dashboardRoutesLanguage()},
                                        .focusTaskCode = item.code,
                                        .crewTasksMode = true,
                                        .refuelMode = false,
                                        .openAddFuelOnStart = false};
        QCoro::Task<> tasks = push(QLatin1String(routes::kMaintenance), task.toMap());
        co_await std::move(tasks);
        co_return;
    }
    // Every type other than "medical" and "service" ends up here, with the item's code as the
    // document key.
    const DocumentsSetupArguments document{.boat = {m_boatId, m_boatName, dashboardRoutesLanguage()},
                                           .categoryId = std::nullopt,
                                           .documentKey = item.code};
    QCoro::Task<> section = push(QLatin1String(routes::kDocumentsSetup), document.toMap());
    co_await std::move(section);
}

void DashboardRoutes::switchBoat(const Boat& boat) const
{
    // The id is optional, and without one there is no dashboard to open.
    if (!boat.id())
        return;
    RootNavigator::of(m_dashboard)
        .pushReplacement(new DashboardScreen(*boat.id(), boat.name(), dashboardRoutesLanguage()));
}

QCoro::Task<> DashboardRoutes::push(QString route, QVariantMap arguments) const
{
    QCoro::Task<QVariant> pushed = RootNavigator::of(m_dashboard).pushNamed(route, arguments);
    co_await std::move(pushed);
}

QCoro::Task<> DashboardRoutes::openFleet() const
{
    // A second fleet above the first would make the way back walk through both.
    if (RootNavigator::of(m_dashboard).returnTo(QLatin1String(routes::kMyBoats)))
        co_return;
    QCoro::Task<> pushed = push(QLatin1String(routes::kMyBoats));
    co_await std::move(pushed);
}

QCoro::Task<> DashboardRoutes::openDataScreen(QString route, QVariantMap arguments) const
{
    // Taken before the wait: if the dashboard goes meanwhile, this object goes with it, and
    // guard.ok() must be asked before any member is read.
    ScreenGuard guard(m_dashboard);
    QCoro::Task<> pushed = push(std::move(route), std::move(arguments));
    co_await std::move(pushed);
    if (!guard.ok())
        co_return;
    // A reset or restore there may have removed this boat: its dashboard would show a name with no records.
    QCoro::Task<std::optional<Boat>> reading = BoatRecords::getBoat(AccountDatabaseContext::of(m_dashboard), m_boatId);
    const std::optional<Boat> boat = co_await std::move(reading);
    // The fleet takes over only if the boat is really gone and the dashboard is the current page;
    // otherwise the replacement would hit whatever page lies above it.
    if (!guard.ok() || boat || !RootNavigator::of(m_dashboard).isCurrent(m_dashboard))
        co_return;
    RootNavigator::of(m_dashboard).pushReplacementNamed(QLatin1String(routes::kMyBoats));
}

void DashboardRoutes::openQuickAdd(const QString& id) const
{
    const QuickAddEntry* entry = QuickAddTable::instance().find(id);
    if (!entry)
        return;
    QVariantMap arguments = entry->arguments;
    BoatPageArguments{m_boatId, m_boatName, m_language}.addTo(arguments);
    // The dropped task does not stop the push: a QCoro task starts at the call and runs on without
    // its handle.
    push(entry->route, arguments);
}

} // namespace pelorin
