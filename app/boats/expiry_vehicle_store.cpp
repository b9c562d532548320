/*
 * Reads two vehicle tables whole and unfiltered, leaving selection, matching and date checks to
 * the planner.
 */
#include "app/boats/expiry_vehicle_store.h"

#include "app/store/database.h"

namespace pelorin {

ExpiryVehicleStore::Tables ExpiryVehicleStore::read(Database& db)
{
    return {db.query(QStringLiteral("SELECT * FROM personal_vehicles")),
            db.query(QStringLiteral("SELECT * FROM personal_vehicle_obligations"))};
}

} // namespace pelorin
