/*
 * Shows a service's history in a dialog and carries out edits and deletions asked for there, as
 * coroutines that wait in turn for the user, the database and the calendar. The dialog or the
 * screen may vanish during a wait, so the dialog is held through a QPointer and the screen is
 * watched by a ScreenGuard, and both are tested again before use. An edit ends by closing the
 * dialog and opening a new one, while a deletion refills the dialog still open.
 */
#include "app/equipment_services/service_history_actions.h"

#include "app/boats/boat_access.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/equipment_services/service_calendar.h"
#include "app/equipment_services/service_history_correction.h"
#include "app/equipment_services/service_history_dialog.h"
#include "app/equipment_services/service_history_entry.h"
#include "app/equipment_services/service_history_entry_dialog.h"
#include "app/equipment_services/service_records.h"
#include "app/ui/dialogs.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QWidget>

namespace pelorin {

namespace {

// Takes its arguments by value because the caller does not wait for it, so the coroutine needs its
// own copies. Failures are caught here for the same reason: nobody looks at the returned task. If
// the dialog closes during the load, the result is dropped.
QCoro::Task<> historyLoadInto(QPointer<ServiceHistoryDialog> dialog, ServiceCardContext context, QString serviceKey)
{
    try {
        QCoro::Task<Rows> loading = ServiceRecords::getServiceHistoryForService(*context.database, context.boatId,
                                                                                serviceKey);
        const Rows entries = co_await std::move(loading);
        if (dialog)
            dialog->showEntries(ServiceHistoryRecord::fromRows(entries));
    } catch (const std::exception& error) {
        if (dialog)
            dialog->showFailure(errorText(error, context.language));
    }
}

// A shared boat's store lives only as long as its screens; the account's outlives them.
bool historyStoreAlive(const ServiceCardContext& context, const ScreenGuard& guard)
{
    return !context.shared || guard.ok();
}

// The dialog while it is shown, else the screen: where a question or an alert opens.
QWidget* historyAskOver(const QPointer<ServiceHistoryDialog>& dialog, QWidget* screen)
{
    return dialog ? static_cast<QWidget*>(dialog.data()) : screen;
}

} // namespace

QCoro::Task<> ServiceHistoryActions::showServiceHistory(QWidget* screen, ServiceCardContext context, QString serviceKey,
                                                        QString serviceName)
{
    auto* dialog = new ServiceHistoryDialog(serviceName, context.language,
                                            BoatAccess::allows(screen, CrewPermission::MaintenanceUpdate),
                                            BoatAccess::allows(screen, CrewPermission::MaintenanceDelete));
    // The handlers below outlast this call's stack and may finish after the dialog is gone, so
    // they copy these guarded pointers, which turn null when the object is deleted.
    const QPointer<ServiceHistoryDialog> held(dialog);
    const QPointer<QWidget> heldScreen(screen);
    // The dialog is also the context object, so the connection ends with it. The task that
    // editEntry returns is not awaited; the edit runs on after the handler returns.
    QObject::connect(dialog, &ServiceHistoryDialog::editRequested, dialog, [=](const ServiceHistoryRecord& entry) {
        if (heldScreen)
            editEntry(heldScreen, held, context, serviceKey, serviceName, entry);
    });
    QObject::connect(dialog, &ServiceHistoryDialog::deleteRequested, dialog, [=](const ServiceHistoryRecord& entry) {
        if (heldScreen)
            deleteEntry(heldScreen, held, context, serviceKey, serviceName, entry);
    });
    QCoro::Task<QVariant> shown = ModalOverlay::present(screen, dialog,
                                                        ModalOptions{.maxWidth = 520, .maxHeightShare = 0.85});
    // The load starts after the dialog has been presented but before its closing is awaited.
    // Awaiting first would delay the load until the user had closed the dialog.
    historyLoadInto(held, context, serviceKey);
    co_await std::move(shown);
}

QCoro::Task<> ServiceHistoryActions::editEntry(QWidget* screen, QPointer<ServiceHistoryDialog> dialog,
                                               ServiceCardContext context, QString serviceKey, QString serviceName,
                                               ServiceHistoryRecord entry)
{
    // Created before the first wait, so that it notices the screen closing while the question is
    // open.
    ScreenGuard guard(screen);
    const qint64 historyId = entry.id;
    QCoro::Task<std::optional<ServiceHistoryEntry>> asking = ServiceHistoryEntryDialog::ask(
        historyAskOver(dialog, screen), ServiceHistoryEntry::fromRecord(entry, Clock::instance().now().date()),
        serviceName, context.language);
    const std::optional<ServiceHistoryEntry> edited = co_await std::move(asking);
    // No value means that the user cancelled. For the account's own boat the correction goes ahead
    // even if the screen has closed meanwhile; for a shared boat it stops here.
    if (!edited || !historyStoreAlive(context, guard))
        co_return;
    // The entry and the record's last service are one write, whatever happens to the screen.
    try {
        QCoro::Task<> correcting = ServiceHistoryCorrection::correct(*context.database, context.boatId, historyId,
                                                                     edited->visit());
        co_await std::move(correcting);
    } catch (const std::exception& error) {
        // The log line is written in any case, the message just on a live screen. The history
        // dialog is left open, because it is closed further down, after a successful write.
        debugLine(QStringLiteral("Service history correction failed: ") + errorText(error));
        if (guard.ok())
            TransientBar::showError(screen, error);
        co_return;
    }
    if (!guard.ok())
        co_return;
    // Runs after the correction has been stored. Its result is not used, so the history reopens
    // whichever value comes back.
    QCoro::Task<bool> syncing = ServiceCardActions::syncEditedServiceCalendar(screen, context, serviceKey);
    co_await std::move(syncing);
    if (!guard.ok())
        co_return;
    // The open dialog still holds the rows from before the edit, so it is closed and a new one
    // loads them again.
    if (dialog)
        ModalOverlay::close(dialog);
    showServiceHistory(screen, context, serviceKey, serviceName);
}

QCoro::Task<> ServiceHistoryActions::deleteEntry(QWidget* screen, QPointer<ServiceHistoryDialog> dialog,
                                                 ServiceCardContext context, QString serviceKey, QString serviceName,
                                                 ServiceHistoryRecord entry)
{
    ScreenGuard guard(screen);
    const QString language = context.language;
    const qint64 historyId = entry.id;
    QCoro::Task<bool> asking = Dialogs::confirm(
        historyAskOver(dialog, screen), pickText(language, "Διαγραφή εγγραφής;", "Delete entry?"),
        pickText(language, "Η εγγραφή θα αφαιρεθεί οριστικά από το ιστορικό.",
                 "This entry will be permanently removed from the history."),
        pickText(language, "ΔΙΑΓΡΑΦΗ", "DELETE"), pickText(language, "ΑΚΥΡΩΣΗ", "CANCEL"), ConfirmStyle::Destructive);
    // Stricter than editEntry: without a live screen nothing is deleted, not even for the
    // account's own boat.
    if (!co_await std::move(asking) || !guard.ok())
        co_return;

    Rows remaining;
    std::vector<ServiceHistoryRecord> shown;
    // The error text is carried out of the catch block because C++ does not allow co_await inside
    // a handler, and the alert below has to be awaited.
    std::optional<QString> failure;
    try {
        QCoro::Task<> deleting = ServiceRecords::deleteServiceHistory(*context.database, historyId);
        co_await std::move(deleting);
        if (!historyStoreAlive(context, guard))
            co_return;
        QCoro::Task<Rows> reloading = ServiceRecords::getServiceHistoryForService(*context.database, context.boatId,
                                                                                  serviceKey);
        remaining = co_await std::move(reloading);
        shown = ServiceHistoryRecord::fromRows(remaining);
        // Reads the history back to confirm the deletion. If the id is still among the rows, the
        // thrown error lands in the catch below and is reported like a database failure.
        for (const ServiceHistoryRecord& left : shown) {
            if (left.id == historyId)
                throw StateError(QStringLiteral("The entry still exists after deletion."));
        }
    } catch (const std::exception& error) {
        failure = errorText(error, language);
    }
    if (failure) {
        if (dialog) {
            QCoro::Task<std::optional<int>> alert = Dialogs::ask(
                dialog, pickText(language, "Αποτυχία διαγραφής", "Delete failed"), *failure, {QStringLiteral("OK")},
                true);
            co_await std::move(alert);
        }
        // The guard is tested after the alert, since the screen may have closed while the alert
        // was waiting for an answer.
        if (guard.ok())
            TransientBar::show(screen, pickText(language, "Αποτυχία διαγραφής: ", "Delete failed: ") + *failure);
        co_return;
    }
    // This gives up the records in shown. The raw rows in remaining are kept intact for the log
    // line and the calendar step below.
    if (dialog)
        dialog->showEntries(std::move(shown));
    debugLine(QStringLiteral("SERVICE HISTORY DELETE: id=%1, remaining=%2").arg(historyId).arg(remaining.size()));
    if (!historyStoreAlive(context, guard))
        co_return;

    QCoro::Task<std::optional<QString>> adjusting = ServiceCalendar::adjustAfterDelete(
        *context.database, ServiceCalendarScope{context.boatId, language, context.shared}, serviceKey, serviceName,
        remaining);
    // The value is a failure text, and none means success. The entry is already deleted by now, so
    // a calendar failure changes the message but does not bring the entry back.
    const std::optional<QString> calendarFailure = co_await std::move(adjusting);
    if (!guard.ok())
        co_return;
    TransientBar::show(screen,
                       calendarFailure
                           ? pickText(language, "Η εγγραφή διαγράφηκε, αλλά το Google Calendar δεν ενημερώθηκε: ",
                                      "Entry deleted, but Google Calendar was not updated: ")
                               + *calendarFailure
                           : pickText(language, "Η εγγραφή διαγράφηκε και το Google Calendar συγχρονίστηκε.",
                                      "History entry deleted and Google Calendar synchronized."));
}

} // namespace pelorin
