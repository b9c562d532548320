/*
 * Deletes boats and shared workspaces, chooses the page behind the crew button and triggers an
 * extra backup. A deletion goes remote workspace first, local rows second, then reminders and
 * backup; a failure in the first two throws, one in the last two becomes a text in the result. The
 * functions are static coroutines without state of their own, and the database passed by reference
 * must outlive the awaited deletion.
 */
#include "app/boats/fleet_boat_actions.h"

#include "app/account/web_auth_token_store.h"
#include "app/boats/expiry_notification_service.h"
#include "app/boats/fleet_snapshot.h"
#include "app/account/current_user.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/store/drive_backup_port.h"
#include "app/crew/crew_access_service.h"
#include "app/crew/crew_route_names.h"
#include "app/crew/shared_rows.h"
#include "app/boats/boat_records.h"

namespace pelorin {

QCoro::Task<BoatDeletionResult> FleetBoatActions::deleteOwnBoat(AccountDatabase& records, Boat boat,
                                                                std::optional<JsonValue> linkedWorkspace,
                                                                QString language)
{
    if (linkedWorkspace) {
        const QString workspaceId = workspaceText(*linkedWorkspace, QStringLiteral("id"));
        if (workspaceId.isEmpty())
            throw AppError(QStringLiteral("The shared boat workspace could not be identified."),
                           QStringLiteral("Δεν αναγνωρίστηκε ο κοινός χώρος του σκάφους."));
        // Awaited before any local row goes: if the call throws, the boat is still here and the
        // deletion can be tried again.
        co_await deleteSharedWorkspace(workspaceId);
    }
    // A boat without a local id counts as nothing deleted and ends in the same error as a missing
    // row.
    const int deleted = boat.id() ? co_await BoatRecords::deleteBoat(records, *boat.id()) : 0;
    if (deleted == 0)
        throw AppError(QStringLiteral("The boat was not found on this device."),
                       QStringLiteral("Το σκάφος δεν βρέθηκε στη συσκευή."));

    // The boat is gone from this machine: what follows is reported, never allowed to look as
    // if the deletion had failed.
    BoatDeletionResult result;
    try {
        // Has to follow the deletion, since a re-plan reads the stored records and would otherwise
        // keep the boat's reminders.
        co_await ExpiryNotificationService::instance().reschedule(language);
    } catch (const std::exception& error) {
        result.sideEffectFailures.push_back(
            pickText(language, "Δεν ενημερώθηκαν οι υπενθυμίσεις: ", "The reminders could not be updated: ")
            + errorText(error, language));
    }
    // A separate try, so a failed re-plan does not skip the backup and both failures can be
    // listed.
    try {
        co_await _backupAfterChange(true);
    } catch (const std::exception& error) {
        result.sideEffectFailures.push_back(pickText(language, "Το αντίγραφο ασφαλείας μετά τη διαγραφή απέτυχε: ",
                                                     "The backup after the deletion failed: ")
                                            + errorText(error, language));
    }
    co_return result;
}

QCoro::Task<> FleetBoatActions::deleteSharedWorkspace(QString workspaceId)
{
    JsonValue arguments = JsonValue::object();
    // The function's boatId argument takes the workspace id, not the local boat id.
    arguments.insert(QStringLiteral("boatId"), workspaceId);
    co_await CrewAccessService::instance().call(QStringLiteral("deleteBoat"), std::move(arguments));
}

QCoro::Task<BoatCrewPage> FleetBoatActions::crewPage(Boat boat)
{
    QCoro::Task<JsonValue> listing = CrewAccessService::instance().call(QStringLiteral("listBoats"));
    const JsonValue answer = co_await std::move(listing);
    const JsonValue boats = answer.value(QStringLiteral("boats"));
    if (!boats.isArray())
        throw FormatError(QStringLiteral("Invalid crew workspace response"),
                          QStringLiteral("Invalid crew workspace response"));
    const QString uuid = boat.uuid().value_or(QString());
    std::vector<JsonValue> linked;
    // Without a uuid the boat would match every membership row, whose localBoatUuid is empty too.
    for (JsonValue& row : sharedRows(boats)) {
        if (!uuid.isEmpty() && workspaceText(row, QStringLiteral("localBoatUuid")) == uuid)
            linked.push_back(std::move(row));
    }
    // Only an unambiguous match opens the workspace; with two rows for one uuid there is no
    // telling which is meant, so the access page is shown as for none.
    if (linked.size() == 1)
        co_return BoatCrewPage{QLatin1String(routes::kCrewWorkspace),
                               CrewWorkspaceArguments{linked.front(), boat.id().value_or(0)}.toMap()};
    co_return BoatCrewPage{QLatin1String(routes::kCrewAccess), CrewAccessArguments{uuid, boat.name()}.toMap()};
}

bool FleetBoatActions::_hasAuth()
{
    return WebAuthTokenStore::instance().hasToken();
}

QCoro::Task<> FleetBoatActions::_backupAfterChange(bool reportFailure)
{
    if (!_hasAuth()) {
        if (reportFailure)
            throw AppError(QStringLiteral("Google Drive authorization is unavailable."),
                           QStringLiteral("Η εξουσιοδότηση του Google Drive δεν είναι διαθέσιμη."));
        co_return;
    }
    const QString email = CurrentUser::instance().email();
    try {
        // An empty email is passed as no value rather than as an empty address.
        QCoro::Task<QString> backup = DriveBackupPort::instance().backupToDrive(
            email.isEmpty() ? std::nullopt : std::optional<QString>(email));
        co_await std::move(backup);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Backup to drive failed: ") + errorText(error));
        // The bare throw keeps the original exception, whose text deleteOwnBoat puts in its
        // result.
        if (reportFailure)
            throw;
    }
}

} // namespace pelorin
