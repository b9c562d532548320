#pragma once

#include "cloud/cloud_json.h"
#include "cloud/cloud_store.h"

#include <QString>
#include <optional>
#include <vector>

namespace pelorin::cloud {

// One event of the calendar stand-in: the resource as the API answers it, with its owner.
struct CalendarEvent {
    QString id;
    QString owner; // the Google account's sub
    Json resource; // includes "id" and "status" ("confirmed" or "cancelled")
    qint64 sequence = 0; // creation order

    bool cancelled() const { return resource.value("status", std::string()) == "cancelled"; }
};

// The calendar stand-in's events (the primary calendar of each account) in the server's store.
// A deleted event stays as "cancelled", as the service keeps it.
class CalendarEvents {
public:
    explicit CalendarEvents(CloudStore& store);

    // The owner's events in creation order, cancelled ones included.
    std::vector<CalendarEvent> list(const QString& owner);
    std::optional<CalendarEvent> find(const QString& owner, const QString& id);
    // Stores a new event under a fresh id; answers it as stored.
    CalendarEvent insert(const QString& owner, Json resource);
    // Replaces the stored resource of an existing event.
    void store(const CalendarEvent& event);

private:
    CloudStore& m_store;
};

} // namespace pelorin::cloud
