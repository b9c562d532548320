/*
 * Turns each schedule or delete request into writes on the signed-in user's calendar. The
 * record-bound operations build an event and the three parts of a record key, then go through
 * upsertGuarded or removeGuarded, which open a session, derive the key, hand the work to m_sync
 * and turn errors into a diagnostic line. Their writes for one key stay in order only because they
 * share the m_sync of the single instance. Charter and availability syncs bypass m_sync: they list
 * the events carrying a private property of their own, compare them with what is wanted, and let
 * errors reach the caller.
 */
#include "app/boats/calendar_service.h"

#include "app/boats/calendar_api.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"

#include <algorithm>

namespace pelorin {

namespace {

// Holds the one service behind a function so that instance() and resetForTesting() work on the
// same pointer, which starts out empty on first use.
std::unique_ptr<CalendarService>& calendarServiceSlot()
{
    static std::unique_ptr<CalendarService> slot;
    return slot;
}

// Gives an empty text for a non-object and for a value that is not a string, so callers need just
// one isEmpty() test to reject an unusable id or property.
QString serviceText(const JsonValue& object, const QString& key)
{
    const JsonValue value = object.isObject() ? object.value(key) : JsonValue();
    return value.isString() ? value.toString() : QString();
}

// Falls back to an empty object when either level is not an object, so an event without private
// properties simply yields empty texts and is filtered out by the caller.
JsonValue servicePrivate(const JsonValue& event)
{
    const JsonValue extended = event.isObject() ? event.value(QStringLiteral("extendedProperties")) : JsonValue();
    const JsonValue found = extended.isObject() ? extended.value(QStringLiteral("private")) : JsonValue();
    return found.isObject() ? found : JsonValue::object();
}

} // namespace

CalendarService& CalendarService::instance()
{
    auto& slot = calendarServiceSlot();
    // Runs on the first call and again after a reset. Plain new is needed because the constructor
    // is private and std::make_unique could not reach it.
    if (!slot)
        slot.reset(new CalendarService);
    return *slot;
}

// Destroys m_sync with its queues, so no operation may still be running and no reference from an
// earlier instance() may be used afterwards.
void CalendarService::resetForTesting()
{
    calendarServiceSlot().reset();
}

// Encoding both parts as an array keeps them apart: "oil" with engine "port" holds two texts,
// while "oil" without an engine holds a text and null, which also differs from an empty engine
// key. The text feeds the record key, so changing its form would stop later calls from matching
// events written before.
QString CalendarService::serviceRecordId(const QString& serviceKey, const std::optional<QString>& engineKey)
{
    const JsonValue parts(JsonValue::Array{JsonValue(serviceKey), engineKey ? JsonValue(*engineKey) : JsonValue()});
    return QString::fromUtf8(parts.serialize());
}

// The parameters are taken by value because the coroutine outlives the caller's arguments once it
// suspends. Session, key and write all sit inside the try, so a blank boat part ends as a
// diagnostic line just like a refused write.
QCoro::Task<std::optional<QString>> CalendarService::upsertGuarded(QString operation, RecordParts parts,
                                                                   JsonValue event,
                                                                   std::optional<QString> storedEventId)
{
    try {
        CalendarApi api = CalendarApi::forSession();
        const QString recordKey = CalendarEventSync::recordKey(parts.boatPart, parts.kind, parts.recordId);
        // m_sync gets api by reference, so api has to live until the write has finished; awaiting
        // it in the same scope ensures that. The await must also stay inside the try, since that
        // is where a failure of the task is rethrown.
        QCoro::Task<QString> write = m_sync.upsert(api, std::move(event), recordKey, storedEventId);
        co_return co_await std::move(write);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("CalendarService.%1 error: %2").arg(operation, errorText(error)));
    }
    // Reached only after a caught error, so none means the write failed or could not be confirmed.
    co_return std::nullopt;
}

// Mirrors upsertGuarded for deletion. False stands for an error alone, because m_sync reports an
// event that is already gone as deleted.
QCoro::Task<bool> CalendarService::removeGuarded(QString operation, RecordParts parts,
                                                 std::optional<QString> storedEventId)
{
    try {
        CalendarApi api = CalendarApi::forSession();
        const QString recordKey = CalendarEventSync::recordKey(parts.boatPart, parts.kind, parts.recordId);
        QCoro::Task<bool> erase = m_sync.remove(api, recordKey, storedEventId);
        co_return co_await std::move(erase);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("CalendarService.%1 error: %2").arg(operation, errorText(error)));
    }
    co_return false;
}

// The boat, the kind "document" and the document key must match those in deleteDocumentEvent, or
// the delete would derive another record key. No stored id is passed, so the event is found by its
// key.
QCoro::Task<std::optional<QString>> CalendarService::scheduleDocument(QString boatUuid, QString documentKey,
                                                                      QString itemName, QDate expiry, QString language)
{
    return upsertGuarded(QStringLiteral("scheduleDocument"), {boatUuid, QStringLiteral("document"), documentKey},
                         CalendarEventBuilder::document(itemName, expiry, language), std::nullopt);
}

QCoro::Task<bool> CalendarService::deleteDocumentEvent(QString boatUuid, QString documentKey)
{
    return removeGuarded(QStringLiteral("deleteDocumentEvent"), {boatUuid, QStringLiteral("document"), documentKey},
                         std::nullopt);
}

// The key uses the medicine code and the boat UUID, not the names, so a renamed medicine or boat
// updates the same event instead of adding one.
QCoro::Task<std::optional<QString>> CalendarService::scheduleMedicine(std::optional<QString> boatName, QString boatUuid,
                                                                      QDate expiry, QString language,
                                                                      QString medicineCode, QString medicineName)
{
    return upsertGuarded(QStringLiteral("scheduleMedicine"), {boatUuid, QStringLiteral("medicine"), medicineCode},
                         CalendarEventBuilder::medicine(boatName, medicineName, expiry, language), std::nullopt);
}

QCoro::Task<bool> CalendarService::deleteMedicineEvent(QString boatUuid, QString medicineCode)
{
    return removeGuarded(QStringLiteral("deleteMedicineEvent"), {boatUuid, QStringLiteral("medicine"), medicineCode},
                         std::nullopt);
}

// The engine key is used twice: a missing one stays null in the record id, but becomes an empty
// text for the event builder.
QCoro::Task<std::optional<QString>> CalendarService::scheduleService(QString boatName, QString boatUuid, QDate due,
                                                                     std::optional<QString> engineKey,
                                                                     std::optional<QString> storedEventId,
                                                                     QString language, QString serviceKey,
                                                                     QString serviceName)
{
    return upsertGuarded(
        QStringLiteral("scheduleService"),
        {boatUuid, QStringLiteral("service"), serviceRecordId(serviceKey, engineKey)},
        CalendarEventBuilder::service(boatName, engineKey.value_or(QString()), serviceName, due, language),
        storedEventId);
}

// Needs the same engine key as the schedule call, including its absence: a service scheduled for
// "port" has a different record key from the same service without an engine.
QCoro::Task<bool> CalendarService::deleteService(QString boatUuid, std::optional<QString> engineKey,
                                                 std::optional<QString> storedEventId, QString serviceKey)
{
    return removeGuarded(QStringLiteral("deleteService"),
                         {boatUuid, QStringLiteral("service"), serviceRecordId(serviceKey, engineKey)}, storedEventId);
}

// Vehicles have no boat UUID here, so the prefixed id takes the boat part's place: vehicle 7 with
// obligation 12 gives "vehicle-7", "vehicle-obligation" and "12". deleteVehicleObligation has to
// build the same three.
QCoro::Task<std::optional<QString>> CalendarService::scheduleVehicleObligation(QDate due, QString language,
                                                                               QString obligationName,
                                                                               qint64 obligationId, qint64 vehicleId,
                                                                               QString vehicleName)
{
    return upsertGuarded(QStringLiteral("scheduleVehicleObligation"),
                         {QStringLiteral("vehicle-") + QString::number(vehicleId), QStringLiteral("vehicle-obligation"),
                          QString::number(obligationId)},
                         CalendarEventBuilder::vehicleObligation(obligationName, vehicleName, due, language),
                         std::nullopt);
}

QCoro::Task<bool> CalendarService::deleteVehicleObligation(qint64 obligationId, qint64 vehicleId)
{
    return removeGuarded(QStringLiteral("deleteVehicleObligation"),
                         {QStringLiteral("vehicle-") + QString::number(vehicleId), QStringLiteral("vehicle-obligation"),
                          QString::number(obligationId)},
                         std::nullopt);
}

// Without an event it deletes what the charter has; otherwise it patches the first event found or
// inserts one. These writes are not queued by key, so await one call before starting the next for
// the same charter.
QCoro::Task<> CalendarService::syncCharterBooking(std::optional<JsonValue> event, QString charterUuid)
{
    CalendarApi api = CalendarApi::forSession();
    const CalendarPropertyFilters filters{{QStringLiteral("pelorinCharter"), charterUuid}};
    if (!event) {
        // Every page: a removal that stopped at the first would leave the booking's later events.
        QCoro::Task<std::vector<JsonValue>> everything = api.listAll(filters);
        const std::vector<JsonValue> listed = co_await std::move(everything);
        for (const JsonValue& found : listed) {
            const QString id = serviceText(found, QStringLiteral("id"));
            if (id.isEmpty())
                continue;
            // Deletes one at a time; an error ends the loop and leaves the remaining events, which
            // a repeated call lists again.
            QCoro::Task<> erase = api.remove(id);
            co_await std::move(erase);
        }
        co_return;
    }
    // One page is enough here, as only its first event is used.
    QCoro::Task<CalendarEventPage> listing = api.list(filters);
    const CalendarEventPage page = co_await std::move(listing);
    JsonValue booking = *event;
    const JsonValue properties(JsonValue::Members{{QStringLiteral("pelorinCharter"), JsonValue(charterUuid)}});
    // The tag must travel with the booking, because the filter above finds it on the next sync by
    // this property alone.
    booking.insert(QStringLiteral("extendedProperties"),
                   JsonValue(JsonValue::Members{{QStringLiteral("private"), properties}}));
    // The emptiness test must come first, since front() on an empty vector is undefined. A first
    // event without an id also leads to an insert.
    const QString firstId = page.items.empty() ? QString() : serviceText(page.items.front(), QStringLiteral("id"));
    if (!firstId.isEmpty()) {
        QCoro::Task<JsonValue> write = api.patch(firstId, booking);
        co_await std::move(write);
    } else {
        QCoro::Task<JsonValue> write = api.insert(booking);
        co_await std::move(write);
    }
}

// Compares wanted and listed ranges by key. With A and B in the calendar and B and C wanted, C is
// inserted, A is deleted, and B is patched only if its texts differ. With toCalendar false nothing
// is wanted, so the last loop deletes all it has collected.
QCoro::Task<> CalendarService::syncMaritimeAvailability(QMap<QString, AvailabilityDetails> details,
                                                        QMap<QString, QString> availability, bool toCalendar,
                                                        QString language, QString uid)
{
    CalendarApi api = CalendarApi::forSession();
    const std::vector<AvailabilityRange> desired = toCalendar
        ? CalendarEventBuilder::availabilityRanges(details, availability, language, uid)
        : std::vector<AvailabilityRange>();

    QCoro::Task<std::vector<JsonValue>> listing = api.listAll({{QStringLiteral("pelorinMaritimeAvailability"), uid}});
    const std::vector<JsonValue> listed = co_await std::move(listing);
    // By range; a later event of the same range replaces an earlier one, which is then left alone.
    std::vector<std::pair<QString, JsonValue>> existing;
    for (const JsonValue& event : listed) {
        // Events without an id or range, or with another uid, are left out of the comparison and
        // therefore never patched or deleted.
        const JsonValue properties = servicePrivate(event);
        const QString range = serviceText(properties, QStringLiteral("pelorinMaritimeRange"));
        if (serviceText(event, QStringLiteral("id")).isEmpty() || range.isEmpty()
            || serviceText(properties, QStringLiteral("pelorinMaritimeAvailability")) != uid)
            continue;
        auto same = std::find_if(existing.begin(), existing.end(),
                                 [&](const auto& entry) { return entry.first == range; });
        if (same != existing.end())
            same->second = event;
        else
            existing.emplace_back(range, event);
    }
    // Inserts run before deletions, so an error here leaves the old events in place. New events
    // are not added to existing, which keeps the next loop to those that were listed.
    for (const AvailabilityRange& range : desired) {
        if (std::any_of(existing.begin(), existing.end(), [&](const auto& entry) { return entry.first == range.key; }))
            continue;
        QCoro::Task<JsonValue> write = api.insert(range.event);
        co_await std::move(write);
    }
    for (const auto& [range, event] : existing) {
        const QString id = serviceText(event, QStringLiteral("id"));
        const auto wanted = std::find_if(desired.begin(), desired.end(),
                                         [&](const AvailabilityRange& item) { return item.key == range; });
        if (wanted == desired.end()) {
            QCoro::Task<> erase = api.remove(id);
            co_await std::move(erase);
            continue;
        }
        // Only the two texts are compared; an event whose range key matches is otherwise taken as
        // current, and an unchanged one costs no request.
        const QString summary = serviceText(wanted->event, QStringLiteral("summary"));
        const QString description = serviceText(wanted->event, QStringLiteral("description"));
        if (serviceText(event, QStringLiteral("summary")) == summary
            && serviceText(event, QStringLiteral("description")) == description)
            continue;
        const JsonValue changes(JsonValue::Members{{QStringLiteral("summary"), JsonValue(summary)},
                                                   {QStringLiteral("description"), JsonValue(description)}});
        QCoro::Task<JsonValue> write = api.patch(id, changes);
        co_await std::move(write);
    }
}

} // namespace pelorin
