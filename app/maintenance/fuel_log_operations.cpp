// DatabaseService: the refuelling log.

#include "app/store/database_service.h"

#include "app/core/iso_timestamp.h"
#include "app/core/clock.h"
#include "app/maintenance/fuel_log_store.h"
#include "app/store/database.h"

namespace pelorin {

QCoro::Task<qint64> DatabaseService::addFuelRecord(Refuelling refuelling)
{
    triggerBackup();
    const QString now = IsoTimestamp(Clock::instance().now()).toIsoString();
    // Named lambda and task: GCC 12 mishandles temporaries and captured parameters in an
    // awaited expression.
    std::function<QCoro::Task<qint64>(Database&)> body = [&](Database& db) -> QCoro::Task<qint64> {
        // The reference captures hold because refuelling, now and body all live in this
        // coroutine's frame until the awaited write has finished.
        co_return FuelLogStore::add(db, refuelling, now);
    };
    QCoro::Task<qint64> write = atomic(body);
    co_return co_await std::move(write);
}

QCoro::Task<> DatabaseService::deleteFuelRecord(qint64 recordId)
{
    triggerBackup();
    // recordId is captured by reference too, so the write must be awaited before this coroutine
    // ends. An id that matches no row deletes nothing.
    std::function<QCoro::Task<>(Database&)> body = [&](Database& db) -> QCoro::Task<> {
        FuelLogStore::remove(db, recordId);
        co_return;
    };
    QCoro::Task<> write = atomic(body);
    co_await std::move(write);
}

QCoro::Task<Rows> DatabaseService::getFuelRecords(qint64 boatId)
{
    // Reading is a single SELECT run directly on the awaited database, outside atomic and without
    // asking for a backup.
    Database& db = *co_await database();
    co_return FuelLogStore::list(db, boatId);
}

QCoro::Task<FuelStats> DatabaseService::getFuelStats(qint64 boatId)
{
    Database& db = *co_await database();
    co_return FuelLogStore::stats(db, boatId);
}

} // namespace pelorin
