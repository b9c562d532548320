/*
 * Turns the bundled JSON of Greek ports into a catalogue and has seedMarineServiceCatalogue()
 * write it to the database.
 */
#include "app/marine_services/greek_ports_catalog.h"

#include "app/core/asset_bundle.h"
#include "app/marine_services/marine_service_catalogue_asset.h"

namespace pelorin {

// The database must outlive the returned task, which keeps only a reference to it.
QCoro::Task<> ensureGreekPortsCatalog(AccountDatabase& records)
{
    MarineServiceCatalogue catalogue;
    catalogue.rows = readMarineServiceCatalogue(
        AssetBundle::instance().load(QStringLiteral("directory/greek_ports_catalog.json")), 8);
    // Columns set in code for the rows that get inserted.
    catalogue.added = Row{{QStringLiteral("source_type"), QStringLiteral("official")},
                          {QStringLiteral("is_verified"), 1},
                          {QStringLiteral("is_active"), 1}};
    QCoro::Task<> seeding = seedMarineServiceCatalogue(records, std::move(catalogue));
    co_await std::move(seeding);
}

} // namespace pelorin
