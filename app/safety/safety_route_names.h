#pragma once

#include "app/ui/route_names.h"

#include <QString>
#include <QVariantMap>
#include <optional>

namespace pelorin::routes {

// A boat's muster list: BoatPageArguments (its language is not read).
inline constexpr char kMusterList[] = "musterList";
// What the medical catalogue holds about one item: MedicineInfoArguments.
inline constexpr char kMedicineInfo[] = "medicineInfo";
// The catalogue's antidotes with a boat's counts: BoatPageArguments (its name is not read).
inline constexpr char kAntidotes[] = "antidotes";
// The VHF channel guide; no arguments.
inline constexpr char kVhfChannels[] = "vhfChannels";
// The collision regulations index; no arguments.
inline constexpr char kColregs[] = "colregs";
// One category of a boat's kit composition: MedicalKitListArguments.
inline constexpr char kMedicines[] = "medicines";
inline constexpr char kMedicalSupplies[] = "medicalSupplies";
// One boat's emergency hub: BoatSosArguments.
inline constexpr char kBoatSos[] = "boatSos";

} // namespace pelorin::routes

namespace pelorin {

// name: what the app bar shows after the code.
struct MedicineInfoArguments {
    QString language;
    QString code;
    QString name;

    QVariantMap toMap() const
    {
        return {{QStringLiteral("language"), language}, {QStringLiteral("code"), code}, {QStringLiteral("name"), name}};
    }
    static MedicineInfoArguments fromMap(const QVariantMap& map)
    {
        return {map.value(QStringLiteral("language")).toString(), map.value(QStringLiteral("code")).toString(),
                map.value(QStringLiteral("name")).toString()};
    }
    bool operator==(const MedicineInfoArguments&) const = default;
};

// categoryIndex: the category's place in the medicines or the supplies composition.
struct MedicalKitListArguments {
    QString language;
    qint64 boatId = 0;
    int categoryIndex = 0;

    QVariantMap toMap() const
    {
        return {{QStringLiteral("language"), language}, {QStringLiteral("boatId"), boatId},
                {QStringLiteral("categoryIndex"), categoryIndex}};
    }
    static MedicalKitListArguments fromMap(const QVariantMap& map)
    {
        return {map.value(QStringLiteral("language")).toString(), map.value(QStringLiteral("boatId")).toLongLong(),
                map.value(QStringLiteral("categoryIndex")).toInt()};
    }
    bool operator==(const MedicalKitListArguments&) const = default;
};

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
        BoatSosArguments arguments{map.value(QStringLiteral("boatId")).toLongLong(), map.value(QStringLiteral("boatName")).toString(), {}};
        if (map.contains(QStringLiteral("networkBoatId")))
            arguments.networkBoatId = map.value(QStringLiteral("networkBoatId")).toString();
        return arguments;
    }
    bool operator==(const BoatSosArguments&) const = default;
};

} // namespace pelorin
