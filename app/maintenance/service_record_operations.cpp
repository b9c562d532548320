// DatabaseService: planned services, their history and calendar events.

#include "app/store/database_service.h"

#include "app/core/iso_timestamp.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/maintenance/service_record_store.h"
#include "app/store/database.h"

namespace pelorin {

namespace {

// The app clock's time as ISO text. Callers take it once before atomic(), so a write carries the
// time it was asked for, not the time its body ran.
QString serviceNow()
{
    return IsoTimestamp(Clock::instance().now()).toIsoString();
}

} // namespace

// Writes run through named lambdas and tasks: GCC 12 mishandles temporaries and captured
// parameters in an awaited expression.

QCoro::Task<Rows> DatabaseService::getServiceRecords(qint64 boatId)
{
    // The awaited pointer is dereferenced at once; the reads in this class part use it directly,
    // outside atomic().
    Database& db = *co_await database();
    co_return ServiceRecordStore::records(db, boatId);
}

QCoro::Task<Rows> DatabaseService::getServiceRecordsByBoat(qint64 boatId)
{
    Database& db = *co_await database();
    co_return ServiceRecordStore::recordsByBoat(db, boatId);
}

// Runs ensureDefaults for the boat, except on a shared projection, where it does nothing unless
// the caller asks explicitly.
QCoro::Task<> DatabaseService::ensureDefaultServiceRecords(qint64 boatId, bool explicitRequest)
{
    if (sharedProjection() && !explicitRequest)
        co_return;
    const QString now = serviceNow();
    // The body captures the parameters and now by reference. They live in this coroutine's frame,
    // which stays until the awaited write ends, so the write must not be left unawaited. The
    // writes below have the same shape.
    std::function<QCoro::Task<>(Database&)> body = [&](Database& db) -> QCoro::Task<> {
        ServiceRecordStore::ensureDefaults(db, boatId, now);
        // Makes the lambda a coroutine; without a co_ keyword it would be a plain function that
        // returns no task.
        co_return;
    };
    QCoro::Task<> write = atomic(body);
    co_await std::move(write);
}

QCoro::Task<> DatabaseService::resetDefaultServiceRecords(qint64 boatId)
{
    // On a shared projection the flag is true, which gets past the early return; elsewhere it is
    // false and not needed. Nothing is deleted here first: the work is the same ensureDefaults
    // call.
    co_await ensureDefaultServiceRecords(boatId, sharedProjection() != nullptr);
}

QCoro::Task<qint64> DatabaseService::addCustomService(qint64 boatId, QString category, std::optional<QString> engineKey,
                                                      std::optional<qint64> intervalHours,
                                                      std::optional<qint64> intervalMonths, QString name)
{
    triggerBackup();
    // addCustom takes the QDateTime itself, not the ISO text of serviceNow.
    const QDateTime now = Clock::instance().now();
    std::function<QCoro::Task<qint64>(Database&)> body = [&](Database& db) -> QCoro::Task<qint64> {
        co_return ServiceRecordStore::addCustom(db, boatId, category, engineKey, intervalHours, intervalMonths, name, now);
    };
    QCoro::Task<qint64> write = atomic(body);
    // The number addCustom returns inside the body passes through atomic() and becomes this call's
    // result.
    co_return co_await std::move(write);
}

// ServiceRemoval::deleteCustomService wraps the same store call, adds a delete of the history rows
// and returns what the service row held.
QCoro::Task<> DatabaseService::deleteCustomService(qint64 boatId, QString serviceKey)
{
    triggerBackup();
    std::function<QCoro::Task<>(Database&)> body = [&](Database& db) -> QCoro::Task<> {
        ServiceRecordStore::deleteCustom(db, boatId, serviceKey);
        co_return;
    };
    QCoro::Task<> write = atomic(body);
    co_await std::move(write);
}

QCoro::Task<> DatabaseService::updateServiceInterval(qint64 boatId, std::optional<qint64> intervalHours,
                                                     std::optional<qint64> intervalMonths, QString serviceKey)
{
    triggerBackup();
    const QString now = serviceNow();
    std::function<QCoro::Task<>(Database&)> body = [&](Database& db) -> QCoro::Task<> {
        // The store takes serviceKey straight after boatId, while this method takes it last. The
        // two intervals share one type, so swapping them would still compile.
        ServiceRecordStore::updateInterval(db, boatId, serviceKey, intervalHours, intervalMonths, now);
        co_return;
    };
    QCoro::Task<> write = atomic(body);
    co_await std::move(write);
}

QCoro::Task<> DatabaseService::updateServiceMetadata(qint64 boatId, std::optional<QString> metadata, QString serviceKey)
{
    triggerBackup();
    const QString now = serviceNow();
    std::function<QCoro::Task<>(Database&)> body = [&](Database& db) -> QCoro::Task<> {
        ServiceRecordStore::updateMetadata(db, boatId, serviceKey, metadata, now);
        co_return;
    };
    QCoro::Task<> write = atomic(body);
    co_await std::move(write);
    // Reached only when the write did not throw, so the line reports a finished update.
    debugLine(QStringLiteral("✅ Metadata updated για ") + serviceKey);
}

// This and addServiceHistory each make their own atomic() call, so a caller that uses both gets
// two separate writes, and the second can fail after the first has gone through.
QCoro::Task<> DatabaseService::updateServiceRecordLast(qint64 boatId, ServiceVisit last, QString serviceKey)
{
    triggerBackup();
    const QString now = serviceNow();
    std::function<QCoro::Task<>(Database&)> body = [&](Database& db) -> QCoro::Task<> {
        ServiceRecordStore::updateLast(db, boatId, serviceKey, last, now);
        co_return;
    };
    QCoro::Task<> write = atomic(body);
    co_await std::move(write);
}

QCoro::Task<qint64> DatabaseService::addServiceHistory(qint64 boatId, ServiceVisit visit, QString serviceKey)
{
    triggerBackup();
    const QString now = serviceNow();
    std::function<QCoro::Task<qint64>(Database&)> body = [&](Database& db) -> QCoro::Task<qint64> {
        co_return ServiceRecordStore::addHistory(db, boatId, serviceKey, visit, now);
    };
    QCoro::Task<qint64> write = atomic(body);
    co_return co_await std::move(write);
}

// The entry is addressed by historyId alone, with no boat or service key, and no time is passed
// for the change.
QCoro::Task<> DatabaseService::updateServiceHistory(qint64 historyId, ServiceVisit visit)
{
    triggerBackup();
    std::function<QCoro::Task<>(Database&)> body = [&](Database& db) -> QCoro::Task<> {
        ServiceRecordStore::updateHistory(db, historyId, visit);
        co_return;
    };
    QCoro::Task<> write = atomic(body);
    co_await std::move(write);
}

QCoro::Task<> DatabaseService::deleteServiceHistory(qint64 historyId)
{
    const QString now = serviceNow();
    std::function<QCoro::Task<>(Database&)> body = [&](Database& db) -> QCoro::Task<> {
        ServiceRecordStore::deleteHistory(db, historyId, now);
        co_return;
    };
    QCoro::Task<> write = atomic(body);
    co_await std::move(write);
    // Asked for after the write, so a delete that throws requests no backup; the add and update
    // methods ask before theirs.
    triggerBackup();
}

// serviceKey is taken by value: the coroutine can suspend at database() and needs the text
// afterwards, when a caller's own string may be gone.
QCoro::Task<Rows> DatabaseService::getServiceHistoryForService(qint64 boatId, QString serviceKey)
{
    Database& db = *co_await database();
    co_return ServiceRecordStore::history(db, boatId, serviceKey);
}

QCoro::Task<qint64> DatabaseService::getServiceHistoryCount(qint64 boatId, QString serviceKey)
{
    Database& db = *co_await database();
    co_return ServiceRecordStore::historyCount(db, boatId, serviceKey);
}

// The optional comes from the store as it is, so callers must be ready for a service without an
// event id.
QCoro::Task<std::optional<QString>> DatabaseService::getCalendarEventId(qint64 boatId, QString serviceKey)
{
    Database& db = *co_await database();
    co_return ServiceRecordStore::calendarEventId(db, boatId, serviceKey);
}

QCoro::Task<> DatabaseService::saveCalendarEventId(qint64 boatId, QString eventId, QString serviceKey)
{
    triggerBackup();
    const QString now = serviceNow();
    std::function<QCoro::Task<>(Database&)> body = [&](Database& db) -> QCoro::Task<> {
        // eventId and serviceKey are both QString and change places between this method and the
        // store, so a swapped call would still compile.
        ServiceRecordStore::saveCalendarEventId(db, boatId, serviceKey, eventId, now);
        co_return;
    };
    QCoro::Task<> write = atomic(body);
    co_await std::move(write);
}

QCoro::Task<> DatabaseService::clearCalendarEventId(qint64 boatId, QString serviceKey)
{
    std::function<QCoro::Task<>(Database&)> body = [&](Database& db) -> QCoro::Task<> {
        ServiceRecordStore::clearCalendarEventId(db, boatId, serviceKey);
        co_return;
    };
    QCoro::Task<> write = atomic(body);
    co_await std::move(write);
}

} // namespace pelorin
