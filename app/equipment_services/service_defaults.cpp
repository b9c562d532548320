/*
 * Builds the list of default services for a boat from its equipment. BoatEquipment::fromConfigRow
 * turns the stored configuration into counts, flags and per-unit questions, and
 * ServiceDefaults::forBoatConfig bounds the counts and calls one helper per kind of equipment. The
 * helpers append to one shared list, so the order of the calls is the order of the rows. Nothing
 * is stored here. Service keys are put together from fixed text and unit keys, so changing either
 * gives a service a different key.
 */
#include "app/equipment_services/service_defaults.h"

#include "app/equipment_services/equipment_identities.h"
#include "app/equipment_services/equipment_keys.h"

#include <algorithm>

namespace pelorin {

namespace {

using ServiceFlag = EquipmentFlags::Flag;

// Gathers the rows in the order they are added, each with the same seven columns. It does not look
// for repeated service keys; the helpers have to keep them distinct.
class ServiceRowList {
public:
    void add(const QString& key, const char* category, const SqlValue& engineKey, const QString& nameEl,
             const QString& nameEn, const SqlValue& hours, const SqlValue& months)
    {
        // Columns without a value are still written, as null, so a reader finds every column in
        // every row.
        m_rows.push_back(Row{
            {QStringLiteral("service_key"), key},
            {QStringLiteral("category"), category},
            {QStringLiteral("engine_key"), engineKey},
            {QStringLiteral("name_el"), nameEl},
            {QStringLiteral("name_en"), nameEn},
            {QStringLiteral("interval_hours"), hours},
            {QStringLiteral("interval_months"), months},
        });
    }

    // Moves the rows out and leaves the list used up, so it is called once, after the last add.
    Rows take() { return std::move(m_rows); }

private:
    Rows m_rows;
};

// Passed for a service that belongs to no unit or lacks an hours or months interval.
const SqlValue serviceNone;

// Adds six services for one main engine, each tied to it through engine_key. A service key is the
// prefix followed by the unit's key, so the same item on two engines stays two services.
void serviceEngine(ServiceRowList& out, const EngineUnit& unit)
{
    struct Item {
        const char* prefix;
        const char* el;
        const char* en;
        // An SqlValue and not an int, because the general yearly service has no hours interval.
        SqlValue hours;
        int months;
    };
    // The names end in a blank because the unit's name is joined straight on. The oil row, for
    // example, carries both 200 hours and 12 months, the yearly one only 12 months.
    const Item items[] = {
        {"engine_general_yearly_", "Γενικό Service ", "General Service ", serviceNone, 12},
        {"engine_oil_", "Λάδια ", "Engine Oil ", 200, 12},
        {"engine_oil_filter_", "Φίλτρα Λαδιού ", "Oil Filter ", 200, 12},
        {"engine_fuel_filter_", "Φίλτρα Καυσίμου ", "Fuel Filter ", 400, 24},
        {"engine_air_filter_", "Φίλτρα Αέρα ", "Air Filter ", 400, 24},
        {"engine_impeller_", "Impeller ", "Impeller ", 500, 24},
    };
    // Key parts are plain ASCII and may go through fromLatin1. The names hold Greek letters and
    // need fromUtf8, or they would come out garbled.
    for (const Item& item : items)
        out.add(QString::fromLatin1(item.prefix) + unit.key, "engine", unit.key,
                QString::fromUtf8(item.el) + unit.nameEl, QString::fromUtf8(item.en) + unit.nameEn, item.hours,
                item.months);
}

// Generator items differ in their hours only; the 12 months are the same for all and stand in the
// call below. For the first generator the English oil row reads "Oil Generator 1".
void serviceGenerator(ServiceRowList& out, const QString& key, const QString& nameEl, const QString& nameEn)
{
    struct Item {
        const char* prefix;
        const char* el;
        const char* en;
        int hours;
    };
    const Item items[] = {
        {"gen_oil_", "Λάδια ", "Oil ", 100},
        {"gen_fuel_filter_", "Φίλτρα Καυσίμου ", "Fuel Filter ", 200},
        {"gen_air_filter_", "Φίλτρα Αέρα ", "Air Filter ", 200},
    };
    for (const Item& item : items)
        out.add(QString::fromLatin1(item.prefix) + key, "generator", key, QString::fromUtf8(item.el) + nameEl,
                QString::fromUtf8(item.en) + nameEn, item.hours, 12);
}

// One row of a table whose services go by months alone: every helper that uses it writes a null
// hours interval. As months is a plain int, a service without any interval does not fit here and
// is added directly.
struct ServiceFixedItem {
    const char* keyPart; // appended to the unit key, or the whole key of a fixed service
    const char* el;
    const char* en;
    int months;
};

// Used for main engines, generators and outboards alike. The service key grows from the starter's
// key, while engine_key holds the unit itself. The names do not mention the unit, so two engines
// both get a "Starter Check" that only the keys tell apart.
void serviceStarter(ServiceRowList& out, const QString& unitKey)
{
    const ServiceFixedItem items[] = {
        {"_check", "Έλεγχος Μίζας", "Starter Check", 12},
        {"_brushes", "Ψήκτρες Μίζας", "Starter Brushes", 24},
        {"_connections", "Καθαρισμός Επαφών", "Contact Cleaning", 12},
        {"_technical", "Αναλυτικός έλεγχος από τεχνικό", "Detailed Technical Inspection", 36},
    };
    for (const ServiceFixedItem& item : items)
        out.add(EquipmentKeys::starterKey(unitKey) + QString::fromLatin1(item.keyPart), "starter", unitKey,
                QString::fromUtf8(item.el), QString::fromUtf8(item.en), serviceNone, item.months);
}

// Follows the same pattern as the starter. Both tables contain "_check" and "_technical", so these
// services stay distinct only as long as starterKey and alternatorKey give different results for
// one unit.
void serviceAlternator(ServiceRowList& out, const QString& unitKey)
{
    const ServiceFixedItem items[] = {
        {"_belt", "Ιμάντας Δυναμό", "Alternator Belt", 12},
        {"_check", "Έλεγχος Δυναμό", "Alternator Check", 12},
        {"_bearings", "Έλεγχος Ρουλεμάν", "Bearing Check", 24},
        {"_technical", "Αναλυτικός έλεγχος από τεχνικό", "Detailed Technical Inspection", 36},
    };
    for (const ServiceFixedItem& item : items)
        out.add(EquipmentKeys::alternatorKey(unitKey) + QString::fromLatin1(item.keyPart), "alternator", unitKey,
                QString::fromUtf8(item.el), QString::fromUtf8(item.en), serviceNone, item.months);
}

// Services named by fixed keys, with no unit and no hours interval.
template <size_t N> void serviceFixed(ServiceRowList& out, const char* category, const ServiceFixedItem (&items)[N])
{
    // The table comes in as a reference to an array, so its length is deduced and a new line in a
    // table needs no count to be changed.
    for (const ServiceFixedItem& item : items)
        out.add(QString::fromLatin1(item.keyPart), category, serviceNone, QString::fromUtf8(item.el),
                QString::fromUtf8(item.en), serviceNone, item.months);
}

// The keys are complete and carry no number, so this may run only once per boat; a second call
// would repeat all four keys. The same goes for the air conditioning, the windlass and the
// hydraulic power unit.
void serviceWatermaker(ServiceRowList& out)
{
    const ServiceFixedItem items[] = {
        {"watermaker_prefilter", "Φίλτρα Αφαλάτωσης", "Watermaker Filters", 6},
        {"watermaker_membrane", "Μεμβράνες Αφαλάτωσης", "Watermaker Membranes", 36},
        {"watermaker_hp_pump", "Αντλία Υψηλής Πίεσης", "High Pressure Pump", 12},
        {"watermaker_lp_pump", "Αντλία Χαμηλής Πίεσης", "Low Pressure Pump", 12},
    };
    serviceFixed(out, "watermaker", items);
}

void serviceAc(ServiceRowList& out)
{
    const ServiceFixedItem items[] = {
        {"ac_filter", "Φίλτρα Κλιματισμού", "A/C Filters", 12},
        {"ac_service", "Service Κλιματισμού", "A/C Service", 24},
        {"ac_water_pump", "Αντλία Νερού Κλιματισμού", "A/C Water Pump", 12},
        {"ac_compressor", "Συντήρηση Συμπιεστή", "Compressor Service", 12},
    };
    serviceFixed(out, "ac", items);
}

// The chain is due every 6 months, more often than the other windlass items, and the technical
// inspection every 36.
void serviceAnchorWindlass(ServiceRowList& out)
{
    const ServiceFixedItem items[] = {
        {"anchor_windlass_oil", "Λάδια Εργάτη Άγκυρας", "Windlass Oil", 12},
        {"anchor_windlass_chain", "Έλεγχος Αλυσίδας", "Chain Inspection", 6},
        {"anchor_windlass_motor", "Έλεγχος Μοτέρ", "Motor Check", 12},
        {"anchor_windlass_technical", "Αναλυτικός έλεγχος από τεχνικό", "Detailed Technical Inspection", 36},
    };
    serviceFixed(out, "anchor_windlass", items);
}

// Its rows share the "hydraulic" category with those of serviceHydraulicSystem, which is why each
// name ends with the name of the power unit.
void serviceHydraulicPowerUnit(ServiceRowList& out)
{
    const ServiceFixedItem items[] = {
        {"hydraulic_power_unit_oil_level", "Έλεγχος Στάθμης Λαδιού — Υδραυλική Μονάδα",
         "Oil Level Check — Hydraulic Power Unit", 3},
        {"hydraulic_power_unit_oil_change", "Αλλαγή Λαδιού & Φίλτρου — Υδραυλική Μονάδα",
         "Oil & Filter Change — Hydraulic Power Unit", 12},
        {"hydraulic_power_unit_pressure", "Έλεγχος Πίεσης & Βαλβίδων — Υδραυλική Μονάδα",
         "Pressure & Valves Check — Hydraulic Power Unit", 12},
    };
    serviceFixed(out, "hydraulic", items);
}

// position goes only into the keys, giving "bow_check" and "bow_lubrication" for "bow". name is
// used unchanged in both languages: after the verb in Greek, before it in English.
void serviceThruster(ServiceRowList& out, const QString& position, const QString& name)
{
    out.add(position + QStringLiteral("_check"), "thruster", serviceNone, QStringLiteral("Έλεγχος ") + name,
            name + QStringLiteral(" Check"), serviceNone, 12);
    out.add(position + QStringLiteral("_lubrication"), "thruster", serviceNone, QStringLiteral("Λίπανση ") + name,
            name + QStringLiteral(" Lubrication"), serviceNone, 12);
}

// Every battery gets two services, a check each 6 months and a replacement review at 60.
// engine_key stays null even for the battery of an engine, so only the battery's own key links
// these rows to it.
void serviceBatteryPair(ServiceRowList& out, const QString& key, const QString& nameEl, const QString& nameEn)
{
    out.add(key + QStringLiteral("_check"), "battery", serviceNone, QStringLiteral("Έλεγχος ") + nameEl,
            nameEn + QStringLiteral(" Check"), serviceNone, 6);
    out.add(key + QStringLiteral("_replace"), "battery", serviceNone,
            QStringLiteral("Αξιολόγηση Αντικατάστασης ") + nameEl, nameEn + QStringLiteral(" Replacement Review"),
            serviceNone, 60);
}

// The VHF and house batteries are added for every boat, the others only with their equipment.
// Outboard batteries are not handled here; forBoatConfig adds them right after this call.
void serviceBatteries(ServiceRowList& out, const std::vector<EngineUnit>& engines, int generators,
                      const BoatEquipment& equipment)
{
    serviceBatteryPair(out, QStringLiteral("battery_vhf"), QStringLiteral("Μπαταρία VHF"),
                       QStringLiteral("VHF Battery"));
    for (const EngineUnit& engine : engines)
        serviceBatteryPair(out, engine.batteryKey, engine.batteryNameEl, engine.batteryNameEn);
    // Units are numbered from 1, and the count is already bounded, so no number beyond the last
    // allowed generator is asked about.
    for (int i = 1; i <= generators; ++i) {
        if (equipment.generatorHasBattery(i))
            serviceBatteryPair(out, EquipmentKeys::generatorBatteryKey(i),
                               QStringLiteral("Μπαταρία Γεννήτριας ") + QString::number(i),
                               QStringLiteral("Generator ") + QString::number(i) + QStringLiteral(" Battery"));
    }
    // A thruster's battery has no setting of its own and comes with the thruster's flag.
    if (equipment.flags.has(EquipmentFlags::BowThruster))
        serviceBatteryPair(out, QStringLiteral("battery_bow_thruster"), QStringLiteral("Μπαταρία Bow Thruster"),
                           QStringLiteral("Bow Thruster Battery"));
    if (equipment.flags.has(EquipmentFlags::SternThruster))
        serviceBatteryPair(out, QStringLiteral("battery_stern_thruster"), QStringLiteral("Μπαταρία Stern Thruster"),
                           QStringLiteral("Stern Thruster Battery"));
    serviceBatteryPair(out, QStringLiteral("battery_house"), QStringLiteral("Μπαταρίες Service / House"),
                       QStringLiteral("Service / House Batteries"));
}

// Adds the three services of one hydraulic system: operation at 6 months, hoses at 12 and
// lubrication at 6. The keys begin with the flag's own key, so renaming that key would rename the
// services as well.
void serviceHydraulicSystem(ServiceRowList& out, ServiceFlag flag, const char* nameEl, const char* nameEn)
{
    const QString key = EquipmentFlags::key(flag);
    const QString el = QString::fromUtf8(nameEl);
    const QString en = QString::fromUtf8(nameEn);
    out.add(key + QStringLiteral("_operation"), "hydraulic", serviceNone,
            QStringLiteral("Έλεγχος Λειτουργίας & Διαρροών — ") + el, QStringLiteral("Operation & Leak Check — ") + en,
            serviceNone, 6);
    out.add(key + QStringLiteral("_hoses"), "hydraulic", serviceNone,
            QStringLiteral("Έλεγχος Σωλήνων, Συνδέσεων & Κυλίνδρων — ") + el,
            QStringLiteral("Hoses, Fittings & Cylinders — ") + en, serviceNone, 12);
    out.add(key + QStringLiteral("_lubrication"), "hydraulic", serviceNone,
            QStringLiteral("Λίπανση Αρθρώσεων & Έλεγχος Πείρων — ") + el,
            QStringLiteral("Joints Lubrication & Pins — ") + en, serviceNone, 6);
}

void serviceHydraulics(ServiceRowList& out, const EquipmentFlags& flags)
{
    struct System {
        ServiceFlag flag;
        const char* el;
        const char* en;
    };
    // The order here is the order of the rows. The power unit has no names because it takes a
    // different set of services; it stands in the table only to hold its place among the others.
    const System systems[] = {
        {EquipmentFlags::HydraulicGangway, "Υδραυλική Πασαρέλα", "Hydraulic Gangway"},
        {EquipmentFlags::HydraulicPlatform, "Υδραυλική Πλατφόρμα Μπάνιου", "Hydraulic Platform"},
        {EquipmentFlags::TenderCrane, "Γερανός Tender", "Tender Crane"},
        {EquipmentFlags::TenderDavits, "Βραχίονες Ανύψωσης Tender", "Tender Davits"},
        {EquipmentFlags::HydraulicPowerUnit, nullptr, nullptr},
        {EquipmentFlags::HydraulicSteering, "Υδραυλικό Τιμόνι", "Hydraulic Steering"},
        {EquipmentFlags::TrimTabs, "Υδραυλικά Πτερύγια Διαγωγής", "Hydraulic Trim Tabs"},
        {EquipmentFlags::Stabilizers, "Σταθεροποιητές", "Stabilizers"},
        {EquipmentFlags::HydraulicWindlasses, "Υδραυλικοί Εργάτες / Βαρούλκα", "Hydraulic Windlasses"},
        {EquipmentFlags::PoweredWinches, "Ηλεκτρικά/Υδραυλικά Βίντσια Ιστίων", "Powered Sailing Winches"},
        {EquipmentFlags::TenderGarageDoor, "Μηχανισμός Πόρτας Γκαράζ Tender", "Tender Garage Door"},
        {EquipmentFlags::FoldingBalconies, "Αναδιπλούμενα Μπαλκόνια", "Folding Balconies"},
    };
    for (const System& system : systems) {
        if (!flags.has(system.flag))
            continue;
        // The power unit must be caught here: its null names would become empty strings and leave
        // service names that end in a bare dash.
        if (system.flag == EquipmentFlags::HydraulicPowerUnit)
            serviceHydraulicPowerUnit(out);
        else
            serviceHydraulicSystem(out, system.flag, system.el, system.en);
    }
}

// Bounds the count while it is still 64 bits wide and narrows it afterwards. Cast first, a stored
// 4294967297 would turn into 1; this way it becomes the upper limit. low must not be above high,
// as std::clamp requires.
int serviceBounded(qint64 count, qint64 low, qint64 high)
{
    return int(std::clamp(count, low, high));
}

} // namespace

// Reads the configuration without bounding it: a stored count passes through as it is, and
// forBoatConfig brings it into range.
BoatEquipment BoatEquipment::fromConfigRow(const Row& config)
{
    BoatEquipment equipment;
    const SqlValue engines = config.value(QStringLiteral("engine_count"));
    const SqlValue generators = config.value(QStringLiteral("generator_count"));
    // Only a missing count gets a default, one engine and no generator. A stored 0 is not a
    // missing one and stays 0 at this point.
    equipment.engineCount = engines.isNull() ? 1 : engines.toInt();
    equipment.generatorCount = generators.isNull() ? 0 : generators.toInt();
    // The identities are read once, and the tender and outboard counts and the four questions
    // below all rest on this one value.
    const JsonValue identities = EquipmentIdentities::readStrict(config.value(QStringLiteral("equipment_identities")));
    equipment.tenderCount = EquipmentIdentities::tenderCount(identities);
    equipment.outboardCount = EquipmentIdentities::outboardCount(identities);
    equipment.flags = EquipmentFlags::fromConfigRow(config);
    // The lambdas are called after this function has returned, so each captures identities by
    // value; a reference would dangle. n is the unit's number, counted from 1.
    equipment.generatorHasBattery = [identities](int n) {
        return EquipmentIdentities::generatorHasBattery(identities, n);
    };
    equipment.outboardHasStarter = [identities](int n) {
        return EquipmentIdentities::outboardHasStarter(identities, n);
    };
    equipment.outboardHasAlternator = [identities](int n) {
        return EquipmentIdentities::outboardHasAlternator(identities, n);
    };
    equipment.outboardHasBattery = [identities](int n) {
        return EquipmentIdentities::outboardHasBattery(identities, n);
    };
    return equipment;
}

// Makes the rows group by group in a fixed order. With one engine and no other equipment that is 6
// engine rows, 6 battery rows (VHF, engine and house, two each), 4 starter and 4 alternator rows,
// 20 in all.
Rows ServiceDefaults::forBoatConfig(const BoatEquipment& equipment)
{
    const int engineCount = serviceBounded(equipment.engineCount, EquipmentKeys::minEngines, EquipmentKeys::maxEngines);
    const int generators = serviceBounded(equipment.generatorCount, 0, EquipmentKeys::maxGenerators);
    const int tenders = serviceBounded(equipment.tenderCount, 0, EquipmentKeys::maxTenders);
    const int outboards = serviceBounded(equipment.outboardCount, 0, EquipmentKeys::maxOutboards);
    const EquipmentFlags& flags = equipment.flags;
    // The same units serve the engine, battery, starter and alternator groups, so their rows agree
    // on the keys.
    const std::vector<EngineUnit> engines = EquipmentKeys::engineUnits(engineCount);

    ServiceRowList out;
    for (const EngineUnit& engine : engines)
        serviceEngine(out, engine);
    // Each generator gets its starter and alternator rows without a question, 3 + 4 + 4 = 11 rows
    // one after the other. Only its battery depends on the identities.
    for (int i = 1; i <= generators; ++i) {
        const QString key = EquipmentKeys::generatorKey(i);
        serviceGenerator(out, key, QStringLiteral("Γεννήτρια ") + QString::number(i),
                         QStringLiteral("Generator ") + QString::number(i));
        serviceStarter(out, key);
        serviceAlternator(out, key);
    }
    // The tube repair has neither an hours nor a months interval. It is listed so that it can be
    // recorded, with nothing to count towards a due date.
    for (int i = 1; i <= tenders; ++i) {
        const QString n = QString::number(i);
        out.add(QStringLiteral("tender_tube_repair_") + n, "tender", EquipmentKeys::tenderKey(i),
                QStringLiteral("Επισκευή μπαλονιού Tender ") + n,
                QStringLiteral("Tender ") + n + QStringLiteral(" inflatable tube repair"), serviceNone, serviceNone);
    }
    // The impeller and gear oil rows have no intervals either. Their keys end in the outboard's
    // number, while engine_key holds the outboard's key.
    for (int i = 1; i <= outboards; ++i) {
        const QString n = QString::number(i);
        const QString key = EquipmentKeys::outboardKey(i);
        out.add(QStringLiteral("outboard_impeller_") + n, "outboard", key,
                QStringLiteral("Αλλαγή ιμπέλερ εξωλέμβιας ") + n,
                QStringLiteral("Outboard ") + n + QStringLiteral(" impeller replacement"), serviceNone, serviceNone);
        out.add(QStringLiteral("outboard_gear_oil_") + n, "outboard", key,
                QStringLiteral("Αλλαγή βαλβολινών ποδιού εξωλέμβιας ") + n,
                QStringLiteral("Outboard ") + n + QStringLiteral(" lower-unit gear oil change"), serviceNone,
                serviceNone);
    }
    // A loop of its own, so that the impeller and gear oil rows of all outboards come before the
    // first starter or alternator row. An outboard may lack either part, hence the questions.
    for (int i = 1; i <= outboards; ++i) {
        const QString key = EquipmentKeys::outboardKey(i);
        if (equipment.outboardHasStarter(i))
            serviceStarter(out, key);
        if (equipment.outboardHasAlternator(i))
            serviceAlternator(out, key);
    }
    if (flags.has(EquipmentFlags::Watermaker))
        serviceWatermaker(out);
    if (flags.has(EquipmentFlags::AirConditioning))
        serviceAc(out);
    if (flags.has(EquipmentFlags::BowThruster))
        serviceThruster(out, QStringLiteral("bow"), QStringLiteral("Bow Thruster"));
    if (flags.has(EquipmentFlags::SternThruster))
        serviceThruster(out, QStringLiteral("stern"), QStringLiteral("Stern Thruster"));
    serviceBatteries(out, engines, generators, equipment);
    // These pairs follow the house batteries, so all the battery rows stay together.
    for (int i = 1; i <= outboards; ++i) {
        if (equipment.outboardHasBattery(i))
            serviceBatteryPair(out, EquipmentKeys::outboardBatteryKey(i),
                               QStringLiteral("Μπαταρία Εξωλέμβιας ") + QString::number(i),
                               QStringLiteral("Outboard ") + QString::number(i) + QStringLiteral(" Battery"));
    }
    if (flags.has(EquipmentFlags::AnchorWindlass))
        serviceAnchorWindlass(out);
    // With two engines the order is starter 1, starter 2, alternator 1, alternator 2, unlike the
    // generators, where each unit's rows stay together.
    for (const EngineUnit& engine : engines)
        serviceStarter(out, engine.key);
    for (const EngineUnit& engine : engines)
        serviceAlternator(out, engine.key);
    serviceHydraulics(out, flags);
    return out.take();
}

} // namespace pelorin
