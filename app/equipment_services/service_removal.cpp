/*
 * Deletes a custom service together with its history in one write, and hands back the engine key
 * and calendar event id read from the row beforehand.
 */
#include "app/equipment_services/service_removal.h"

#include "app/equipment_services/service_record_store.h"
#include "app/store/account_database.h"
#include "app/store/database.h"

namespace pelorin {

namespace {

// Keeps a database null apart from text: null becomes none.
std::optional<QString> serviceRemovalText(const SqlValue& value)
{
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toText());
}

} // namespace

QCoro::Task<std::optional<RemovedService>> ServiceRemoval::deleteCustomService(AccountDatabase& records, qint64 boatId,
                                                                               QString serviceKey)
{
    const QStringList tables{QStringLiteral("service_records"), QStringLiteral("service_history")};
    QCoro::Task<std::optional<RemovedService>> write = records.write({tables, boatId}, BackupPolicy::RequestBackup,
                                                                     [boatId, serviceKey](Database& db) {
        // Must come before the deletions, since the returned values come from this row. It also
        // guards the history, which is deleted by key alone.
        const std::optional<Row> found = ServiceRecordStore::customService(db, boatId, serviceKey);
        if (!found)
            return std::optional<RemovedService>();
        ServiceRecordStore::deleteCustom(db, boatId, serviceKey);
        ServiceRecordStore::deleteServiceHistory(db, boatId, serviceKey);
        // found is a copy of the row held in memory, so its values can still be read after the
        // delete.
        return std::optional<RemovedService>(
            RemovedService{serviceRemovalText(found->value(QStringLiteral("engine_key"))),
                           serviceRemovalText(found->value(QStringLiteral("calendar_event_id")))});
    });
    co_return co_await std::move(write);
}

} // namespace pelorin
