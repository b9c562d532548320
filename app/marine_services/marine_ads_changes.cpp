/*
 * Holds the one MarineAdsChanges object, created on first use.
 */
#include "app/marine_services/marine_ads_changes.h"

namespace pelorin {

MarineAdsChanges& MarineAdsChanges::instance()
{
    static MarineAdsChanges changes;
    return changes;
}

} // namespace pelorin
