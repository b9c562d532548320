/*
 * Turns the vehicle screens' reads and changes into asynchronous tasks on an account database.
 * Each method hands the database a lambda that calls VehicleStore, and the read results become
 * typed records inside that lambda. A write also names the tables it changes and a backup policy,
 * so a lambda that starts touching another table needs that table added to its list. Nothing is
 * kept between calls, and the task is returned without being awaited here.
 */
#include "app/vehicles/vehicle_records.h"

#include "app/core/clock.h"
#include "app/core/iso_timestamp.h"
#include "app/store/account_database.h"
#include "app/vehicles/vehicle_store.h"

namespace pelorin {

namespace {

// Copies the table names into QStrings, so the result does not depend on the lifetime of the
// initializer list.
RecordsChanged vehicleChange(std::initializer_list<const char*> tables)
{
    QStringList names;
    for (const char* table : tables)
        names << QLatin1String(table);
    return {names, std::nullopt, nullptr};
}

} // namespace

QCoro::Task<VehicleRecords::Listing> VehicleRecords::list(AccountDatabase& records)
{
    return records.read([](Database& db) {
        return Listing{VehicleOwnerCompany::fromRows(VehicleStore::companies(db)),
                       PersonalVehicle::fromRows(VehicleStore::vehicles(db))};
    });
}

QCoro::Task<qint64> VehicleRecords::saveVehicle(AccountDatabase& records, std::optional<qint64> id, Row values)
{
    // Without an id the row is inserted and the store's new id is the result; with one, that row
    // is updated and the same id comes back. The lambda captures by value because it may run after
    // this function has returned.
    return records.write(vehicleChange({"personal_vehicles"}), BackupPolicy::AwaitedByPage, [id, values](Database& db) {
        if (!id)
            return VehicleStore::insertVehicle(db, values);
        VehicleStore::updateVehicle(db, *id, values);
        return *id;
    });
}

QCoro::Task<std::vector<VehicleObligationRecord>> VehicleRecords::removeVehicle(AccountDatabase& records, qint64 id)
{
    // The obligations come out of the same write that removes the vehicle, so the caller gets them
    // from this result and needs no earlier read.
    return records.write(
        vehicleChange({"personal_vehicles", "personal_vehicle_services", "personal_vehicle_obligations"}),
        BackupPolicy::AwaitedByPage,
        [id](Database& db) { return VehicleObligationRecord::fromRows(VehicleStore::removeVehicle(db, id)); });
}

QCoro::Task<VehicleRecords::Page> VehicleRecords::page(AccountDatabase& records, qint64 vehicleId)
{
    return records.read([vehicleId](Database& db) {
        const std::optional<Row> vehicle = VehicleStore::vehicle(db, vehicleId);
        // An id with no row gives an empty vehicle, yet the other two queries still run; callers
        // test the vehicle first.
        return Page{vehicle ? std::optional<PersonalVehicle>(PersonalVehicle::fromRow(*vehicle)) : std::nullopt,
                    VehicleService::fromRows(VehicleStore::services(db, vehicleId)),
                    VehicleObligationRecord::fromRows(VehicleStore::obligations(db, vehicleId))};
    });
}

QCoro::Task<> VehicleRecords::saveService(AccountDatabase& records, std::optional<qint64> id, qint64 vehicleId,
                                          Row entry)
{
    return records.write(vehicleChange({"personal_vehicle_services"}), BackupPolicy::NoBackup,
                         [id, vehicleId, entry](Database& db) {
        if (id)
            VehicleStore::updateService(db, *id, vehicleId, entry);
        else
            VehicleStore::insertService(db, vehicleId, entry);
    });
}

QCoro::Task<> VehicleRecords::removeService(AccountDatabase& records, qint64 id, qint64 vehicleId)
{
    return records.write(vehicleChange({"personal_vehicle_services"}), BackupPolicy::AwaitedByPage,
                         [id, vehicleId](Database& db) { VehicleStore::removeService(db, id, vehicleId); });
}

QCoro::Task<qint64> VehicleRecords::saveObligation(AccountDatabase& records, std::optional<qint64> id, qint64 vehicleId,
                                                   VehicleObligation obligation)
{
    // One clock reading feeds both values, so they describe the same instant. createdAt is
    // converted to UTC, while today keeps the date of the clock's own zone: 00:30 on 5 March at
    // UTC+2 gives a stamp on 4 March, 22:30, and a today of 5 March.
    const QDateTime now = Clock::instance().now();
    const QString createdAt = IsoTimestamp(now.toUTC()).toIsoString();
    const QDate today = now.date();
    return records.write(vehicleChange({"personal_vehicle_obligations"}), BackupPolicy::AwaitedByPage,
                         [id, vehicleId, obligation, createdAt, today](Database& db) {
        if (!id)
            return VehicleStore::insertObligation(db, vehicleId, obligation, createdAt, today);
        // createdAt is not passed on here; the stamp serves inserts alone.
        VehicleStore::updateObligation(db, *id, vehicleId, obligation, today);
        return *id;
    });
}

QCoro::Task<> VehicleRecords::removeObligation(AccountDatabase& records, qint64 id, qint64 vehicleId)
{
    return records.write(vehicleChange({"personal_vehicle_obligations"}), BackupPolicy::AwaitedByPage,
                         [id, vehicleId](Database& db) { VehicleStore::removeObligation(db, id, vehicleId); });
}

} // namespace pelorin
