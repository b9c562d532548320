#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace pelorin {

// The vocabularies of the vehicle records: stored keys with their Greek and English names.
struct VehicleChoice {
    const char* key;
    const char* greek;
    const char* english;
};

// The eleven vehicle types in the order the dialog lists them; the key is the English name.
const std::vector<VehicleChoice>& vehicleTypes();
// The unit a new vehicle of this type starts with: "h" for the machines counted in hours.
QString vehicleUnitForType(const QString& type);
// The type's name on a card: the custom type for "Other", the Greek name in Greek for a known
// key, the key in English, and any other stored text as it stands.
QString vehicleTypeName(const QString& type, const QString& customType, const QString& language);

// Fuel of the vehicle itself ("unknown" first).
const std::vector<VehicleChoice>& vehicleFuels();
// Fuel of a refuelling entry: the same keys, worded for the entry dialog.
const std::vector<VehicleChoice>& serviceFuels();
// Entry categories, "service" first.
const std::vector<VehicleChoice>& serviceCategories();
// The categories that carry labour, parts and the next-service fields.
bool serviceCategoryHasWork(const QString& category);

struct VehicleInterval {
    int months;
    const char* greek;
    const char* english;
};
const std::vector<VehicleInterval>& serviceIntervals();

const std::vector<VehicleChoice>& paymentStatuses();

// insurance, inspection and road_tax; any other kind is named like road_tax.
const std::vector<VehicleChoice>& obligationKinds();
QString obligationName(const QString& kind, const QString& language);

// Greek for "el", English for any other code; the entry's name, or the key itself when none.
QString vehicleChoiceName(const std::vector<VehicleChoice>& choices, const QString& key, const QString& language);

} // namespace pelorin
