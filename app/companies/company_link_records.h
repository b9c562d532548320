#pragma once

#include "app/boats/boat.h"
#include "app/core/row.h"
#include "app/vehicles/vehicle_record.h"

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
    std::vector<PersonalVehicle> vehicles; // newest first
};

// One boat's link to a company.
struct CompanyBoatLink {
    qint64 boatId = 0;
    qint64 companyId = 0;
};

// What the link choice offers: every boat by name and every boat's link.
struct CompanyBoatChoice {
    std::vector<Boat> boats;
    std::vector<CompanyBoatLink> links; // of every company
};

class AccountDatabase;

// What a failed backup after a link change names in its diagnostic line.
inline constexpr QLatin1String kCompanyLinkBackupSubject("Company link");

// The links of boats and vehicles to one company, over the gateway given: always the signed-in
// account's own database. Each change is one write whose verified backup the screen then awaits
// (BackupPolicy::AwaitedByPage).
class CompanyLinkRecords {
public:
    // Creates no vehicle table and adds no column.
    static QCoro::Task<CompanyLinks> load(AccountDatabase& records, qint64 companyId);
    static QCoro::Task<CompanyBoatChoice> boatChoice(AccountDatabase& records);
    // True when a row was added (false: the boat had a link already).
    static QCoro::Task<bool> linkBoat(AccountDatabase& records, qint64 boatId, qint64 companyId);
    static QCoro::Task<> unlinkBoat(AccountDatabase& records, qint64 boatId, qint64 companyId);
    // Prepares the vehicle tables and the ownership column; every vehicle, newest first.
    static QCoro::Task<std::vector<PersonalVehicle>> vehicleChoice(AccountDatabase& records);
    static QCoro::Task<> linkVehicle(AccountDatabase& records, qint64 vehicleId, qint64 companyId);
    static QCoro::Task<> unlinkVehicle(AccountDatabase& records, qint64 vehicleId, qint64 companyId);

    // Connects the boat set-up's reach into the companies (BoatCompanyPort); once at start.
    static void connectBoatSetup();

    // Make and model, else the stored type, then the registration, joined by " · ".
    static QString vehicleLabel(const PersonalVehicle& vehicle);
};

} // namespace pelorin
