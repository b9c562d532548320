/*
 * Runs what has to follow a change to a vehicle's obligations, in a fixed order. save(), remove()
 * and removeVehicle() write to the account database first and let a failure there escape. They
 * then share afterChange(), which waits for the backup, reloads the page, re-plans the reminders
 * and syncs the calendar event of each changed obligation. A calendar failure ends up as text in
 * the outcome, a reminder failure as a diagnostic line. syncExisting() skips all of that and only
 * pushes obligations it is given to the calendar.
 */
#include "app/vehicles/vehicle_obligation_flow.h"

#include "app/boats/calendar_service.h"
#include "app/boats/expiry_notification_service.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/store/account_database.h"
#include "app/vehicles/vehicle_choices.h"
#include "app/vehicles/vehicle_records.h"

namespace pelorin {

VehicleObligationFlow::VehicleObligationFlow(qint64 vehicleId, QString vehicleName, QString language)
    : m_vehicleId(vehicleId), m_vehicleName(std::move(vehicleName)), m_language(std::move(language))
{
}

QString VehicleObligationFlow::calendarFailure(const QString& language)
{
    return pickText(language, "Η καταχώριση αποθηκεύτηκε, αλλά δεν ενημερώθηκε το Google Calendar.",
                    "Saved locally, but Google Calendar could not be updated.");
}

// The exception stops here because the change is already stored by now; letting it out would skip
// the calendar step and make the whole change look failed.
QCoro::Task<> VehicleObligationFlow::refreshReminders(QString language)
{
    try {
        QCoro::Task<int> replanning = ExpiryNotificationService::instance().reschedule(language);
        co_await std::move(replanning);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Vehicle reminder reschedule failed: ") + errorText(error));
    }
}

// Gives reloadOf() a task of the same type for a page that is gone, so afterChange() can await the
// reload without a check.
QCoro::Task<> VehicleObligationFlow::nothingToReload()
{
    co_return;
}

QCoro::Task<VehicleChangeOutcome>
VehicleObligationFlow::afterChange(Reload reload, std::vector<VehicleObligationRecord> changed, bool removed) const
{
    VehicleChangeOutcome outcome;
    QCoro::Task<bool> backup = AccountDatabase::instance().awaitBackup(kVehicleBackupSubject);
    // A false result is only recorded; the reload and the steps after it still run.
    outcome.backedUp = co_await std::move(backup);
    QCoro::Task<> reloading = reload();
    co_await std::move(reloading);
    QCoro::Task<> replanning = refreshReminders(m_language);
    co_await std::move(replanning);
    for (const VehicleObligationRecord& obligation : changed) {
        try {
            // Each event is awaited before the next starts, so the calendar is asked for one
            // obligation at a time.
            QCoro::Task<> syncing = syncObligation(obligation, removed);
            co_await std::move(syncing);
        } catch (const AppError& error) {
            // A later success does not clear this. If the first of three obligations fails and the
            // others succeed, the first error is still reported; if the first and third fail, the
            // third replaces it.
            outcome.calendarError = error.text(m_language);
        }
    }
    co_return outcome;
}

QCoro::Task<> VehicleObligationFlow::syncObligation(VehicleObligationRecord obligation, bool remove) const
{
    // A calendar that is switched off is no failure, so the outcome then carries no error.
    if (!ExpiryNotificationService::instance().isCalendarEnabled())
        co_return;
    const qint64 obligationId = obligation.id;
    if (remove) {
        QCoro::Task<bool> removing = CalendarService::instance().deleteVehicleObligation(obligationId, m_vehicleId);
        if (co_await std::move(removing))
            co_return;
    } else {
        // An unreadable due date is passed on as an invalid QDate, and a missing kind as an empty
        // name.
        const std::optional<QDate> due = vehicleDate(obligation.dueDate);
        QCoro::Task<std::optional<QString>> writing = CalendarService::instance().scheduleVehicleObligation(
            due.value_or(QDate()), m_language,
            obligation.kind ? obligationName(*obligation.kind, m_language) : QString(), obligationId, m_vehicleId,
            m_vehicleName);
        // Only whether a value came back matters; its text is not kept. An empty result falls
        // through to the throw, as a false from the removal does.
        if (co_await std::move(writing))
            co_return;
    }
    // The error carries English first and Greek second, so whoever catches it can choose the
    // language.
    throw AppError(calendarFailure(QStringLiteral("en")), calendarFailure(QStringLiteral("el")));
}

QCoro::Task<VehicleChangeOutcome> VehicleObligationFlow::save(std::optional<qint64> id, VehicleObligation obligation,
                                                              Reload reload) const
{
    QCoro::Task<qint64> writing = VehicleRecords::saveObligation(AccountDatabase::instance(), id, m_vehicleId,
                                                                 obligation);
    const qint64 savedId = co_await std::move(writing);
    // A new obligation has no id until it is written, and the calendar event is tied to that id,
    // so the record is rebuilt around the id the write returned.
    const VehicleObligationRecord saved{savedId, obligation.kind, obligation.dueDate, obligation.amount,
                                        obligation.paid};
    QCoro::Task<VehicleChangeOutcome> following = afterChange(std::move(reload), {saved}, false);
    co_return co_await std::move(following);
}

QCoro::Task<VehicleChangeOutcome> VehicleObligationFlow::remove(VehicleObligationRecord obligation, Reload reload) const
{
    QCoro::Task<> removing = VehicleRecords::removeObligation(AccountDatabase::instance(), obligation.id, m_vehicleId);
    co_await std::move(removing);
    QCoro::Task<VehicleChangeOutcome> following = afterChange(std::move(reload), {obligation}, true);
    co_return co_await std::move(following);
}

QCoro::Task<> VehicleObligationFlow::syncExisting(VehicleObligationFlow flow,
                                                  std::vector<VehicleObligationRecord> obligations)
{
    // Asked once here to skip the loop; syncObligation() asks again, which covers a switch-off
    // while the loop is running.
    if (!ExpiryNotificationService::instance().isCalendarEnabled())
        co_return;
    for (const VehicleObligationRecord& obligation : obligations) {
        try {
            QCoro::Task<> syncing = flow.syncObligation(obligation, false);
            co_await std::move(syncing);
        } catch (const std::exception& error) {
            debugLine(QStringLiteral("Vehicle obligation calendar sync: ") + errorText(error));
        }
    }
}

QCoro::Task<VehicleChangeOutcome> VehicleObligationFlow::removeVehicle(qint64 vehicleId, QString language,
                                                                       Reload reload)
{
    QCoro::Task<std::vector<VehicleObligationRecord>> removing = VehicleRecords::removeVehicle(
        AccountDatabase::instance(), vehicleId);
    // The removal hands back the obligations that went with the vehicle, because their ids are
    // still needed to delete the events.
    std::vector<VehicleObligationRecord> obligations = co_await std::move(removing);
    // The name can stay empty since deleting an event does not use it. The flow is a local of this
    // coroutine and so outlives the awaited steps.
    const VehicleObligationFlow flow(vehicleId, QString(), language);
    QCoro::Task<VehicleChangeOutcome> following = flow.afterChange(std::move(reload), std::move(obligations), true);
    co_return co_await std::move(following);
}

} // namespace pelorin
