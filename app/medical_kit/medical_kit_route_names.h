#pragma once

#include "app/ui/route_names.h"
#include <QString>
#include <QVariantMap>
#include <optional>

namespace pelorin::routes {

// What the medical catalogue holds about one item: MedicineInfoArguments.
inline constexpr char kMedicineInfo[] = "medicineInfo";
// The catalogue's antidotes with a boat's counts: BoatPageArguments (its name is not read).
inline constexpr char kAntidotes[] = "antidotes";
// One category of a boat's kit composition: MedicalKitListArguments.
inline constexpr char kMedicines[] = "medicines";
inline constexpr char kMedicalSupplies[] = "medicalSupplies";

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
        return {{QStringLiteral("language"), language},
                {QStringLiteral("boatId"), boatId},
                {QStringLiteral("categoryIndex"), categoryIndex}};
    }
    static MedicalKitListArguments fromMap(const QVariantMap& map)
    {
        return {map.value(QStringLiteral("language")).toString(), map.value(QStringLiteral("boatId")).toLongLong(),
                map.value(QStringLiteral("categoryIndex")).toInt()};
    }
    bool operator==(const MedicalKitListArguments&) const = default;
};

} // namespace pelorin
