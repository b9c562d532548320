/*
 * Keeps a service's Google Calendar event in step with its record after a recording, an edit or a
 * deletion. The paths share one order: settle whether there is anything to do, look up the boat
 * and the event id, change the calendar, and only then store or clear the id in the records.
 * Shared boats are left alone throughout. The paths differ in how they report failure:
 * afterRecording and adjustAfterDelete return a text for the user, while resyncAfterEdit and
 * removeDeletedService throw.
 */
#include "app/equipment_services/service_calendar.h"

#include "app/boats/boat_records.h"
#include "app/boats/calendar_service.h"
#include "app/boats/expiry_notification_service.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/iso_timestamp.h"
#include "app/core/texts.h"
#include "app/equipment_services/service_due_rules.h"
#include "app/equipment_services/service_recording.h"
#include "app/equipment_services/service_records.h"
#include "app/equipment_services/service_time_limit.h"
#include "app/store/account_database.h"

namespace pelorin {

namespace {

std::optional<QString> serviceCalendarText(const SqlValue& value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toText();
}

// Reads the boat's service records and returns the first row with this key, or nothing. The key is
// taken by value because the coroutine uses it after a suspension; records is a reference and must
// outlive the task.
QCoro::Task<std::optional<Row>> serviceCalendarRecord(AccountDatabase& records, qint64 boatId, QString serviceKey)
{
    QCoro::Task<Rows> reading = ServiceRecords::getServiceRecords(records, boatId);
    const Rows rows = co_await std::move(reading);
    for (const Row& row : rows) {
        if (row.value(QStringLiteral("service_key")).toText() == serviceKey)
            co_return row;
    }
    co_return std::nullopt;
}

// A NULL interval becomes 0, which the callers treat the same as having no interval.
qint64 serviceCalendarMonths(const Row& service)
{
    const SqlValue months = service.value(QStringLiteral("interval_months"));
    return months.isNull() ? 0 : months.toInt();
}

} // namespace

// Blanks around the text are dropped, then QDate gets the first try and IsoTimestamp the second.
// NULL and a text that neither can read both give nothing, so callers cannot tell them apart.
std::optional<QDate> ServiceCalendar::storedDate(const SqlValue& value)
{
    if (value.isNull())
        return std::nullopt;
    const QString text = value.toText().trimmed();
    const QDate plain = QDate::fromString(text, Qt::ISODate);
    if (plain.isValid())
        return plain;
    const std::optional<IsoTimestamp> moment = IsoTimestamp::tryParse(text);
    if (!moment || !moment->isValid())
        return std::nullopt;
    return moment->dateTime().date();
}

// Returns the message to show, or an empty string when there is nothing to tell. A standard
// exception from the calendar or the records is logged and becomes a message, so it does not reach
// the caller as a failed recording.
QCoro::Task<QString> ServiceCalendar::afterRecording(AccountDatabase& records, ServiceCalendarScope scope,
                                                     PlannedService service, QDate serviceDate)
{
    const qint64 months = service.intervalMonths.value_or(0);
    try {
        if (!ExpiryNotificationService::instance().isCalendarEnabled()) {
            // The notice about the disabled calendar appears only when an event would otherwise
            // have been scheduled. A shared boat or a service without a monthly interval gets no
            // message.
            if (!scope.shared && months >= 1)
                co_return pickText(scope.language,
                                   "Το Google Calendar είναι απενεργοποιημένο στις ρυθμίσεις ειδοποιήσεων.",
                                   "Google Calendar is disabled in notification settings.");
            co_return QString();
        }
        // Recording never removes an event, even when the months are gone.
        if (scope.shared || months <= 0)
            co_return QString();
        const QString serviceKey = service.serviceKey;
        const QDate due = ServiceDueRules::dueDate(serviceDate, months);
        // The two lookups run under the read limit and the calendar call under the write limit,
        // each with its own label.
        QCoro::Task<std::optional<Boat>> boatReading = withinServiceTimeLimit(
            BoatRecords::getBoat(records, scope.boatId), kReadLimit, QStringLiteral("Boat lookup"));
        const std::optional<Boat> boat = co_await std::move(boatReading);
        QCoro::Task<std::optional<QString>> idReading = withinServiceTimeLimit(
            ServiceRecords::getCalendarEventId(records, scope.boatId, serviceKey), kReadLimit,
            QStringLiteral("Event lookup"));
        const std::optional<QString> stored = co_await std::move(idReading);
        // The stored event id is passed along, as is the boat's identity. Here a boat that is not
        // found gives an empty name and uuid instead of ending the work.
        QCoro::Task<std::optional<QString>> scheduling = withinServiceTimeLimit(
            CalendarService::instance().scheduleService(boat ? boat->name() : QString(),
                                                        boat ? boat->uuid().value_or(QString()) : QString(), due,
                                                        service.engineKey, stored, scope.language, serviceKey,
                                                        ServiceRecording::displayName(service, scope.language)),
            kWriteLimit, QStringLiteral("Google Calendar"));
        const std::optional<QString> eventId = co_await std::move(scheduling);
        // Without an event id nothing is saved, so the id already in the records stays as it was.
        if (!eventId)
            co_return pickText(scope.language,
                               "Δεν ενημερώθηκε το Google Calendar. Ελέγξτε τη σύνδεση και τα δικαιώματα.",
                               "Google Calendar was not updated. Check connection and permissions.");
        QCoro::Task<> saving = ServiceRecords::saveCalendarEventId(records, scope.boatId, *eventId, serviceKey);
        co_await std::move(saving);
        co_return QString();
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Calendar sync failed: ") + errorText(error));
    }
    // Reached only after a caught exception, since every path through the try block returns.
    co_return pickText(scope.language, "Αποτυχία συγχρονισμού Google Calendar.", "Google Calendar sync failed.");
}

// Reads the service from the records again instead of taking it from the caller, so the edit must
// be stored before this is called. Failures are thrown as StateError with an English and a Greek
// text, and the caller has to handle them.
QCoro::Task<> ServiceCalendar::resyncAfterEdit(AccountDatabase& records, ServiceCalendarScope scope, QString serviceKey)
{
    if (scope.shared || !ExpiryNotificationService::instance().isCalendarEnabled())
        co_return;
    QCoro::Task<std::optional<Row>> finding = serviceCalendarRecord(records, scope.boatId, serviceKey);
    const std::optional<Row> service = co_await std::move(finding);
    if (!service)
        throw StateError(QStringLiteral("Service not found"), QStringLiteral("Το service δεν βρέθηκε"));
    const std::optional<QDate> last = storedDate(service->value(QStringLiteral("last_service_date")));
    const qint64 months = serviceCalendarMonths(*service);
    QCoro::Task<std::optional<Boat>> boatReading = BoatRecords::getBoat(records, scope.boatId);
    const std::optional<Boat> boat = co_await std::move(boatReading);
    // A boat that is not found ends the work quietly, but a boat without a uuid is an error,
    // because the calendar calls below identify the boat by it.
    if (!boat)
        co_return;
    const QString uuid = boat->uuid().value_or(QString());
    if (uuid.isEmpty())
        throw StateError(QStringLiteral("Missing boat UUID"), QStringLiteral("Λείπει το UUID του σκάφους"));
    QCoro::Task<std::optional<QString>> idReading = ServiceRecords::getCalendarEventId(records, scope.boatId,
                                                                                       serviceKey);
    const std::optional<QString> stored = co_await std::move(idReading);
    const std::optional<QString> engineKey = serviceCalendarText(service->value(QStringLiteral("engine_key")));
    // Without a last service date or an interval of at least one month there is no due date to
    // show. Unlike after a recording, an event that exists is then removed.
    if (!last || months < 1) {
        if (!stored)
            co_return;
        QCoro::Task<bool> deleting = CalendarService::instance().deleteService(uuid, engineKey, stored, serviceKey);
        // Throwing here skips the clearing below, so the records keep the id of an event whose
        // deletion was not confirmed.
        if (!co_await std::move(deleting))
            throw StateError(QStringLiteral("Calendar deletion failed"),
                             QStringLiteral("Η διαγραφή από το ημερολόγιο απέτυχε"));
        QCoro::Task<> clearing = ServiceRecords::clearCalendarEventId(records, scope.boatId, serviceKey);
        co_await std::move(clearing);
        co_return;
    }
    // The due date is counted from the stored last service, and the row is turned into a
    // PlannedService only to get its display name.
    QCoro::Task<std::optional<QString>> scheduling = CalendarService::instance().scheduleService(
        boat->name(), uuid, ServiceDueRules::dueDate(*last, months), engineKey, stored, scope.language, serviceKey,
        ServiceRecording::displayName(PlannedService::fromRow(*service), scope.language));
    const std::optional<QString> eventId = co_await std::move(scheduling);
    if (!eventId)
        throw StateError(QStringLiteral("Calendar update failed"),
                         QStringLiteral("Η ενημέρωση του ημερολογίου απέτυχε"));
    // The id the calendar returned is stored even if one was known before, so the next change
    // refers to the event it reported last.
    QCoro::Task<> saving = ServiceRecords::saveCalendarEventId(records, scope.boatId, *eventId, serviceKey);
    co_await std::move(saving);
    debugLine(QStringLiteral("Calendar service updated: ") + *eventId);
}

// Moves or removes the event after entries of the service's history were deleted. remaining holds
// the entries that are left, newest first. Returns nothing on success or when there was nothing to
// do, and otherwise the error text in the scope's language.
QCoro::Task<std::optional<QString>> ServiceCalendar::adjustAfterDelete(AccountDatabase& records,
                                                                       ServiceCalendarScope scope, QString serviceKey,
                                                                       QString serviceName, Rows remaining)
{
    if (scope.shared)
        co_return std::nullopt;
    try {
        QCoro::Task<std::optional<Row>> finding = serviceCalendarRecord(records, scope.boatId, serviceKey);
        const std::optional<Row> service = co_await std::move(finding);
        const std::optional<QString> stored = service
            ? serviceCalendarText(service->value(QStringLiteral("calendar_event_id")))
            : std::nullopt;
        // Only an event that already exists is adjusted; a service without a stored event id does
        // not get a new one here.
        if (!stored || stored->isEmpty())
            co_return std::nullopt;
        QCoro::Task<std::optional<Boat>> boatReading = BoatRecords::getBoat(records, scope.boatId);
        const std::optional<Boat> boat = co_await std::move(boatReading);
        if (!boat || boat->uuid().value_or(QString()).isEmpty())
            throw StateError(QStringLiteral("Boat UUID is missing"), QStringLiteral("Λείπει το UUID του σκάφους"));
        const QString uuid = *boat->uuid();
        const std::optional<QString> engineKey = serviceCalendarText(service->value(QStringLiteral("engine_key")));
        // With no history left there is no date to count from, so the event is deleted and its id
        // cleared, in that order.
        if (remaining.empty()) {
            QCoro::Task<bool> deleting = CalendarService::instance().deleteService(uuid, engineKey, stored, serviceKey);
            if (!co_await std::move(deleting))
                throw StateError(QStringLiteral("Google Calendar deletion failed"),
                                 QStringLiteral("Η διαγραφή από το Google Calendar απέτυχε"));
            QCoro::Task<> clearing = ServiceRecords::clearCalendarEventId(records, scope.boatId, serviceKey);
            co_await std::move(clearing);
            co_return std::nullopt;
        }
        const qint64 months = serviceCalendarMonths(*service);
        // Takes the first row as the newest entry, so rows in another order would give a wrong due
        // date. The branch above has already handled an empty list, for which front() would be
        // undefined.
        const std::optional<QDate> newest = storedDate(remaining.front().value(QStringLiteral("service_date")));
        // Without an interval or a readable date no new due date can be worked out, and the event
        // is left as it is.
        if (months <= 0 || !newest)
            co_return std::nullopt;
        QCoro::Task<std::optional<QString>> scheduling = CalendarService::instance().scheduleService(
            boat->name(), uuid, ServiceDueRules::dueDate(*newest, months), engineKey, stored, scope.language,
            serviceKey, serviceName);
        const std::optional<QString> eventId = co_await std::move(scheduling);
        if (!eventId)
            throw StateError(QStringLiteral("Google Calendar update failed"),
                             QStringLiteral("Η ενημέρωση του Google Calendar απέτυχε"));
        QCoro::Task<> saving = ServiceRecords::saveCalendarEventId(records, scope.boatId, *eventId, serviceKey);
        co_await std::move(saving);
        co_return std::nullopt;
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Calendar sync after service history delete failed: ") + errorText(error));
        // The exception ends here as a text, so the caller learns of the calendar's failure
        // without having to catch anything.
        co_return errorText(error, scope.language);
    }
}

// Deletes the event of a service using the engine key and event id the caller hands over, so the
// service's own record is not read and may already be gone. For the same reason no stored id is
// cleared afterwards. Without an event id there is nothing to delete. Errors are thrown to the
// caller.
QCoro::Task<> ServiceCalendar::removeDeletedService(AccountDatabase& records, ServiceCalendarScope scope,
                                                    QString serviceKey, std::optional<QString> engineKey,
                                                    std::optional<QString> eventId)
{
    if (scope.shared || !eventId || eventId->isEmpty())
        co_return;
    QCoro::Task<std::optional<Boat>> boatReading = BoatRecords::getBoat(records, scope.boatId);
    const std::optional<Boat> boat = co_await std::move(boatReading);
    // The uuid is dereferenced below, so a missing boat and a missing or empty uuid both have to
    // stop here.
    if (!boat || boat->uuid().value_or(QString()).isEmpty())
        throw StateError(QStringLiteral("Boat UUID is missing"), QStringLiteral("Λείπει το UUID του σκάφους"));
    QCoro::Task<bool> deleting = CalendarService::instance().deleteService(*boat->uuid(), engineKey, eventId,
                                                                           serviceKey);
    if (!co_await std::move(deleting))
        throw StateError(QStringLiteral("Google Calendar deletion failed"),
                         QStringLiteral("Η διαγραφή από το Google Calendar απέτυχε"));
}

} // namespace pelorin
