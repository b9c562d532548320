// DatabaseService: engine hours and meter history.

#include "app/store/database_service.h"

#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/maintenance/engine_meter_store.h"
#include "app/store/database.h"

namespace pelorin {

// Writes run through named lambdas and tasks: GCC 12 mishandles temporaries and captured
// parameters in an awaited expression.

QCoro::Task<> DatabaseService::saveEngineHours(qint64 boatId, QString engineKey, QString engineLabel, qint64 hours,
                                               std::optional<QDateTime> recordedAt)
{
    // Fixed before the write begins, so a reading without a given time is dated by the call and
    // not by when the database gets to it.
    const QDateTime at = recordedAt.value_or(Clock::instance().now());
    // The lambda captures by reference: the parameters and "at" live in this coroutine's frame,
    // which lasts until the await below has ended.
    std::function<QCoro::Task<>(Database&)> body = [&](Database& db) -> QCoro::Task<> {
        // Comes before the store call, which relies on the same database having its meter history
        // prepared.
        ensureMeterHistory(db);
        EngineMeterStore::save(db, boatId, engineKey, engineLabel, hours, at);
        co_return;
    };
    QCoro::Task<> write = atomic(body);
    co_await std::move(write);
    // Reached only when the write succeeded; an exception from the await leaves the method first.
    triggerBackup();
}

QCoro::Task<Rows> DatabaseService::getEngineHours(qint64 boatId)
{
    // Going through getEngineMeterHistory() prepares the history and picks the shared or the own
    // one, so the current readings rest on the same rows the history shows.
    const Rows history = co_await getEngineMeterHistory(boatId);
    Database& db = *co_await database();
    co_return EngineMeterStore::currentReadings(db, boatId, history, Clock::instance().now());
}

QCoro::Task<std::optional<Row>> DatabaseService::getCurrentEngineHours(qint64 boatId, QString engineKey)
{
    Rows rows = co_await getEngineHours(boatId);
    // The first row with the key wins; a key without a row gives none, not a row with 0 hours.
    for (Row& row : rows) {
        if (row.value(QStringLiteral("engine_key")).toText() == engineKey)
            co_return std::move(row);
    }
    co_return std::nullopt;
}

QCoro::Task<Rows> DatabaseService::getEngineMeterHistory(qint64 boatId)
{
    Database& db = *co_await database();
    ensureMeterHistory(db);
    if (!sharedProjection())
        co_return EngineMeterStore::history(db, boatId);
    // The charterMeters hook may be unset and is tested before the call; without it the shared
    // history gets an empty set of charter rows.
    co_return EngineMeterStore::sharedHistory(db, boatId, sharedBoatHooks().charterMeters ? sharedBoatHooks().charterMeters() : Rows());
}

QCoro::Task<> DatabaseService::editEngineMeterReading(qint64 boatId, QString engineKey, qint64 hours, qint64 readingId,
                                                      QDateTime recordedAt)
{
    // Refused before any transaction starts, so a shared boat's data stays untouched. The caller
    // sees the error when it awaits the task.
    if (sharedProjection())
        throw StateError(QStringLiteral("Shared meter editing is not supported yet."));
    std::function<QCoro::Task<>(Database&)> body = [&](Database& db) -> QCoro::Task<> {
        ensureMeterHistory(db);
        EngineMeterStore::edit(db, boatId, engineKey, hours, readingId, recordedAt);
        co_return;
    };
    QCoro::Task<> write = atomic(body);
    co_await std::move(write);
    triggerBackup();
}

QCoro::Task<> DatabaseService::deleteEngineMeterReading(qint64 boatId, QString engineKey, qint64 readingId)
{
    // The same refusal as for editing: it precedes the write and the backup.
    if (sharedProjection())
        throw StateError(QStringLiteral("Shared meter history deletion is not supported yet."));
    std::function<QCoro::Task<>(Database&)> body = [&](Database& db) -> QCoro::Task<> {
        ensureMeterHistory(db);
        EngineMeterStore::remove(db, boatId, engineKey, readingId);
        co_return;
    };
    QCoro::Task<> write = atomic(body);
    co_await std::move(write);
    triggerBackup();
}

QCoro::Task<> DatabaseService::deleteEngineHours(qint64 boatId, QString engineKey)
{
    triggerBackup();
    std::function<QCoro::Task<>(Database&)> body = [&](Database& db) -> QCoro::Task<> {
        EngineMeterStore::removeCurrent(db, boatId, engineKey);
        co_return;
    };
    QCoro::Task<> write = atomic(body);
    co_await std::move(write);
}

} // namespace pelorin
