#pragma once

#include "app/core/row.h"

#include <QSet>
#include <optional>

namespace pelorin {

class Database;

// The links of boats (owner_company_boats) and vehicles (owner_company_id of personal_vehicles)
// to the owner's companies, over the executor given. A boat and a vehicle each belong to at most
// one company.
class CompanyLinkStore {
public:
    // The ids of the boats linked to the company.
    static QSet<qint64> boatIdsOf(Database& db, qint64 companyId);
    // Every link of every company: boat_id, company_id.
    static Rows allBoatLinks(Database& db);
    // boat_id, company_id and the company's name of every link whose company still exists.
    static Rows boatLinksWithNames(Database& db);
    // The company the boat belongs to, or none.
    static std::optional<qint64> companyOfBoat(Database& db, qint64 boatId);
    // Links the boat unless it already has a link of its own; true when a row was added.
    static bool linkBoat(Database& db, qint64 boatId, qint64 companyId);
    // The boat set-up's choice: the boat then belongs to that company, or to none.
    static void setBoatCompany(Database& db, qint64 boatId, std::optional<qint64> companyId);
    // Removes the boat's link to this company; gives the rows removed.
    static int unlinkBoat(Database& db, qint64 boatId, qint64 companyId);

    // The vehicles of the company, newest first; none while personal_vehicles or its ownership
    // column is missing. Creates and alters nothing.
    static Rows vehiclesOf(Database& db, qint64 companyId);
    // Every vehicle, newest first.
    static Rows allVehicles(Database& db);
    // Gives the rows changed.
    static int setVehicleCompany(Database& db, qint64 vehicleId, qint64 companyId);
    // Makes the vehicle personal only while it still belongs to this company; gives the rows changed.
    static int clearVehicleCompany(Database& db, qint64 vehicleId, qint64 companyId);
};

} // namespace pelorin
