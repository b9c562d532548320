#pragma once

#include "app/core/row.h"

#include <map>
#include <optional>

namespace pelorin {

class Database;

// A service as performed: the history entry's fields, also the "last service" of a planned one.
struct ServiceVisit {
    std::optional<QString> serviceDate;
    std::optional<qint64> serviceHours;
    std::optional<double> cost;
    std::optional<QString> notes;
    std::optional<QString> companyName;
    std::optional<QString> phone;
    std::optional<QString> email;
};

// Planned services (service_records) and performed ones (service_history). Work runs on the
// executor given; a planned service is addressed by boat and service key, and an update that
// matches nothing changes nothing.
class ServiceRecordStore {
public:
    // By category, then id.
    static Rows records(Database& db, qint64 boatId);
    // Defaults first, then by category and id.
    static Rows recordsByBoat(Database& db, qint64 boatId);

    // Inserts the defaults of the boat's configuration that it does not have yet; a boat without a
    // configuration gets none. Throws FormatError when the stored identities are not an object.
    static void ensureDefaults(Database& db, qint64 boatId, const QString& updatedAt);

    // A custom service keyed "custom_" + the creation time in milliseconds; returns its row id.
    static qint64 addCustom(Database& db, qint64 boatId, const QString& category,
                            const std::optional<QString>& engineKey, std::optional<qint64> intervalHours,
                            std::optional<qint64> intervalMonths, const QString& name, const QDateTime& now);
    static void deleteCustom(Database& db, qint64 boatId, const QString& serviceKey);
    static void updateInterval(Database& db, qint64 boatId, const QString& serviceKey,
                               std::optional<qint64> intervalHours, std::optional<qint64> intervalMonths,
                               const QString& updatedAt);
    static void updateMetadata(Database& db, qint64 boatId, const QString& serviceKey,
                               const std::optional<QString>& metadata, const QString& updatedAt);
    static void updateLast(Database& db, qint64 boatId, const QString& serviceKey, const ServiceVisit& last,
                           const QString& updatedAt);

    // Inserts a performed service and makes it the planned service's last one, whatever its
    // date; returns the history id.
    static qint64 addHistory(Database& db, qint64 boatId, const QString& serviceKey, const ServiceVisit& visit,
                             const QString& now);
    // Rewrites the entry only; the planned service's last service stays.
    static void updateHistory(Database& db, qint64 historyId, const ServiceVisit& visit);
    // Deletes an entry and makes the newest remaining one (by date, then id) the last service, or
    // clears it. Throws StateError for an unknown entry.
    static void deleteHistory(Database& db, qint64 historyId, const QString& updatedAt);
    // Newest date first.
    static Rows history(Database& db, qint64 boatId, const QString& serviceKey);
    // The boat's visits of every service whose date holds yearMark.
    static Rows historyOfYear(Database& db, qint64 boatId, const QString& yearMark);
    // Every visit of every boat.
    static Rows allHistory(Database& db);
    // boat_id and service_key of one visit; none when it is gone.
    static std::optional<Row> historyOwner(Database& db, qint64 historyId);
    // The service's latest visit by date, then by id; none without visits.
    static std::optional<Row> newestHistory(Database& db, qint64 boatId, const QString& serviceKey);
    // engine_key and calendar_event_id of the boat's custom service; none when it has none.
    static std::optional<Row> customService(Database& db, qint64 boatId, const QString& serviceKey);
    // Removes every visit of the service.
    static void deleteServiceHistory(Database& db, qint64 boatId, const QString& serviceKey);
    static qint64 historyCount(Database& db, qint64 boatId, const QString& serviceKey);
    // The number of entries of every service key of the boat that has any.
    static std::map<QString, qint64> historyCounts(Database& db, qint64 boatId);

    // Nothing when the service does not exist or has no event.
    static std::optional<QString> calendarEventId(Database& db, qint64 boatId, const QString& serviceKey);
    static void saveCalendarEventId(Database& db, qint64 boatId, const QString& serviceKey, const QString& eventId,
                                    const QString& updatedAt);
    // Leaves `updated_at` as it was.
    static void clearCalendarEventId(Database& db, qint64 boatId, const QString& serviceKey);
};

} // namespace pelorin
