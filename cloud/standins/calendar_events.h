#pragma once

#include "app/store/statement.h"
#include "cloud/cloud_json.h"
#include "cloud/cloud_store.h"

#include <QByteArrayView>
#include <QString>
#include <memory>
#include <optional>

namespace pelorin::cloud {

// One event of the calendar stand-in: the resource as the API answers it, with its owner.
struct CalendarEvent {
    QString id;
    QString owner; // the Google account's sub
    Json resource; // includes "id" and "status" ("confirmed" or "cancelled")
    qint64 sequence = 0; // creation order

    bool cancelled() const { return resource.value("status", std::string()) == "cancelled"; }
};

// One owner's events in creation order, read one at a time from a snapshot of the store as a
// listing goes out, so that neither the store is held nor the events all in memory. Use it from
// one thread at a time.
class CalendarEventRows {
public:
    // Steps to the next event; false after the last.
    bool next();
    // The event's place in creation order: a listing goes on after it.
    qint64 position() const { return m_rows->columnInt(0); }
    // The event's resource as stored (JSON text), valid until the next step.
    QByteArrayView resource() const { return m_rows->columnUtf8(1).value_or(QByteArrayView()); }

private:
    friend class CalendarEvents;
    std::unique_ptr<CloudStore::Snapshot> m_snapshot;
    std::optional<Statement> m_rows; // ends before its snapshot
};

// Thrown, inside the write's transaction, by a write that would take the owner's events past
// calendarEventsPerAccount or calendarEventBytesPerAccount (StoreQuotas); nothing of it stays.
struct CalendarStorageFull { };

// The calendar stand-in's events (the primary calendar of each account) in the server's store.
// A deleted event stays as "cancelled", as the service keeps it, and still counts.
class CalendarEvents {
public:
    explicit CalendarEvents(CloudStore& store);

    // The owner's events made after the one at position (0: all of them), cancelled ones
    // included.
    std::unique_ptr<CalendarEventRows> rowsAfter(const QString& owner, qint64 position);
    std::optional<CalendarEvent> find(const QString& owner, const QString& id);
    // Stores a new event under a fresh id, with the iCalUID the service gives it; answers it as
    // stored.
    CalendarEvent insert(const QString& owner, Json resource);
    // Replaces the stored resource of an existing event.
    void store(const CalendarEvent& event);
    // The same for the event marked deleted, which no quota refuses: an account at its quota
    // can still take its events out of its calendar.
    void storeCancelled(const CalendarEvent& event);

private:
    void replace(Database& db, const CalendarEvent& event);
    void requireRoom(Database& db, const QString& owner);

    CloudStore& m_store;
};

} // namespace pelorin::cloud
