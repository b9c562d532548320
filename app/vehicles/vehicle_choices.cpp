/*
 * Holds the fixed option lists of the vehicle screens and turns stored keys into display names or
 * related facts. Each list is a function-local static, built on first use and returned by
 * reference, so callers may keep pointers into it for the rest of the run. Records keep the key,
 * so rewording a name changes no record, while changing a key leaves older records without a
 * match. List order matters, since a combo box filled from a list shows it in that order.
 */
#include "app/vehicles/vehicle_choices.h"

#include "app/core/texts.h"

namespace pelorin {

const std::vector<VehicleChoice>& vehicleTypes()
{
    // These keys are repeated in vehicleUnitForType and iconForVehicle, so a renamed or added type
    // must be considered there too.
    static const std::vector<VehicleChoice> types{
        {"Car", "Αυτοκίνητο", "Car"},
        {"Motorcycle", "Μοτοσικλέτα", "Motorcycle"},
        {"Truck", "Φορτηγό", "Truck"},
        {"Bus", "Λεωφορείο", "Bus"},
        {"ATV", "Γουρούνα / ATV", "ATV"},
        {"Jet Ski / PWC", "Jet Ski / PWC", "Jet Ski / PWC"},
        {"Sea Scooter", "Sea Scooter", "Sea Scooter"},
        {"Tractor", "Τρακτέρ", "Tractor"},
        {"Forklift", "Κλαρκ", "Forklift"},
        {"Excavator", "Εκσκαφέας", "Excavator"},
        {"Other", "Άλλο", "Other"},
    };
    return types;
}

QString vehicleUnitForType(const QString& type)
{
    // Types not listed here fall back to km, so Car, Other and an unknown or empty type all start
    // in kilometres. The comparison is case-sensitive.
    static const QStringList hours{QStringLiteral("Jet Ski / PWC"), QStringLiteral("Sea Scooter"),
                                   QStringLiteral("Tractor"), QStringLiteral("Forklift"), QStringLiteral("Excavator")};
    return hours.contains(type) ? QStringLiteral("h") : QStringLiteral("km");
}

QString vehicleTypeName(const QString& type, const QString& customType, const QString& language)
{
    // "Other" returns the custom text even if it is empty; no fallback name is put in its place.
    if (type == QLatin1String("Other"))
        return customType;
    return vehicleChoiceName(vehicleTypes(), type, language);
}

const std::vector<VehicleChoice>& vehicleFuels()
{
    static const std::vector<VehicleChoice> fuels{
        {"unknown", "Δεν έχει οριστεί", "Not specified"},
        {"petrol", "Βενζίνη", "Petrol"},
        {"diesel", "Πετρέλαιο", "Diesel"},
        {"electric", "Ηλεκτρικό", "Electric"},
        {"hybrid", "Υβριδικό", "Hybrid"},
        {"lpg", "Υγραέριο (LPG)", "LPG"},
        {"cng", "Φυσικό αέριο (CNG)", "CNG"},
        {"other", "Άλλο", "Other"},
        {"none", "Χωρίς καύσιμο", "No fuel"},
    };
    return fuels;
}

const std::vector<VehicleChoice>& serviceFuels()
{
    // A key added to vehicleFuels needs its twin here, or it would find no match in this list.
    static const std::vector<VehicleChoice> fuels{
        {"unknown", "Επιλογή", "Select"},
        {"petrol", "Βενζίνη", "Petrol"},
        {"diesel", "Πετρέλαιο", "Diesel"},
        {"electric", "Ηλεκτρικό", "Electric"},
        {"hybrid", "Υβριδικό", "Hybrid"},
        {"lpg", "LPG", "LPG"},
        {"cng", "CNG", "CNG"},
        {"other", "Άλλο", "Other"},
        {"none", "Χωρίς καύσιμο", "No fuel"},
    };
    return fuels;
}

const std::vector<VehicleChoice>& serviceCategories()
{
    static const std::vector<VehicleChoice> categories{
        {"service", "Τακτικό service", "Regular service"},
        {"repair", "Επισκευή / βλάβη", "Repair / breakdown"},
        {"fuel", "Καύσιμα / ανεφοδιασμός", "Fuel / refueling"},
        {"insurance", "Ασφάλεια / τέλη / ΚΤΕΟ", "Insurance / fees / inspection"},
        {"parts", "Ανταλλακτικά / εξοπλισμός", "Parts / equipment"},
        {"other", "Λοιπά έξοδα", "Other expenses"},
    };
    return categories;
}

bool serviceCategoryHasWork(const QString& category)
{
    // The keys fuel, insurance, parts and other give false, and so does an unknown key.
    return category == QLatin1String("service") || category == QLatin1String("repair");
}

const std::vector<VehicleInterval>& serviceIntervals()
{
    static const std::vector<VehicleInterval> intervals{
        {0, "Χωρίς χρονικό όριο", "No time limit"},
        {3, "3 μήνες", "3 months"},
        {6, "6 μήνες", "6 months"},
        {12, "12 μήνες (1 έτος)", "12 months (1 year)"},
        {24, "24 μήνες (2 έτη)", "24 months (2 years)"},
    };
    return intervals;
}

const std::vector<VehicleChoice>& paymentStatuses()
{
    static const std::vector<VehicleChoice> statuses{
        {"unpaid", "Εκκρεμεί πληρωμή", "Unpaid"},
        {"paid", "Εξοφλήθηκε", "Paid"},
    };
    return statuses;
}

const std::vector<VehicleChoice>& obligationKinds()
{
    static const std::vector<VehicleChoice> kinds{
        {"insurance", "Ασφάλεια", "Insurance"},
        {"inspection", "ΚΤΕΟ", "Inspection"},
        {"road_tax", "Τέλη κυκλοφορίας", "Road tax"},
    };
    return kinds;
}

QString obligationName(const QString& kind, const QString& language)
{
    for (const VehicleChoice& choice : obligationKinds()) {
        if (kind == QLatin1String(choice.key))
            return pickText(language, choice.greek, choice.english);
    }
    // An unknown or empty kind ends here: "parking" is shown as Road tax, not as its raw key,
    // unlike in vehicleChoiceName.
    return pickText(language, "Τέλη κυκλοφορίας", "Road tax");
}

QString vehicleChoiceName(const std::vector<VehicleChoice>& choices, const QString& key, const QString& language)
{
    // The first match wins. With vehicleFuels and English, "lpg" gives "LPG", while an unlisted
    // "steam" comes back as "steam".
    for (const VehicleChoice& choice : choices) {
        if (key == QLatin1String(choice.key))
            return pickText(language, choice.greek, choice.english);
    }
    return key;
}

} // namespace pelorin
