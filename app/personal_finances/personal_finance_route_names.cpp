/*
 * Packs the screen's start option into a map and reads it back; both directions must use the same
 * key.
 */
#include "app/personal_finances/personal_finance_route_names.h"

namespace pelorin {

QVariantMap PersonalFinancesArguments::toMap() const
{
    return {{QStringLiteral("openAddOnStart"), openAddOnStart}};
}

PersonalFinancesArguments PersonalFinancesArguments::fromMap(const QVariantMap& map)
{
    // A missing key gives an invalid QVariant, which toBool reads as false.
    return {map.value(QStringLiteral("openAddOnStart")).toBool()};
}

} // namespace pelorin
