/*
 * Declares the asynchronous interface for planned services, their history and their calendar event
 * ids. All methods are static and keep no state: the caller passes the database with each call and
 * awaits the task for the rows, the value or the failure. Strings and visits are taken by value,
 * while the database is taken by reference and must outlive the task.
 */
#pragma once

#include "app/core/row.h"
#include "app/equipment_services/service_record_store.h"

#include <QString>
#include <map>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Only references to it appear below, so the forward declaration is enough and users of this
// header are spared the database include.
class AccountDatabase;

// Planned services, their history and calendar events over the gateway given. The changes a
// user makes ask for the automatic backup; bringing in defaults and clearing a calendar event
// do not.
class ServiceRecords {
public:
    static QCoro::Task<Rows> getServiceRecords(AccountDatabase& records, qint64 boatId);
    static QCoro::Task<Rows> getServiceRecordsByBoat(AccountDatabase& records, qint64 boatId);
    // On a shared boat only when explicit.
    static QCoro::Task<> ensureDefaultServiceRecords(AccountDatabase& records, qint64 boatId,
                                                     bool explicitRequest = false);
    // Always makes the write, on a shared boat as well.
    static QCoro::Task<> resetDefaultServiceRecords(AccountDatabase& records, qint64 boatId);
    // The engine key and both intervals may each be none; the category and the name must be given.
    static QCoro::Task<qint64> addCustomService(AccountDatabase& records, qint64 boatId, QString category,
                                                std::optional<QString> engineKey, std::optional<qint64> intervalHours,
                                                std::optional<qint64> intervalMonths, QString name);
    // Leaves the history call to ServiceRemoval, which deletes both in one transaction.
    static QCoro::Task<> deleteCustomService(AccountDatabase& records, qint64 boatId, QString serviceKey);
    // Both intervals are handed over together, so pass the unchanged one along as well; none is
    // not a sign for "keep".
    static QCoro::Task<> updateServiceInterval(AccountDatabase& records, qint64 boatId,
                                               std::optional<qint64> intervalHours,
                                               std::optional<qint64> intervalMonths, QString serviceKey);
    static QCoro::Task<> updateServiceMetadata(AccountDatabase& records, qint64 boatId, std::optional<QString> metadata,
                                               QString serviceKey);
    // Does not add to the history; call addServiceHistory for that.
    static QCoro::Task<> updateServiceRecordLast(AccountDatabase& records, qint64 boatId, ServiceVisit last,
                                                 QString serviceKey);
    static QCoro::Task<qint64> addServiceHistory(AccountDatabase& records, qint64 boatId, ServiceVisit visit,
                                                 QString serviceKey);
    // Works by history id alone, so neither boat nor service key is needed.
    static QCoro::Task<> updateServiceHistory(AccountDatabase& records, qint64 historyId, ServiceVisit visit);
    static QCoro::Task<> deleteServiceHistory(AccountDatabase& records, qint64 historyId);
    static QCoro::Task<Rows> getServiceHistoryForService(AccountDatabase& records, qint64 boatId, QString serviceKey);
    static QCoro::Task<qint64> getServiceHistoryCount(AccountDatabase& records, qint64 boatId, QString serviceKey);
    // Every service key of the boat with its number of entries; keys without any are absent.
    static QCoro::Task<std::map<QString, qint64>> getServiceHistoryCounts(AccountDatabase& records, qint64 boatId);
    // The inner optional is the event id itself; a failed read is thrown from the task instead.
    static QCoro::Task<std::optional<QString>> getCalendarEventId(AccountDatabase& records, qint64 boatId,
                                                                  QString serviceKey);
    static QCoro::Task<> saveCalendarEventId(AccountDatabase& records, qint64 boatId, QString eventId,
                                             QString serviceKey);
    static QCoro::Task<> clearCalendarEventId(AccountDatabase& records, qint64 boatId, QString serviceKey);
};

} // namespace pelorin
