/*
 * Keeps one calendar event in step with one record of the program. recordKey turns the record's
 * identity into a fixed text that is stored in the event's private properties, and owns recognises
 * the event by it. upsert and remove both start with find, which tries the known event id first
 * and then searches by those properties. Each wraps its lookup and write into a single job and
 * hands it to m_chains under the record key.
 */
#include "app/boats/calendar_event_sync.h"

#include "app/account/cloud_service_error.h"
#include "app/boats/calendar_api.h"
#include "app/core/errors.h"

#include <QCryptographicHash>

namespace pelorin {

namespace {

// Marker, value and property name are stored in users' calendars. Changing one would make owns
// reject the events written before, and upsert would then insert second copies.
const QString kSyncMarker = QStringLiteral("pelorin");
const QString kSyncMarkerValue = QStringLiteral("v1");
const QString kSyncRecordKey = QStringLiteral("recordKey");

JsonValue syncPrivateProperties(const JsonValue& event)
{
    const JsonValue properties = event.value(QStringLiteral("extendedProperties"));
    const JsonValue found = properties.isObject() ? properties.value(QStringLiteral("private")) : JsonValue();
    // Missing or wrongly shaped properties become an empty object, so callers can read from it or
    // add to it directly.
    return found.isObject() ? found : JsonValue::object();
}

// Anything but a string reads as empty, which the callers treat as not there.
QString syncText(const JsonValue& object, const QString& key)
{
    const JsonValue value = object.isObject() ? object.value(key) : JsonValue();
    return value.isString() ? value.toString() : QString();
}

} // namespace

QString CalendarEventSync::recordKey(const QString& boatPart, const QString& kind, const QString& recordId)
{
    // Blank parts would give different records the same key. Trimming is only for this test; the
    // hash uses the texts as passed.
    if (boatPart.trimmed().isEmpty() || recordId.trimmed().isEmpty())
        throw ArgumentError(QStringLiteral("A stable boat UUID and record ID are required."),
                            QStringLiteral("Χρειάζονται σταθερό αναγνωριστικό σκάφους και εγγραφής."));
    // A JSON array keeps the borders between the parts: "a", "bc" and "ab", "c" would be the same
    // when simply joined, but hash differently here.
    const JsonValue parts(JsonValue::Array{JsonValue(boatPart), JsonValue(kind), JsonValue(recordId)});
    return QString::fromLatin1(QCryptographicHash::hash(parts.serialize(), QCryptographicHash::Sha256).toHex());
}

bool CalendarEventSync::owns(const JsonValue& event, const QString& recordKey)
{
    // A deleted event can still be returned by its id, with the status "cancelled"; it must not be
    // taken for a live one.
    if (!event.isObject() || syncText(event, QStringLiteral("status")) == QLatin1String("cancelled"))
        return false;
    const JsonValue properties = syncPrivateProperties(event);
    return syncText(properties, kSyncMarker) == kSyncMarkerValue && syncText(properties, kSyncRecordKey) == recordKey;
}

QCoro::Task<std::optional<JsonValue>> CalendarEventSync::find(CalendarApi& api, QString recordKey,
                                                              std::optional<QString> existingEventId)
{
    if (existingEventId && !existingEventId->isEmpty()) {
        try {
            QCoro::Task<JsonValue> read = api.get(*existingEventId);
            JsonValue event = co_await std::move(read);
            // An event that exists but does not carry this key is not used; control goes on to the
            // search.
            if (owns(event, recordKey))
                co_return event;
        } catch (const CloudServiceError& error) {
            // Only a vanished event leads on to the search. Other failures, such as a refused
            // request, must surface, or upsert could insert a duplicate.
            if (!CalendarApi::isGone(error))
                throw;
        }
    }
    QCoro::Task<std::vector<JsonValue>> listing = api.listAll(
        {{kSyncMarker, kSyncMarkerValue}, {kSyncRecordKey, recordKey}});
    const std::vector<JsonValue> events = co_await std::move(listing);
    // The first match with an id is taken; further copies are left alone.
    for (const JsonValue& event : events)
        if (!syncText(event, QStringLiteral("id")).isEmpty() && owns(event, recordKey))
            co_return event;
    co_return std::nullopt;
}

QCoro::Task<QString> CalendarEventSync::upsert(CalendarApi& api, JsonValue event, QString recordKey,
                                               std::optional<QString> existingEventId)
{
    // The job refers to this coroutine's parameters, which live in its frame. That holds because
    // upsert awaits the task before it ends; api belongs to the caller and has to last as long.
    std::function<QCoro::Task<QString>()> job = [this, &api, &event, &recordKey,
                                                 &existingEventId]() -> QCoro::Task<QString> {
        QCoro::Task<std::optional<JsonValue>> lookup = find(api, recordKey, existingEventId);
        const std::optional<JsonValue> found = co_await std::move(lookup);

        // Private properties of the found event are carried over, so entries set by others survive
        // the update. Those in the event passed in are not read.
        JsonValue properties = found ? syncPrivateProperties(*found) : JsonValue::object();
        properties.insert(kSyncMarker, kSyncMarkerValue);
        properties.insert(kSyncRecordKey, recordKey);
        JsonValue extended = JsonValue::object();
        extended.insert(QStringLiteral("private"), properties);
        event.insert(QStringLiteral("extendedProperties"), extended);

        const QString foundId = found ? syncText(*found, QStringLiteral("id")) : QString();
        if (!foundId.isEmpty()) {
            // The event can vanish between lookup and write. In that case control drops out of the
            // catch block to the insert below.
            try {
                QCoro::Task<JsonValue> write = api.patch(foundId, event);
                const JsonValue answer = co_await std::move(write);
                const QString id = syncText(answer, QStringLiteral("id"));
                // Falls back to the id just written to when the answer names none.
                co_return id.isEmpty() ? foundId : id;
            } catch (const CloudServiceError& error) {
                if (!CalendarApi::isGone(error))
                    throw;
            }
        }
        QCoro::Task<JsonValue> write = api.insert(event);
        const JsonValue answer = co_await std::move(write);
        co_return syncText(answer, QStringLiteral("id"));
    };
    QCoro::Task<QString> task = m_chains.run<QString>(recordKey, job);
    co_return co_await std::move(task);
}

QCoro::Task<bool> CalendarEventSync::remove(CalendarApi& api, QString recordKey, std::optional<QString> existingEventId)
{
    std::function<QCoro::Task<bool>()> job = [this, &api, &recordKey, &existingEventId]() -> QCoro::Task<bool> {
        QCoro::Task<std::optional<JsonValue>> lookup = find(api, recordKey, existingEventId);
        const std::optional<JsonValue> found = co_await std::move(lookup);
        const QString id = found ? syncText(*found, QStringLiteral("id")) : QString();
        if (!id.isEmpty()) {
            try {
                QCoro::Task<> erase = api.remove(id);
                co_await std::move(erase);
            } catch (const CloudServiceError& error) {
                if (!CalendarApi::isGone(error))
                    throw;
            }
        }
        // True means the record has no event left to delete, whether one was erased, was already
        // gone or was not found. Other errors throw, so false is not returned.
        co_return true;
    };
    QCoro::Task<bool> task = m_chains.run<bool>(recordKey, job);
    co_return co_await std::move(task);
}

} // namespace pelorin
