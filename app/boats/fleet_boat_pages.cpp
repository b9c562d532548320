/*
 * Carries out what the user asks of one boat or shared workspace, then has the fleet read again
 * through the callback it was given. Each operation is a coroutine that takes its boat or
 * workspace by value, so it keeps its own copy across a reload. Those that wait on a page, a
 * dialog or a service take a ScreenGuard before the first wait and test it before touching the
 * fleet widget or their own members again, because the fleet owns this object. The deletions ask
 * first, then delete, reload and only then report success.
 */
#include "app/boats/fleet_boat_pages.h"

#include "app/boats/default_boat_service.h"
#include "app/boats/fleet_boat_actions.h"
#include "app/boats/fleet_snapshot.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

namespace pelorin {

namespace {

// Asked again for messages that follow a wait, since the language may have changed while a page or
// dialog was open.
QString fleetPagesLanguage()
{
    return LanguageController::instance().language();
}

} // namespace

FleetBoatPages::FleetBoatPages(QWidget* fleet, std::function<QCoro::Task<>()> reloadFleet,
                               std::function<const FleetSnapshot&()> snapshot)
    : m_fleet(fleet), m_reloadFleet(std::move(reloadFleet)), m_snapshot(std::move(snapshot))
{
}

QCoro::Task<> FleetBoatPages::openBoatPage(QString route, Boat boat)
{
    ScreenGuard guard(m_fleet);
    // Without an id there are no page arguments to build, so neither the page nor the reload
    // happens.
    if (!boat.id())
        co_return;
    const BoatPageArguments page{*boat.id(), boat.name(), fleetPagesLanguage()};
    QCoro::Task<QVariant> opened = RootNavigator::of(m_fleet).pushNamed(route, page.toMap());
    co_await std::move(opened);
    // Whatever the page returned is ignored: the boat may have been edited there, so the fleet is
    // read again in any case.
    if (guard.ok())
        co_await m_reloadFleet();
}

QCoro::Task<> FleetBoatPages::openSharedBoat(JsonValue workspace)
{
    ScreenGuard guard(m_fleet);
    QCoro::Task<QVariant> opened = RootNavigator::of(m_fleet).pushNamed(QLatin1String(routes::kSharedBoat),
                                                                        SharedBoatArguments{workspace, {}, {}}.toMap());
    co_await std::move(opened);
    if (guard.ok())
        co_await m_reloadFleet();
}

QCoro::Task<> FleetBoatPages::openBoatCrew(Boat boat)
{
    ScreenGuard guard(m_fleet);
    // C++ allows no co_await inside a catch block, so the error is kept as text and the common
    // path below shows it and then reloads.
    std::optional<QString> failure;
    try {
        QCoro::Task<BoatCrewPage> finding = FleetBoatActions::crewPage(boat);
        const BoatCrewPage page = co_await std::move(finding);
        // Finding the page is itself a wait, so the fleet may be gone before there is anything to
        // open.
        if (guard.ok()) {
            QCoro::Task<QVariant> opened = RootNavigator::of(m_fleet).pushNamed(page.route, page.arguments);
            co_await std::move(opened);
        }
    } catch (const std::exception& error) {
        // This text needs the language but no widget, so it can be built before the guard is
        // tested.
        failure = errorText(error, fleetPagesLanguage());
    }
    if (!guard.ok())
        co_return;
    if (failure)
        TransientBar::show(m_fleet, *failure);
    co_await m_reloadFleet();
}

QCoro::Task<> FleetBoatPages::makeDefault(Boat boat)
{
    // With a missing or empty uuid the present default stays and nothing is reloaded.
    if (!boat.uuid() || boat.uuid()->isEmpty())
        co_return;
    // FleetSnapshot::load reads this uuid when it puts the default boat first, so it has to be
    // stored before the reload.
    DefaultBoatService::setUuid(*boat.uuid());
    co_await m_reloadFleet();
}

QCoro::Task<> FleetBoatPages::confirmDeleteBoat(Boat boat)
{
    ScreenGuard guard(m_fleet);
    // Looked up and copied before the dialog, so that the question and the deletion concern the
    // same workspace even if the snapshot is replaced meanwhile. When there is one, the question
    // also names the shared workspace and the crew's access.
    const std::optional<JsonValue> linked = m_snapshot().linkedWorkspace(boat);
    const QString lang = fleetPagesLanguage();
    const QString name = boat.name();
    const QString message = linked
        ? pickText(
            lang,
            QStringLiteral(
                "Θέλετε σίγουρα να διαγράψετε το σκάφος «%1», τα έγγραφά του και τον κοινό χώρο μαζί με την πρόσβαση του πληρώματος;")
                .arg(name),
            QStringLiteral("Delete %1, its documents, and its shared workspace with crew access?").arg(name))
        : pickText(lang,
                   QStringLiteral("Θέλετε σίγουρα να διαγράψετε το σκάφος «%1» και όλα τα έγγραφά του;").arg(name),
                   QStringLiteral("Are you sure you want to delete %1 and all its documents?").arg(name));
    const bool confirmed = co_await Dialogs::confirm(m_fleet, pickText(lang, "Διαγραφή σκάφους;", "Delete boat?"),
                                                     message, pickText(lang, "Διαγραφή", "Delete"),
                                                     pickText(lang, "Ακύρωση", "Cancel"), ConfirmStyle::Destructive);
    if (!guard.ok() || !confirmed || !boat.id())
        co_return;

    // Declared outside the try block because its side-effect failures are reported after the
    // reload.
    BoatDeletionResult result;
    try {
        result = co_await FleetBoatActions::deleteOwnBoat(AccountDatabaseContext::of(m_fleet), boat, linked,
                                                          fleetPagesLanguage());
    } catch (const std::exception& error) {
        // A failed deletion ends here without a reload, and with the fleet gone there is nowhere
        // to show the message.
        if (guard.ok())
            TransientBar::show(
                m_fleet,
                pickText(fleetPagesLanguage(), "Δεν ήταν δυνατή η διαγραφή: ", "Could not delete the boat: ")
                    + errorText(error, fleetPagesLanguage()));
        co_return;
    }
    if (!guard.ok())
        co_return;
    co_await m_reloadFleet();
    if (!guard.ok())
        co_return;
    // Side-effect failures do not turn the deletion into an error: with two of them the bar shows
    // three lines, the first saying that the boat was deleted.
    QStringList lines{pickText(fleetPagesLanguage(), "Το σκάφος διαγράφηκε.", "The boat was deleted.")};
    for (const QString& failure : result.sideEffectFailures)
        lines << failure;
    TransientBar::show(m_fleet, lines.join(QLatin1Char('\n')));
}

QCoro::Task<> FleetBoatPages::confirmDeleteSharedBoat(JsonValue workspace)
{
    ScreenGuard guard(m_fleet);
    const QString id = workspaceText(workspace, QStringLiteral("id"));
    // Stops before the dialog unless the owner member is the JSON value true; the number 1 would
    // not count. A numeric id such as 12 passes as the text "12", while a missing one comes back
    // empty.
    if (!workspaceFlag(workspace, QStringLiteral("owner")) || id.isEmpty())
        co_return;
    const QString lang = fleetPagesLanguage();
    const QString name = workspaceText(workspace, QStringLiteral("name"));
    const bool confirmed = co_await Dialogs::confirm(
        m_fleet, pickText(lang, "Διαγραφή κοινού χώρου;", "Delete shared workspace?"),
        pickText(
            lang,
            QStringLiteral("Θέλετε να διαγράψετε τον κοινό χώρο «%1» και να αφαιρέσετε την πρόσβαση του πληρώματος;")
                .arg(name),
            QStringLiteral("Delete the shared workspace for “%1” and revoke crew access?").arg(name)),
        pickText(lang, "Διαγραφή", "Delete"), pickText(lang, "Ακύρωση", "Cancel"), ConfirmStyle::Destructive);
    if (!guard.ok() || !confirmed)
        co_return;
    try {
        co_await FleetBoatActions::deleteSharedWorkspace(id);
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::show(m_fleet,
                               pickText(fleetPagesLanguage(), "Δεν ήταν δυνατή η διαγραφή του κοινού χώρου: ",
                                        "Could not delete the shared workspace: ")
                                   + errorText(error, fleetPagesLanguage()));
        co_return;
    }
    if (!guard.ok())
        co_return;
    // The reload is one more wait, hence the second test of the guard before the success message.
    co_await m_reloadFleet();
    if (guard.ok())
        TransientBar::show(
            m_fleet, pickText(fleetPagesLanguage(), "Ο κοινός χώρος διαγράφηκε.", "The shared workspace was deleted."));
}

} // namespace pelorin
