/*
 * Runs the engine meter operations of EngineMeterStore as asynchronous reads and writes on an
 * account's database. Saving a reading, and editing or deleting one in the history, first makes
 * sure the history table exists and then writes in a second step. The reads build on one another:
 * one engine's current reading is picked from all current readings, which are worked out with the
 * history. A shared boat gets its history from the store's shared variant together with charter
 * meters from a hook, and its history readings cannot be edited or deleted here.
 */
#include "app/equipment_services/engine_meter_records.h"

#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/equipment_services/engine_meter_store.h"
#include "app/equipment_services/meter_history_time.h"
#include "app/store/account_database.h"

namespace pelorin {

namespace {

const QStringList kEngineMeterTables{QStringLiteral("engine_hours"), QStringLiteral("engine_meter_history")};

// The history table is schema, not a record: it is made before a write, so a write that fails
// leaves it in place.
QCoro::Task<> engineMeterHistoryReady(AccountDatabase& records)
{
    // The lambda keeps the address of records, so the database object must outlive the task.
    return records.read([gateway = &records](Database& db) { gateway->ensureMeterHistory(db); });
}

} // namespace

QCoro::Task<> EngineMeterRecords::saveEngineHours(AccountDatabase& records, qint64 boatId, QString engineKey,
                                                  QString engineLabel, qint64 hours,
                                                  std::optional<QDateTime> recordedAt)
{
    // Settled before the first wait, so the time spent on the history table or in the queue does
    // not shift the time of the reading.
    const QDateTime at = recordedAt.value_or(Clock::instance().now());
    QCoro::Task<> ready = engineMeterHistoryReady(records);
    co_await std::move(ready);
    QCoro::Task<> write = records.write({kEngineMeterTables, boatId}, BackupPolicy::RequestBackup,
                                        [boatId, engineKey, engineLabel, hours, at](Database& db) {
        EngineMeterStore::save(db, boatId, engineKey, engineLabel, hours, at);
    });
    co_await std::move(write);
}

QCoro::Task<Rows> EngineMeterRecords::getEngineHours(AccountDatabase& records, qint64 boatId)
{
    // The history is read first because currentReadings takes it as input. On a shared boat it
    // already includes the charter meters, which thus reach the current readings without a second
    // look at the hook.
    QCoro::Task<Rows> reading = getEngineMeterHistory(records, boatId);
    const Rows history = co_await std::move(reading);
    QCoro::Task<Rows> current = records.read([boatId, history](Database& db) {
        return EngineMeterStore::currentReadings(db, boatId, history, Clock::instance().now());
    });
    co_return co_await std::move(current);
}

QCoro::Task<std::optional<Row>> EngineMeterRecords::getCurrentEngineHours(AccountDatabase& records, qint64 boatId,
                                                                          QString engineKey)
{
    QCoro::Task<Rows> reading = getEngineHours(records, boatId);
    Rows rows = co_await std::move(reading);
    // The first row with the key is moved out, which is why rows is not const. No match gives
    // nullopt, which differs from a row whose hours are NULL.
    for (Row& row : rows) {
        if (row.value(QStringLiteral("engine_key")).toText() == engineKey)
            co_return std::move(row);
    }
    co_return std::nullopt;
}

QCoro::Task<Rows> EngineMeterRecords::getEngineMeterHistory(AccountDatabase& records, qint64 boatId)
{
    return records.read([gateway = &records, boatId](Database& db) {
        // Done inside the read itself, so the queries below do not meet a missing table.
        gateway->ensureMeterHistory(db);
        if (!gateway->sharedProjection())
            return EngineMeterStore::history(db, boatId);
        const SharedBoatHooks& hooks = gateway->sharedBoatHooks();
        // The hook is optional and is tested before the call; without it the shared history is
        // built with no charter rows.
        return EngineMeterStore::sharedHistory(db, boatId, hooks.charterMeters ? hooks.charterMeters() : Rows());
    });
}

QCoro::Task<MeterHistoryReadings> EngineMeterRecords::getMeterHistoryReadings(AccountDatabase& records, qint64 boatId)
{
    return records.read([gateway = &records, boatId](Database& db) {
        gateway->ensureMeterHistory(db);
        // The choice is the same as in getEngineMeterHistory, but the result is parsed readings:
        // the store returns them directly for a boat that is not shared, while shared rows are
        // converted one by one below.
        if (!gateway->sharedProjection())
            return EngineMeterStore::readings(db, boatId);
        const SharedBoatHooks& hooks = gateway->sharedBoatHooks();
        const Rows rows = EngineMeterStore::sharedHistory(db, boatId,
                                                          hooks.charterMeters ? hooks.charterMeters() : Rows());
        MeterHistoryTime times;
        MeterHistoryReadings readings;
        readings.reserve(rows.size());
        for (const Row& row : rows)
            readings.push_back(MeterHistoryReading::fromRow(row, times));
        return readings;
    });
}

QCoro::Task<> EngineMeterRecords::editEngineMeterReading(AccountDatabase& records, qint64 boatId, QString engineKey,
                                                         qint64 hours, qint64 readingId, IsoTimestamp recordedAt)
{
    // Refused before anything is awaited, so a shared boat gets neither the table step nor a write
    // with its backup request. The error carries an English and a Greek text and reaches the
    // caller when it awaits the task.
    if (records.sharedProjection())
        throw StateError(QStringLiteral("Shared meter editing is not supported yet."),
                         QStringLiteral("Η επεξεργασία μετρητή σε κοινόχρηστο σκάφος δεν υποστηρίζεται ακόμη."));
    QCoro::Task<> ready = engineMeterHistoryReady(records);
    co_await std::move(ready);
    QCoro::Task<> write = records.write({kEngineMeterTables, boatId}, BackupPolicy::RequestBackup,
                                        [boatId, engineKey, hours, readingId, recordedAt](Database& db) {
        EngineMeterStore::edit(db, boatId, engineKey, hours, readingId, recordedAt);
    });
    co_await std::move(write);
}

QCoro::Task<> EngineMeterRecords::deleteEngineMeterReading(AccountDatabase& records, qint64 boatId, QString engineKey,
                                                           qint64 readingId)
{
    // The guard comes first for the same reason as in editEngineMeterReading.
    if (records.sharedProjection())
        throw StateError(QStringLiteral("Shared meter history deletion is not supported yet."),
                         QStringLiteral("Η διαγραφή ιστορικού μετρητή σε κοινόχρηστο σκάφος δεν υποστηρίζεται ακόμη."));
    QCoro::Task<> ready = engineMeterHistoryReady(records);
    co_await std::move(ready);
    QCoro::Task<> write = records.write({kEngineMeterTables, boatId}, BackupPolicy::RequestBackup,
                                        [boatId, engineKey, readingId](Database& db) {
        EngineMeterStore::remove(db, boatId, engineKey, readingId);
    });
    co_await std::move(write);
}

QCoro::Task<> EngineMeterRecords::deleteEngineHours(AccountDatabase& records, qint64 boatId, QString engineKey)
{
    // Removes the current reading and leaves the history alone, so only engine_hours is named and
    // the history table need not be made first.
    return records.write({{QStringLiteral("engine_hours")}, boatId}, BackupPolicy::RequestBackup,
                         [boatId, engineKey](Database& db) { EngineMeterStore::removeCurrent(db, boatId, engineKey); });
}

} // namespace pelorin
