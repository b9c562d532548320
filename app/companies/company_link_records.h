#pragma once

#include "app/boats/boat.h"
#include "app/core/row.h"

#include <QString>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// A boat linked to a company, as the links screen lists it.
struct CompanyLinkedBoat {
    qint64 id = 0;
    QString name;
};

// What the links screen shows of one company.
struct CompanyLinks {
    std::vector<CompanyLinkedBoat> boats; // by name; links of boats that no longer exist left out
    Rows vehicles;                        // newest first
};

// What the link choice offers: every boat by name and every boat's link.
struct CompanyBoatChoice {
    std::vector<Boat> boats;
    Rows links; // boat_id, company_id of every company
};

// The links of boats and vehicles to one company, always in the signed-in account's own
// database. The changes ask for no automatic backup; the screen waits for the verified one.
class CompanyLinkRecords {
public:
    // Creates no vehicle table and adds no column.
    static QCoro::Task<CompanyLinks> load(qint64 companyId);
    static QCoro::Task<CompanyBoatChoice> boatChoice();
    // True when a row was added (false: the boat had a link already).
    static QCoro::Task<bool> linkBoat(qint64 boatId, qint64 companyId);
    static QCoro::Task<> unlinkBoat(qint64 boatId, qint64 companyId);
    // Prepares the vehicle tables and the ownership column; every vehicle, newest first.
    static QCoro::Task<Rows> vehicleChoice();
    static QCoro::Task<> linkVehicle(qint64 vehicleId, qint64 companyId);
    static QCoro::Task<> unlinkVehicle(qint64 vehicleId, qint64 companyId);
    // Waits for the verified drive backup. False when it failed: the failure is written as a
    // diagnostic line and the change stays.
    static QCoro::Task<bool> backUp();

    // Make and model, else the stored type, then the registration, joined by " · ".
    static QString vehicleLabel(const Row& vehicle);
};

} // namespace pelorin
