// DatabaseService: boat configuration and equipment identities.

#include "app/store/database_service.h"

#include "app/core/iso_timestamp.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/maintenance/boat_config_store.h"
#include "app/store/database.h"

namespace pelorin {

namespace {

// Runs apart from the save that started it: a failure only leaves a diagnostic line.
QCoro::Task<> boatConfigResetDefaults(DatabaseService* service, qint64 boatId)
{
    try {
        QCoro::Task<> reset = service->resetDefaultServiceRecords(boatId);
        co_await std::move(reset);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("⚠️ reset failed: ") + errorText(error));
    }
}

} // namespace

QCoro::Task<std::optional<Row>> DatabaseService::getBoatConfig(qint64 boatId)
{
    Database& db = *co_await database();
    co_return BoatConfigStore::read(db, boatId);
}

QCoro::Task<> DatabaseService::saveBoatConfig(qint64 boatId, qint64 engineCount, qint64 generatorCount,
                                              EquipmentFlags flags)
{
    triggerBackup();
    // Named lambdas and tasks: GCC 12 mishandles temporaries and captured parameters in an
    // awaited expression.
    std::function<QCoro::Task<>(Database&)> body = [&](Database& db) -> QCoro::Task<> {
        BoatConfigStore::save(db, boatId, engineCount, generatorCount, flags,
                              IsoTimestamp(Clock::instance().now()).toIsoString());
        co_return;
    };
    QCoro::Task<> write = chainedWrite(QStringLiteral("boat_config:") + QString::number(boatId), body);
    co_await std::move(write);
    boatConfigResetDefaults(this, boatId);
}

QCoro::Task<JsonValue> DatabaseService::getEquipmentIdentities(qint64 boatId)
{
    Database& db = *co_await database();
    co_return BoatConfigStore::identities(db, boatId);
}

QCoro::Task<> DatabaseService::saveEquipmentIdentity(qint64 boatId, QString equipmentKey,
                                                     std::vector<std::pair<QString, QString>> identity)
{
    // Each save reads the whole identities text and writes it back; saves of one boat (this and
    // saveBoatConfig) wait for each other, so none overwrites another's entry or inserts the row
    // a second time.
    std::function<QCoro::Task<>(Database&)> body = [&](Database& db) -> QCoro::Task<> {
        BoatConfigStore::saveIdentity(db, boatId, equipmentKey, identity,
                                      IsoTimestamp(Clock::instance().now()).toIsoString());
        co_return;
    };
    QCoro::Task<> write = chainedWrite(QStringLiteral("boat_config:") + QString::number(boatId), body);
    co_await std::move(write);
    triggerBackup();
}

} // namespace pelorin
