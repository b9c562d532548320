#pragma once

#include <optional>

#include "app/core/row.h"
#include "app/vehicles/vehicle_rules.h"

#include <QDate>

namespace pelorin {

class Database;

// The owner's road vehicles, their service entries and their obligations over the executor
// given. Writes of entries and obligations are keyed by their own id and their vehicle's id.
class VehicleStore {
public:
    // Every company, case-insensitively by name.
    static Rows companies(Database& db);
    // Every vehicle, newest first.
    static Rows vehicles(Database& db);
    // The vehicles that belong to a company, and each one's services and obligations, in table
    // order (the company figures sort them).
    static Rows companyVehicles(Database& db);
    static Rows servicesInTableOrder(Database& db, qint64 vehicleId);
    static Rows obligationsInTableOrder(Database& db, qint64 vehicleId);
    // The vehicle of that id, or none when it is gone.
    static std::optional<Row> vehicle(Database& db, qint64 id);
    // values: the twelve columns the vehicle dialog gives. Gives the new id.
    static qint64 insertVehicle(Database& db, const Row& values);
    static void updateVehicle(Database& db, qint64 id, const Row& values);
    // Removes the vehicle with its entries and obligations; gives the obligations removed, whose
    // calendar events the caller still has to delete.
    static Rows removeVehicle(Database& db, qint64 id);

    // The vehicle's entries, latest service date first, then the newest row.
    static Rows services(Database& db, qint64 vehicleId);
    static qint64 insertService(Database& db, qint64 vehicleId, const Row& entry);
    static void updateService(Database& db, qint64 id, qint64 vehicleId, const Row& entry);
    static void removeService(Database& db, qint64 id, qint64 vehicleId);

    // The vehicle's obligations, latest due date first, then the newest row.
    static Rows obligations(Database& db, qint64 vehicleId);
    // paid_date: today for a paid one, else none. createdAt: UTC ISO-8601 with "Z".
    static qint64 insertObligation(Database& db, qint64 vehicleId, const VehicleObligation& obligation,
                                   const QString& createdAt, QDate today);
    // An obligation already paid keeps its paid date, a newly paid one gets today and an unpaid
    // one none; vehicle_id and created_at stay.
    static void updateObligation(Database& db, qint64 id, qint64 vehicleId, const VehicleObligation& obligation,
                                 QDate today);
    static void removeObligation(Database& db, qint64 id, qint64 vehicleId);
};

} // namespace pelorin
