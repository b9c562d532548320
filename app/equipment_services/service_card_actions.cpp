/*
 * Runs what a service card announces: recording a visit, changing the interval and deleting a
 * custom service. Each of these asks first, writes to the database and then brings the calendar
 * event in step. A failed write ends the action with false, while a calendar or backup failure
 * after a stored write leaves the answer true. The screen may close during any wait, so the guard
 * is asked again before parent is used. Context and service are taken by value because they must
 * last across those waits.
 */
#include "app/equipment_services/service_card_actions.h"

#include "app/account/web_auth_token_store.h"
#include "app/boats/boat_access.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/equipment_services/equipment_labels.h"
#include "app/equipment_services/service_calendar.h"
#include "app/equipment_services/service_interval_dialog.h"
#include "app/equipment_services/service_record_dialog.h"
#include "app/equipment_services/service_recording.h"
#include "app/equipment_services/service_records.h"
#include "app/equipment_services/service_removal.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/store/drive_backup_port.h"
#include "app/ui/dialogs.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QWidget>

namespace pelorin {

namespace {

// The database is not part of the calendar's scope and is handed over beside it in each call.
ServiceCalendarScope serviceCardScope(const ServiceCardContext& context)
{
    return ServiceCalendarScope{context.boatId, context.language, context.shared};
}

// The history backup after a recording; a failure is only written down.
QCoro::Task<> serviceCardBackup()
{
    // Catching here keeps a failed upload from reaching recordService, whose visit is already
    // stored. The return in the handler keeps the success line from being written after a failure.
    try {
        QCoro::Task<QString> backup = DriveBackupPort::instance().backupToDrive(WebAuthTokenStore::instance().email());
        co_await std::move(backup);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Backup failed: ") + errorText(error));
        co_return;
    }
    debugLine(QStringLiteral("Service history backup uploaded"));
}

} // namespace

// The context keeps a plain pointer to the database and does not own it, so the database has to
// outlive every action started with this context.
ServiceCardContext ServiceCardContext::forScreen(const QWidget* screen, qint64 boatId, QString boatName,
                                                 QString language)
{
    return ServiceCardContext{&AccountDatabaseContext::of(screen), boatId, std::move(boatName), std::move(language),
                              BoatAccess::shared(screen)};
}

// The order is dialog, write, calendar, backup, message. From the moment the write succeeds every
// way out gives true, also when the screen has closed, because the caller's list is out of date by
// then.
QCoro::Task<bool> ServiceCardActions::recordService(QWidget* parent, ServiceCardContext context, PlannedService service)
{
    // Made before the first wait, so that a screen closed while the dialog is open is noticed.
    ScreenGuard guard(parent);
    QCoro::Task<std::optional<ServiceRecordingForm>> asking = ServiceRecordDialog::ask(parent, service,
                                                                                       context.language);
    const std::optional<ServiceRecordingForm> form = co_await std::move(asking);
    if (!form || !guard.ok())
        co_return false;

    const QString serviceKey = service.serviceKey;
    // A service without an engine and one with an empty engine key become the same case, and both
    // skip the raise.
    const QString engineKey = service.engineKey.value_or(QString());
    // Stays empty unless the service has an engine and the user may write that engine's
    // engine_hours row. A crew member without that permission still records the visit, only with
    // no raise passed along.
    std::optional<ServiceEngineRaise> raise;
    if (!engineKey.isEmpty()
        && BoatAccess::rowWrite(parent, CrewPermission::EngineFuelCreate, CrewPermission::EngineFuelUpdate,
                                QStringLiteral("engine_hours"), QStringLiteral("engine_key"), JsonValue(engineKey)))
        raise = ServiceEngineRaise{engineKey, EquipmentLabels::engineLabel(engineKey, context.language)};
    try {
        QCoro::Task<> recording = ServiceRecording::record(*context.database, context.boatId, serviceKey,
                                                           ServiceRecording::visit(*form, context.language), raise);
        co_await std::move(recording);
    } catch (const std::exception& error) {
        // The failure goes to the diagnostics even when the screen is gone; only the bar needs a
        // living parent.
        debugLine(QStringLiteral("Service recording failed: ") + errorText(error));
        if (guard.ok())
            TransientBar::showError(parent, error);
        co_return false;
    }
    // The calendar and the backup follow the screen; once it is closed neither runs.
    if (!guard.ok())
        co_return true;
    // The service copy dates from before the recording and still holds the old last date, so the
    // new date is passed separately.
    QCoro::Task<QString> calendar = ServiceCalendar::afterRecording(*context.database, serviceCardScope(context),
                                                                    service, form->serviceDate);
    const QString note = co_await std::move(calendar);
    if (!guard.ok())
        co_return true;
    // The backup is waited for, so the message on the bar comes after it has ended, well or badly.
    // Inside a shared boat no backup is started.
    if (!context.shared) {
        QCoro::Task<> backup = serviceCardBackup();
        co_await std::move(backup);
    }
    if (!guard.ok())
        co_return true;
    // An empty note gives the short confirmation. Otherwise the note follows "Service saved."
    // after a space, so the calendar's remark and the success share one message.
    TransientBar::show(parent,
                       note.isEmpty() ? pickText(context.language, "✅ Καταγράφηκε!", "✅ Recorded!")
                                      : pickText(context.language, "Το Service αποθηκεύτηκε.", "Service saved.")
                               + QLatin1Char(' ') + note);
    co_return true;
}

// Cancelling the dialog or a failed update gives false. Once the interval is stored the answer is
// true, and the outcome of the calendar step decides only which message is shown.
QCoro::Task<bool> ServiceCardActions::editServiceInterval(QWidget* parent, ServiceCardContext context,
                                                          PlannedService service)
{
    ScreenGuard guard(parent);
    QCoro::Task<std::optional<ServiceIntervals>> asking = ServiceIntervalDialog::ask(parent, service, context.language);
    const std::optional<ServiceIntervals> intervals = co_await std::move(asking);
    if (!intervals || !guard.ok())
        co_return false;
    const QString serviceKey = service.serviceKey;
    try {
        QCoro::Task<> updating = ServiceRecords::updateServiceInterval(*context.database, context.boatId,
                                                                       intervals->hours, intervals->months, serviceKey);
        co_await std::move(updating);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Service interval update failed: ") + errorText(error));
        if (guard.ok())
            TransientBar::showError(parent, error);
        co_return false;
    }
    // With the screen closed the calendar step is skipped, as it is after a recording.
    if (!guard.ok())
        co_return true;
    QCoro::Task<bool> syncing = syncEditedServiceCalendar(parent, context, serviceKey);
    // A calendar failure keeps its own message on the bar.
    if (co_await std::move(syncing) && guard.ok())
        TransientBar::show(parent, pickText(context.language, "✅ Ενημερώθηκε!", "✅ Updated!"));
    co_return true;
}

QCoro::Task<bool> ServiceCardActions::deleteCustomService(QWidget* parent, ServiceCardContext context,
                                                          PlannedService service)
{
    ScreenGuard guard(parent);
    const QString name = ServiceRecording::displayName(service, context.language);
    QCoro::Task<bool> asking = Dialogs::confirm(
        parent, pickText(context.language, "Διαγραφή;", "Delete?"),
        pickText(context.language,
                 QStringLiteral("Να διαγραφεί το «") + name + QStringLiteral("» και το ιστορικό του;"),
                 QStringLiteral("Delete \"") + name + QStringLiteral("\" and its history?")),
        pickText(context.language, "ΝΑΙ", "YES"), pickText(context.language, "ΟΧΙ", "NO"), ConfirmStyle::Destructive);
    if (!co_await std::move(asking) || !guard.ok())
        co_return false;
    const QString serviceKey = service.serviceKey;
    // Stays empty when the deletion finds nothing to report; the action then ends with false,
    // without a message and without touching the calendar.
    std::optional<RemovedService> removed;
    try {
        // The deletion hands back the engine key and the event id because the service's own row
        // can no longer be asked for them, and the calendar step needs both.
        QCoro::Task<std::optional<RemovedService>> deleting = ServiceRemoval::deleteCustomService(
            *context.database, context.boatId, serviceKey);
        removed = co_await std::move(deleting);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Custom service deletion failed: ") + errorText(error));
        if (guard.ok())
            TransientBar::showError(parent, error);
        co_return false;
    }
    if (!removed)
        co_return false;
    // This has its own handler because the service is already deleted: a calendar failure changes
    // the message, not the answer. Unlike the other two actions it runs even if the screen has
    // closed, since no later edit of this service could tidy up its event.
    try {
        QCoro::Task<> tidying = ServiceCalendar::removeDeletedService(
            *context.database, serviceCardScope(context), serviceKey, removed->engineKey, removed->calendarEventId);
        co_await std::move(tidying);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Calendar event of a deleted service not removed: ") + errorText(error));
        if (guard.ok())
            TransientBar::show(parent,
                               pickText(context.language,
                                        "Το service διαγράφηκε, αλλά το Google Calendar δεν ενημερώθηκε.",
                                        "Service deleted, but Google Calendar was not updated."));
    }
    co_return true;
}

QCoro::Task<bool> ServiceCardActions::syncEditedServiceCalendar(QWidget* parent, ServiceCardContext context,
                                                                QString serviceKey)
{
    ScreenGuard guard(parent);
    try {
        QCoro::Task<> syncing = ServiceCalendar::resyncAfterEdit(*context.database, serviceCardScope(context),
                                                                 serviceKey);
        co_await std::move(syncing);
        // Returning inside the try means that only a caught failure reaches the message below.
        co_return true;
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Calendar service update failed: ") + errorText(error));
    }
    if (guard.ok())
        TransientBar::show(parent,
                           pickText(context.language,
                                    "Το Service αποθηκεύτηκε, αλλά το Google Calendar δεν ενημερώθηκε.",
                                    "Service saved, but Google Calendar was not updated."));
    co_return false;
}

} // namespace pelorin
