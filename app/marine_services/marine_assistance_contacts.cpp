/*
 * Reads the bundled contacts, passing 24 to the reader along with the asset, then awaits their
 * seeding; records is held by reference and must outlive the task.
 */
#include "app/marine_services/marine_assistance_contacts.h"

#include "app/core/asset_bundle.h"
#include "app/marine_services/marine_service_catalogue_asset.h"

namespace pelorin {

QCoro::Task<> ensureMarineAssistanceContacts(AccountDatabase& records)
{
    MarineServiceCatalogue catalogue;
    catalogue.rows = readMarineServiceCatalogue(
        AssetBundle::instance().load(QStringLiteral("directory/marine_assistance_contacts.json")), 24);
    QCoro::Task<> seeding = seedMarineServiceCatalogue(records, std::move(catalogue));
    co_await std::move(seeding);
}

} // namespace pelorin
