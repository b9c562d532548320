#pragma once

#include "app/core/row.h"
#include "app/vehicles/vehicle_rules.h"

#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The vehicles as the screens reach them: always the signed-in account's own database, never a
// shared boat's. Each change is one write that asks for no automatic backup; after a vehicle
// change, an entry's deletion and every obligation change the screen waits for backUp.
class VehicleRecords {
public:
    struct Listing {
        Rows companies;
        Rows vehicles;
    };
    // Prepares the tables, then reads the companies and the vehicles.
    static QCoro::Task<Listing> list();
    // values: the twelve columns of the vehicle dialog. Gives the vehicle's id.
    static QCoro::Task<qint64> saveVehicle(std::optional<qint64> id, Row values);
    // Gives the removed vehicle's obligations.
    static QCoro::Task<Rows> removeVehicle(qint64 id);

    struct Page {
        std::optional<Row> vehicle; // none when it is gone
        Rows services;
        Rows obligations;
    };
    static QCoro::Task<Page> page(qint64 vehicleId);
    static QCoro::Task<> saveService(std::optional<qint64> id, qint64 vehicleId, Row entry);
    static QCoro::Task<> removeService(qint64 id, qint64 vehicleId);
    // Stamps a new one's created_at with the UTC time now; gives the obligation's id.
    static QCoro::Task<qint64> saveObligation(std::optional<qint64> id, qint64 vehicleId, VehicleObligation obligation);
    static QCoro::Task<> removeObligation(qint64 id, qint64 vehicleId);

    // Waits for the verified drive backup. False when it failed: the failure is written as a
    // diagnostic line and the change stays.
    static QCoro::Task<bool> backUp();
};

} // namespace pelorin
