#pragma once

#include "app/core/json_value.h"
#include "app/store/keyed_serial_queue.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class CalendarApi;

// Keeps the calendar event of one record idempotent: each event carries the private
// properties pelorin=v1 and recordKey, so a later write finds and patches it instead of adding
// a second one. Writes for one record key run one after another in call order.
class CalendarEventSync {
public:
    // Lower-case hex SHA-256 of the compact JSON array [boatPart, kind, recordId] (texts as
    // given). ArgumentError "A stable boat UUID and record ID are required." when the boat part
    // or the record id is blank.
    static QString recordKey(const QString& boatPart, const QString& kind, const QString& recordId);

    // Patches the record's event (re-inserting it when it has vanished) or inserts it; gives
    // the id of the event written.
    QCoro::Task<QString> upsert(CalendarApi& api, JsonValue event, QString recordKey,
                                std::optional<QString> existingEventId = std::nullopt);
    // Deletes the record's event; an event that is already gone counts as deleted. True.
    QCoro::Task<bool> remove(CalendarApi& api, QString recordKey,
                             std::optional<QString> existingEventId = std::nullopt);

    // Record keys with an operation queued or running.
    int activeChains() const { return m_chains.activeKeys(); }

    // Not cancelled and carrying pelorin=v1 and this record key.
    static bool owns(const JsonValue& event, const QString& recordKey);

private:
    QCoro::Task<std::optional<JsonValue>> find(CalendarApi& api, QString recordKey,
                                               std::optional<QString> existingEventId);

    KeyedSerialQueue m_chains;
};

} // namespace pelorin
