#pragma once

#include "app/core/row.h"
#include "app/vehicles/vehicle_rules.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// What a failed backup after a vehicle change names in its diagnostic line.
inline constexpr QLatin1String kVehicleBackupSubject("Personal vehicle");

// The vehicles as the screens reach them, over the gateway given: always the signed-in
// account's own database, never a shared boat's. Each change is one write; after a vehicle
// change, an entry's deletion and every obligation change the page awaits the verified backup
// (BackupPolicy::AwaitedByPage); saving a service entry asks for no backup.
class VehicleRecords {
public:
    struct Listing {
        std::vector<VehicleOwnerCompany> companies;
        std::vector<PersonalVehicle> vehicles;
    };
    // Prepares the tables, then reads the companies and the vehicles.
    static QCoro::Task<Listing> list(AccountDatabase& records);
    // values: the twelve columns of the vehicle dialog. Gives the vehicle's id.
    static QCoro::Task<qint64> saveVehicle(AccountDatabase& records, std::optional<qint64> id, Row values);
    // Gives the removed vehicle's obligations.
    static QCoro::Task<std::vector<VehicleObligationRecord>> removeVehicle(AccountDatabase& records, qint64 id);

    struct Page {
        std::optional<PersonalVehicle> vehicle; // none when it is gone
        std::vector<VehicleService> services;
        std::vector<VehicleObligationRecord> obligations;
    };
    static QCoro::Task<Page> page(AccountDatabase& records, qint64 vehicleId);
    static QCoro::Task<> saveService(AccountDatabase& records, std::optional<qint64> id, qint64 vehicleId, Row entry);
    static QCoro::Task<> removeService(AccountDatabase& records, qint64 id, qint64 vehicleId);
    // Stamps a new one's created_at with the UTC time now; gives the obligation's id.
    static QCoro::Task<qint64> saveObligation(AccountDatabase& records, std::optional<qint64> id, qint64 vehicleId,
                                              VehicleObligation obligation);
    static QCoro::Task<> removeObligation(AccountDatabase& records, qint64 id, qint64 vehicleId);
};

} // namespace pelorin
