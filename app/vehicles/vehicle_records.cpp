#include "app/vehicles/vehicle_records.h"

#include "app/backup/auto_backup_scheduler.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/iso_timestamp.h"
#include "app/store/account_database.h"
#include "app/vehicles/vehicle_store.h"

namespace pelorin {

namespace {

RecordsChanged vehicleChange(std::initializer_list<const char*> tables)
{
    QStringList names;
    for (const char* table : tables)
        names << QLatin1String(table);
    return {names, std::nullopt, nullptr};
}

} // namespace

QCoro::Task<VehicleRecords::Listing> VehicleRecords::list()
{
    return AccountDatabase::instance().read([](Database& db) {
        VehicleStore::prepare(db);
        return Listing{VehicleStore::companies(db), VehicleStore::vehicles(db)};
    });
}

QCoro::Task<qint64> VehicleRecords::saveVehicle(std::optional<qint64> id, Row values)
{
    return AccountDatabase::instance().write(vehicleChange({"personal_vehicles"}), BackupPolicy::NoBackup,
                                             [id, values](Database& db) {
                                                 VehicleStore::prepare(db);
                                                 if (!id)
                                                     return VehicleStore::insertVehicle(db, values);
                                                 VehicleStore::updateVehicle(db, *id, values);
                                                 return *id;
                                             });
}

QCoro::Task<Rows> VehicleRecords::removeVehicle(qint64 id)
{
    return AccountDatabase::instance().write(
        vehicleChange({"personal_vehicles", "personal_vehicle_services", "personal_vehicle_obligations"}),
        BackupPolicy::NoBackup, [id](Database& db) {
            VehicleStore::prepare(db);
            return VehicleStore::removeVehicle(db, id);
        });
}

QCoro::Task<VehicleRecords::Page> VehicleRecords::page(qint64 vehicleId)
{
    return AccountDatabase::instance().read([vehicleId](Database& db) {
        return Page{VehicleStore::vehicle(db, vehicleId), VehicleStore::services(db, vehicleId),
                    VehicleStore::obligations(db, vehicleId)};
    });
}

QCoro::Task<> VehicleRecords::saveService(std::optional<qint64> id, qint64 vehicleId, Row entry)
{
    return AccountDatabase::instance().write(vehicleChange({"personal_vehicle_services"}), BackupPolicy::NoBackup,
                                             [id, vehicleId, entry](Database& db) {
                                                 if (id)
                                                     VehicleStore::updateService(db, *id, vehicleId, entry);
                                                 else
                                                     VehicleStore::insertService(db, vehicleId, entry);
                                             });
}

QCoro::Task<> VehicleRecords::removeService(qint64 id, qint64 vehicleId)
{
    return AccountDatabase::instance().write(vehicleChange({"personal_vehicle_services"}), BackupPolicy::NoBackup,
                                             [id, vehicleId](Database& db) { VehicleStore::removeService(db, id, vehicleId); });
}

QCoro::Task<qint64> VehicleRecords::saveObligation(std::optional<qint64> id, qint64 vehicleId, VehicleObligation obligation)
{
    const QDateTime now = Clock::instance().now();
    const QString createdAt = IsoTimestamp(now.toUTC()).toIsoString();
    const QDate today = now.date();
    return AccountDatabase::instance().write(vehicleChange({"personal_vehicle_obligations"}), BackupPolicy::NoBackup,
                                             [id, vehicleId, obligation, createdAt, today](Database& db) {
                                                 if (!id)
                                                     return VehicleStore::insertObligation(db, vehicleId, obligation,
                                                                                           createdAt, today);
                                                 VehicleStore::updateObligation(db, *id, vehicleId, obligation, today);
                                                 return *id;
                                             });
}

QCoro::Task<> VehicleRecords::removeObligation(qint64 id, qint64 vehicleId)
{
    return AccountDatabase::instance().write(vehicleChange({"personal_vehicle_obligations"}), BackupPolicy::NoBackup,
                                             [id, vehicleId](Database& db) { VehicleStore::removeObligation(db, id, vehicleId); });
}

QCoro::Task<bool> VehicleRecords::backUp()
{
    try {
        QCoro::Task<QString> backup = AutoBackupScheduler::instance().backupAndWait();
        co_await std::move(backup);
        co_return true;
    } catch (const AppError& error) {
        debugLine(QStringLiteral("Personal vehicle backup failed: ") + error.text());
    }
    co_return false;
}

} // namespace pelorin
