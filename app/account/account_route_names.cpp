/*
 * Carries the settings page's arguments to and from a map under one key; a missing key reads as
 * false.
 */
#include "app/account/account_route_names.h"

namespace pelorin {

QVariantMap AccountSettingsArguments::toMap() const
{
    return {{QStringLiteral("insideSharedBoat"), insideSharedBoat}};
}

AccountSettingsArguments AccountSettingsArguments::fromMap(const QVariantMap& map)
{
    return {map.value(QStringLiteral("insideSharedBoat")).toBool()};
}

} // namespace pelorin
