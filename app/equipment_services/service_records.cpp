/*
 * Passes each service operation to ServiceRecordStore through the account database's read or write
 * gateway. A write names the tables it touches, the boat if known, and whether a backup is
 * requested; the store function then runs inside the lambda with the open database. Most methods
 * hand the gateway's task straight back, and a few await it because something has to happen before
 * or after. The time is taken before the write is queued and captured with the other arguments.
 */
#include "app/equipment_services/service_records.h"

#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/iso_timestamp.h"
#include "app/store/account_database.h"

namespace pelorin {

namespace {

// The table lists go to the gateway with a write. A store function that starts touching another
// table needs its list extended too.
const QStringList kServiceRecordTables{QStringLiteral("service_records")};
// Used for adding and deleting history, which name service_records along with the history table.
const QStringList kServiceHistoryTables{QStringLiteral("service_history"), QStringLiteral("service_records")};

QString serviceRecordsNow()
{
    return IsoTimestamp(Clock::instance().now()).toIsoString();
}

} // namespace

QCoro::Task<Rows> ServiceRecords::getServiceRecords(AccountDatabase& records, qint64 boatId)
{
    // The lambda captures by value because this method returns before the task is necessarily
    // finished; a reference to a parameter could dangle.
    return records.read([boatId](Database& db) { return ServiceRecordStore::records(db, boatId); });
}

QCoro::Task<Rows> ServiceRecords::getServiceRecordsByBoat(AccountDatabase& records, qint64 boatId)
{
    return records.read([boatId](Database& db) { return ServiceRecordStore::recordsByBoat(db, boatId); });
}

QCoro::Task<> ServiceRecords::ensureDefaultServiceRecords(AccountDatabase& records, qint64 boatId, bool explicitRequest)
{
    // A non-null projection marks a shared boat. Without an explicit request the coroutine ends
    // here, with no write at all.
    if (records.sharedProjection() && !explicitRequest)
        co_return;
    const QString now = serviceRecordsNow();
    QCoro::Task<> write = records.write({kServiceRecordTables, boatId}, BackupPolicy::NoBackup,
                                        [boatId, now](Database& db) {
        ServiceRecordStore::ensureDefaults(db, boatId, now);
    });
    co_await std::move(write);
}

QCoro::Task<> ServiceRecords::resetDefaultServiceRecords(AccountDatabase& records, qint64 boatId)
{
    // Passes explicitRequest as true exactly when the boat is shared, so the early return above
    // cannot apply and the write is made for shared and own boats alike.
    return ensureDefaultServiceRecords(records, boatId, records.sharedProjection() != nullptr);
}

// The result is the qint64 that addCustom returns. Both intervals are optional values of the same
// type, so keep hours before months; swapping them would compile.
QCoro::Task<qint64> ServiceRecords::addCustomService(AccountDatabase& records, qint64 boatId, QString category,
                                                     std::optional<QString> engineKey,
                                                     std::optional<qint64> intervalHours,
                                                     std::optional<qint64> intervalMonths, QString name)
{
    // addCustom takes the QDateTime itself, not the ISO text the other writes pass.
    const QDateTime now = Clock::instance().now();
    return records.write({kServiceRecordTables, boatId}, BackupPolicy::RequestBackup,
                         [boatId, category, engineKey, intervalHours, intervalMonths, name, now](Database& db) {
        return ServiceRecordStore::addCustom(db, boatId, category, engineKey, intervalHours, intervalMonths, name, now);
    });
}

// Calls only the store's deleteCustom. ServiceRemoval::deleteCustomService is the variant that
// also removes the history and returns the engine key and calendar event.
QCoro::Task<> ServiceRecords::deleteCustomService(AccountDatabase& records, qint64 boatId, QString serviceKey)
{
    return records.write({kServiceRecordTables, boatId}, BackupPolicy::RequestBackup,
                         [boatId, serviceKey](Database& db) {
        ServiceRecordStore::deleteCustom(db, boatId, serviceKey);
    });
}

// The key comes last here but second in the store call, after the boat. The same shift runs
// through the other methods that take a service key.
QCoro::Task<> ServiceRecords::updateServiceInterval(AccountDatabase& records, qint64 boatId,
                                                    std::optional<qint64> intervalHours,
                                                    std::optional<qint64> intervalMonths, QString serviceKey)
{
    const QString now = serviceRecordsNow();
    return records.write({kServiceRecordTables, boatId}, BackupPolicy::RequestBackup,
                         [boatId, serviceKey, intervalHours, intervalMonths, now](Database& db) {
        ServiceRecordStore::updateInterval(db, boatId, serviceKey, intervalHours, intervalMonths, now);
    });
}

QCoro::Task<> ServiceRecords::updateServiceMetadata(AccountDatabase& records, qint64 boatId,
                                                    std::optional<QString> metadata, QString serviceKey)
{
    const QString now = serviceRecordsNow();
    QCoro::Task<> write = records.write({kServiceRecordTables, boatId}, BackupPolicy::RequestBackup,
                                        [boatId, serviceKey, metadata, now](Database& db) {
        ServiceRecordStore::updateMetadata(db, boatId, serviceKey, metadata, now);
    });
    // Awaited so that the log line appears only after the write has succeeded; a failure leaves
    // the coroutine before it.
    co_await std::move(write);
    debugLine(QStringLiteral("✅ Metadata updated για ") + serviceKey);
}

// Changes only the last service and adds no history entry. ServiceRecording::record does both in
// one write.
QCoro::Task<> ServiceRecords::updateServiceRecordLast(AccountDatabase& records, qint64 boatId, ServiceVisit last,
                                                      QString serviceKey)
{
    const QString now = serviceRecordsNow();
    return records.write({kServiceRecordTables, boatId}, BackupPolicy::RequestBackup,
                         [boatId, serviceKey, last, now](Database& db) {
        ServiceRecordStore::updateLast(db, boatId, serviceKey, last, now);
    });
}

// The counterpart for history alone: it calls addHistory without updateLast and returns the
// store's qint64.
QCoro::Task<qint64> ServiceRecords::addServiceHistory(AccountDatabase& records, qint64 boatId, ServiceVisit visit,
                                                      QString serviceKey)
{
    const QString now = serviceRecordsNow();
    return records.write({kServiceHistoryTables, boatId}, BackupPolicy::RequestBackup,
                         [boatId, serviceKey, visit, now](Database& db) {
        return ServiceRecordStore::addHistory(db, boatId, serviceKey, visit, now);
    });
}

QCoro::Task<> ServiceRecords::updateServiceHistory(AccountDatabase& records, qint64 historyId, ServiceVisit visit)
{
    // The caller knows only the history id, so no boat is given to the gateway. Only
    // service_history is named and no time is passed on.
    return records.write({{QStringLiteral("service_history")}, std::nullopt}, BackupPolicy::RequestBackup,
                         [historyId, visit](Database& db) { ServiceRecordStore::updateHistory(db, historyId, visit); });
}

QCoro::Task<> ServiceRecords::deleteServiceHistory(AccountDatabase& records, qint64 historyId)
{
    const QString now = serviceRecordsNow();
    // Also without a boat id, but unlike the update it names service_records too and passes the
    // current time to the store.
    return records.write({kServiceHistoryTables, std::nullopt}, BackupPolicy::RequestBackup,
                         [historyId, now](Database& db) { ServiceRecordStore::deleteHistory(db, historyId, now); });
}

QCoro::Task<Rows> ServiceRecords::getServiceHistoryForService(AccountDatabase& records, qint64 boatId,
                                                              QString serviceKey)
{
    return records.read(
        [boatId, serviceKey](Database& db) { return ServiceRecordStore::history(db, boatId, serviceKey); });
}

QCoro::Task<qint64> ServiceRecords::getServiceHistoryCount(AccountDatabase& records, qint64 boatId, QString serviceKey)
{
    return records.read(
        [boatId, serviceKey](Database& db) { return ServiceRecordStore::historyCount(db, boatId, serviceKey); });
}

QCoro::Task<std::map<QString, qint64>> ServiceRecords::getServiceHistoryCounts(AccountDatabase& records, qint64 boatId)
{
    // One read covers the whole boat, which spares a list of cards one getServiceHistoryCount call
    // per service.
    return records.read([boatId](Database& db) { return ServiceRecordStore::historyCounts(db, boatId); });
}

QCoro::Task<std::optional<QString>> ServiceRecords::getCalendarEventId(AccountDatabase& records, qint64 boatId,
                                                                       QString serviceKey)
{
    return records.read(
        [boatId, serviceKey](Database& db) { return ServiceRecordStore::calendarEventId(db, boatId, serviceKey); });
}

// eventId and serviceKey are both QString and stand in the opposite order in the store call, so a
// mix-up would compile unnoticed.
QCoro::Task<> ServiceRecords::saveCalendarEventId(AccountDatabase& records, qint64 boatId, QString eventId,
                                                  QString serviceKey)
{
    const QString now = serviceRecordsNow();
    return records.write({kServiceRecordTables, boatId}, BackupPolicy::RequestBackup,
                         [boatId, serviceKey, eventId, now](Database& db) {
        ServiceRecordStore::saveCalendarEventId(db, boatId, serviceKey, eventId, now);
    });
}

QCoro::Task<> ServiceRecords::clearCalendarEventId(AccountDatabase& records, qint64 boatId, QString serviceKey)
{
    // Unlike saving the event id, clearing passes no time to the store.
    return records.write({kServiceRecordTables, boatId}, BackupPolicy::NoBackup, [boatId, serviceKey](Database& db) {
        ServiceRecordStore::clearCalendarEventId(db, boatId, serviceKey);
    });
}

} // namespace pelorin
