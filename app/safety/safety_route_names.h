#pragma once

#include "app/ui/route_names.h"

#include <QString>
#include <QVariantMap>
#include <optional>

namespace pelorin::routes {

// A boat's muster list: BoatPageArguments (its language is not read).
inline constexpr char kMusterList[] = "musterList";
// One boat's emergency hub: BoatSosArguments.
inline constexpr char kBoatSos[] = "boatSos";

} // namespace pelorin::routes

namespace pelorin {

// networkBoatId: the vessel's id in the assistance network when the opener knows it (a shared
// boat's workspace id); absent, the hub looks it up from the boat's uuid.
struct BoatSosArguments {
    qint64 boatId = 0;
    QString boatName;
    std::optional<QString> networkBoatId;

    QVariantMap toMap() const
    {
        QVariantMap map{{QStringLiteral("boatId"), boatId}, {QStringLiteral("boatName"), boatName}};
        if (networkBoatId)
            map.insert(QStringLiteral("networkBoatId"), *networkBoatId);
        return map;
    }
    static BoatSosArguments fromMap(const QVariantMap& map)
    {
        BoatSosArguments arguments{
            map.value(QStringLiteral("boatId")).toLongLong(), map.value(QStringLiteral("boatName")).toString(), {}};
        if (map.contains(QStringLiteral("networkBoatId")))
            arguments.networkBoatId = map.value(QStringLiteral("networkBoatId")).toString();
        return arguments;
    }
    bool operator==(const BoatSosArguments&) const = default;
};

} // namespace pelorin
