/*
 * Loads the bundled ports JSON into a catalogue and leaves the database work to
 * seedMarineServiceCatalogue().
 */
#include "app/marine_services/greece_cyprus_ports.h"

#include "app/core/asset_bundle.h"
#include "app/marine_services/marine_service_catalogue_asset.h"

namespace pelorin {

// The database is held by reference across the co_await, so it must outlive the returned task.
QCoro::Task<> ensureGreeceCyprusPorts(AccountDatabase& records)
{
    MarineServiceCatalogue catalogue;
    catalogue.rows = readMarineServiceCatalogue(
        AssetBundle::instance().load(QStringLiteral("directory/greece_cyprus_ports.json")), 51);
    catalogue.added = Row{{QStringLiteral("is_active"), 1}};
    catalogue.fillsDescription = true;
    QCoro::Task<> seeding = seedMarineServiceCatalogue(records, std::move(catalogue));
    co_await std::move(seeding);
}

} // namespace pelorin
