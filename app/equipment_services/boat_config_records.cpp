#include "app/equipment_services/boat_config_records.h"

#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/iso_timestamp.h"
#include "app/equipment_services/boat_config_store.h"
#include "app/equipment_services/service_records.h"
#include "app/store/account_database.h"

namespace pelorin {

namespace {

const QStringList kBoatConfigTables{QStringLiteral("boat_config")};

QString boatConfigNow()
{
    return IsoTimestamp(Clock::instance().now()).toIsoString();
}

// Runs apart from the save that started it: a failure only leaves a diagnostic line.
QCoro::Task<> boatConfigResetDefaults(AccountDatabase* records, qint64 boatId)
{
    try {
        QCoro::Task<> reset = ServiceRecords::resetDefaultServiceRecords(*records, boatId);
        co_await std::move(reset);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("⚠️ reset failed: ") + errorText(error));
    }
}

} // namespace

// Every save reads and rewrites the boat's one row.
QString BoatConfigRecords::writeChain(qint64 boatId)
{
    return QStringLiteral("boat_config:") + QString::number(boatId);
}

QCoro::Task<std::optional<Row>> BoatConfigRecords::getBoatConfig(AccountDatabase& records, qint64 boatId)
{
    return records.read([boatId](Database& db) { return BoatConfigStore::read(db, boatId); });
}

QCoro::Task<> BoatConfigRecords::saveBoatConfig(AccountDatabase& records, qint64 boatId, qint64 engineCount,
                                                qint64 generatorCount, EquipmentFlags flags)
{
    QCoro::Task<> write = records.writeInOrder(writeChain(boatId), {kBoatConfigTables, boatId},
                                               BackupPolicy::RequestBackup,
                                               [boatId, engineCount, generatorCount, flags](Database& db) {
        BoatConfigStore::save(db, boatId, engineCount, generatorCount, flags, boatConfigNow());
    });
    co_await std::move(write);
    boatConfigResetDefaults(&records, boatId);
}

QCoro::Task<JsonValue> BoatConfigRecords::getEquipmentIdentities(AccountDatabase& records, qint64 boatId)
{
    return records.read([boatId](Database& db) { return BoatConfigStore::identities(db, boatId); });
}

QCoro::Task<> BoatConfigRecords::saveEquipmentIdentity(AccountDatabase& records, qint64 boatId, QString equipmentKey,
                                                       std::vector<std::pair<QString, QString>> identity)
{
    // Each save reads the whole identities text and writes it back; in the boat's chain none
    // overwrites another's entry or inserts the row a second time.
    return records.writeInOrder(writeChain(boatId), {kBoatConfigTables, boatId}, BackupPolicy::RequestBackup,
                                [boatId, equipmentKey, identity](Database& db) {
        BoatConfigStore::saveIdentity(db, boatId, equipmentKey, identity, boatConfigNow());
    });
}

} // namespace pelorin
