/*
 * Deletes a custom service together with its history in one write and hands back the engine key
 * and calendar event id it held.
 */
#include "app/maintenance/service_removal.h"

#include "app/maintenance/service_record_store.h"
#include "app/store/account_database.h"
#include "app/store/database.h"

namespace pelorin {

namespace {

// Null stays no value instead of turning into a text.
std::optional<QString> serviceRemovalText(const SqlValue& value)
{
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toText());
}

} // namespace

QCoro::Task<std::optional<RemovedService>> ServiceRemoval::deleteCustomService(AccountDatabase& records, qint64 boatId,
                                                                               QString serviceKey)
{
    // Names both tables that the statements below change, so the two must be kept in step.
    const QStringList tables{QStringLiteral("service_records"), QStringLiteral("service_history")};
    // boatId and serviceKey are captured by value, so the function holds its own copies however
    // long it is kept.
    QCoro::Task<std::optional<RemovedService>> write =
        records.write({tables, boatId}, BackupPolicy::RequestBackup, [boatId, serviceKey](Database& db) {
            // Read before the delete, since these values go with the row. is_custom = 1 limits
            // this to custom services; any other key finds nothing, and its history stays.
            const Rows found = db.query(QStringLiteral("SELECT engine_key, calendar_event_id FROM service_records "
                                                       "WHERE boat_id = ? AND service_key = ? AND is_custom = 1"),
                                        {boatId, serviceKey});
            if (found.empty())
                return std::optional<RemovedService>();
            ServiceRecordStore::deleteCustom(db, boatId, serviceKey);
            db.execute(QStringLiteral("DELETE FROM service_history WHERE boat_id = ? AND service_key = ?"),
                       {boatId, serviceKey});
            return std::optional<RemovedService>(
                RemovedService{serviceRemovalText(found.front().value(QStringLiteral("engine_key"))),
                               serviceRemovalText(found.front().value(QStringLiteral("calendar_event_id")))});
        });
    co_return co_await std::move(write);
}

} // namespace pelorin
