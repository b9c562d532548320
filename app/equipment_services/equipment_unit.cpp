/*
 * Decides what a piece of equipment is from its key, and from that which identity fields it has,
 * how they are labelled and how it is titled and summarised. kind comes first: its result selects
 * the field list, the choice lists and the gearbox line of the summary. For saving, edited turns
 * the stored entry into name and text pairs with texts, lays the form's values over them with set,
 * and toJson can turn such pairs back into an object. All functions work on their arguments alone.
 */
#include "app/equipment_services/equipment_unit.h"

#include "app/core/texts.h"

namespace pelorin {

namespace {

const QString kUnitDash = QStringLiteral("—");

// Accepts only the ASCII digits 0 to 9, where QChar::isDigit would also take digits of other
// scripts. An empty text is not a number.
bool unitIsDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The field as text, or empty when the field is missing or the identity is not an object, so
// callers need no check of their own.
QString unitMember(const JsonValue& identity, const char* name)
{
    const JsonValue* value = identity.isObject() ? identity.find(QString::fromLatin1(name)) : nullptr;
    return value ? EquipmentUnit::text(*value) : QString();
}

} // namespace

// Sorts a key by its prefix. The prefixes are anchored at the start, so battery_gen1 is not taken
// for a generator and starter_outboard_1 is not taken for an outboard.
EquipmentUnit::Kind EquipmentUnit::kind(const QString& key, const QStringList& auxiliaryKeys)
{
    // The boat's auxiliary keys must be tested before the prefixes: tender_crane starts with
    // tender_ and would otherwise count as a tender. It becomes a TenderAuxiliary, bow_thruster an
    // Auxiliary.
    if (auxiliaryKeys.contains(key))
        return key.startsWith(QLatin1String("tender_")) ? Kind::TenderAuxiliary : Kind::Auxiliary;
    if (key.startsWith(QLatin1String("gen")))
        return Kind::Generator;
    if (key.startsWith(QLatin1String("tender_")))
        return Kind::Tender;
    if (key.startsWith(QLatin1String("outboard_")))
        return Kind::Outboard;
    if (key.startsWith(QLatin1String("starter_")) || key.startsWith(QLatin1String("alternator_")))
        return Kind::StarterOrAlternator;
    if (key.startsWith(QLatin1String("battery_engine_")) || key.startsWith(QLatin1String("battery_gen"))
        || key.startsWith(QLatin1String("battery_outboard_")))
        return Kind::Battery;
    // Covers center, port, starboard and engine_4 onwards, and also any key that no test above
    // recognised.
    return Kind::MainEngine;
}

// Auxiliary names are English in every language, which is why no language is passed in. A key
// outside the table is its own title.
QString EquipmentUnit::auxiliaryTitle(const QString& key)
{
    static const char* const names[][2] = {
        {"bow_thruster", "Bow Thruster"},
        {"stern_thruster", "Stern Thruster"},
        {"anchor_windlass", "Anchor Windlass"},
        {"watermaker", "Watermaker"},
        {"air_conditioning", "Air Conditioning"},
        {"hydraulic_gangway", "Hydraulic Gangway"},
        {"hydraulic_platform", "Hydraulic Platform"},
        {"tender_crane", "Tender Crane"},
        {"tender_davits", "Tender Davits"},
        {"hydraulic_power_unit", "Hydraulic Power Unit"},
        {"hydraulic_steering", "Hydraulic Steering"},
        {"trim_tabs", "Trim Tabs"},
        {"stabilizers", "Stabilizers"},
        {"hydraulic_windlasses", "Hydraulic Windlasses"},
        {"powered_winches", "Powered Winches"},
        {"tender_garage_door", "Tender Garage Door"},
        {"folding_balconies", "Folding Balconies"},
    };
    for (const auto& name : names) {
        if (key == QLatin1String(name[0]))
            return QString::fromLatin1(name[1]);
    }
    return key;
}

// Works through the same prefixes as kind, but a part is titled together with the unit it serves,
// by calling title again on the rest of the key. alternator_gen1 gives "Alternator · Generator 1",
// and starter_engine_4 gives "Starter · Main engine 4".
QString EquipmentUnit::title(const QString& key, const QStringList& auxiliaryKeys, const QString& language)
{
    const auto after = [&key](const char* prefix) { return key.mid(int(qstrlen(prefix))); };
    // Passes the auxiliary keys on, so the rest of the key is judged by the same rules as a full
    // key.
    const auto part = [&](const char* greek, const char* english, const QString& rest) {
        return pickText(language, greek, english) + QStringLiteral(" · ") + title(rest, auxiliaryKeys, language);
    };
    // Before the prefix tests for the same reason as in kind: tender_crane must read "Tender
    // Crane", not a tender's name.
    if (auxiliaryKeys.contains(key))
        return auxiliaryTitle(key);
    if (key.startsWith(QLatin1String("gen")))
        return pickText(language, "Γεννήτρια ", "Generator ") + after("gen");
    if (key.startsWith(QLatin1String("engine_")))
        return pickText(language, "Κύρια μηχανή", "Main engine") + QLatin1Char(' ') + after("engine_");
    // Only battery_ is removed here, because what remains, such as gen1 or outboard_2, is already
    // a complete unit key.
    if (key.startsWith(QLatin1String("battery_gen")) || key.startsWith(QLatin1String("battery_outboard_")))
        return part("Μπαταρία", "Battery", after("battery_"));
    if (key.startsWith(QLatin1String("battery_engine_"))) {
        // The battery of engine 4 is keyed battery_engine_4: a bare number names that engine.
        QString rest = after("battery_engine_");
        // Without the restored prefix the rest "4" would match no branch and end at the last
        // return. Position names need no change: battery_engine_port leaves port and gives
        // "Battery · Port engine".
        if (unitIsDigits(rest))
            rest = QStringLiteral("engine_") + rest;
        return part("Μπαταρία", "Battery", rest);
    }
    if (key.startsWith(QLatin1String("starter_")))
        return part("Μίζα", "Starter", after("starter_"));
    if (key.startsWith(QLatin1String("alternator_")))
        return part("Δυναμό", "Alternator", after("alternator_"));
    if (key.startsWith(QLatin1String("tender_"))) {
        return key == QLatin1String("tender_1") ? pickText(language, "Κύριο Tender", "Primary Tender")
                                                : pickText(language, "Βοηθητικό Tender", "Secondary Tender");
    }
    if (key.startsWith(QLatin1String("outboard_")))
        return pickText(language, "Εξωλέμβια", "Outboard") + QLatin1Char(' ') + after("outboard_");
    if (key == QLatin1String("center"))
        return pickText(language, "Μηχανή", "Engine");
    if (key == QLatin1String("port"))
        return pickText(language, "Αριστερή μηχανή", "Port engine");
    // Reached by starboard, and by any other key that no branch above took.
    return pickText(language, "Δεξιά μηχανή", "Starboard engine");
}

// The field names of a kind, in the order the editor shows them: maker, model and serial first,
// the kind's own fields next, notes last. The names are also the member names in the stored entry,
// so renaming one detaches the values saved under it. A new name needs a label in fieldLabel, or
// the raw name is shown.
QStringList EquipmentUnit::fields(Kind kind)
{
    const QStringList head = {QStringLiteral("manufacturer"), QStringLiteral("model"), QStringLiteral("serial")};
    QStringList list = head;
    // There is no default branch: a kind added without a case would get only the shared fields.
    switch (kind) {
    case Kind::MainEngine:
        list << QStringLiteral("product_number") << QStringLiteral("power") << QStringLiteral("year")
             << QStringLiteral("gearbox_manufacturer") << QStringLiteral("gearbox_model")
             << QStringLiteral("gearbox_serial") << QStringLiteral("gearbox_ratio") << QStringLiteral("gearbox_oil");
        break;
    case Kind::Generator:
        list << QStringLiteral("product_number") << QStringLiteral("power") << QStringLiteral("year")
             << QStringLiteral("generator_serial") << QStringLiteral("voltage") << QStringLiteral("frequency")
             << QStringLiteral("kva");
        break;
    case Kind::StarterOrAlternator:
        list << QStringLiteral("power") << QStringLiteral("year");
        break;
    case Kind::Battery:
        list << QStringLiteral("year") << QStringLiteral("battery_type") << QStringLiteral("capacity_ah")
             << QStringLiteral("voltage") << QStringLiteral("cca") << QStringLiteral("installation_date");
        break;
    case Kind::Tender:
        list << QStringLiteral("year") << QStringLiteral("name") << QStringLiteral("length")
             << QStringLiteral("material");
        break;
    case Kind::Outboard:
        list << QStringLiteral("product_number") << QStringLiteral("power") << QStringLiteral("year")
             << QStringLiteral("engine_type") << QStringLiteral("fuel_type") << QStringLiteral("impeller_part_number")
             << QStringLiteral("lower_unit_oil_spec") << QStringLiteral("lower_unit_oil_ml");
        break;
    case Kind::Auxiliary:
        list << QStringLiteral("product_number") << QStringLiteral("power") << QStringLiteral("year")
             << QStringLiteral("voltage") << QStringLiteral("equipment_type");
        break;
    // A tender's own fields followed by the voltage and type of an auxiliary, but without product
    // number and power.
    case Kind::TenderAuxiliary:
        list << QStringLiteral("year") << QStringLiteral("name") << QStringLiteral("length")
             << QStringLiteral("material") << QStringLiteral("voltage") << QStringLiteral("equipment_type");
        break;
    }
    list << QStringLiteral("notes");
    return list;
}

// Most labels hold Greek and English in one text, so they do not depend on the language. A name
// outside the table is returned unchanged.
QString EquipmentUnit::fieldLabel(const QString& field)
{
    static const char* const labels[][2] = {
        {"manufacturer", "Κατασκευαστής / Manufacturer"},
        {"model", "Μοντέλο / Model"},
        {"serial", "Serial Number / S/N"},
        {"product_number", "Engine Type / Product Number"},
        {"power", "Ισχύς / Power (HP / kW)"},
        {"year", "Έτος κατασκευής / Year"},
        {"battery_type", "Τύπος / AGM, GEL, Lithium, Flooded"},
        {"capacity_ah", "Χωρητικότητα / Capacity (Ah)"},
        {"voltage", "Τάση / Voltage (V)"},
        {"cca", "Ρεύμα εκκίνησης / CCA (A)"},
        {"installation_date", "Ημερομηνία εγκατάστασης / Installed"},
        {"name", "Όνομα / Name"},
        {"length", "Μήκος / Length (m)"},
        {"material", "Υλικό κατασκευής / Material"},
        {"engine_type", "Τύπος κινητήρα / 2T - 4T"},
        {"fuel_type", "Καύσιμο / Fuel"},
        {"impeller_part_number", "Κωδικός ιμπέλερ / Impeller Part Number"},
        {"lower_unit_oil_spec", "Βαλβολίνες ποδιού / Gear Oil Specification"},
        {"lower_unit_oil_ml", "Ποσότητα βαλβολινών (ml) / Gear Oil Capacity (ml)"},
        {"gearbox_manufacturer", "Κατασκευαστής ρεβέρσας / Gearbox manufacturer"},
        {"gearbox_model", "Μοντέλο ρεβέρσας / Gearbox model"},
        {"gearbox_serial", "Serial Number ρεβέρσας / Gearbox S/N"},
        {"gearbox_ratio", "Σχέση μετάδοσης / Gear ratio"},
        {"gearbox_oil", "Λάδι ρεβέρσας / Gearbox oil"},
        {"equipment_type", "Τύπος / Type"},
        {"generator_serial", "Serial Number ηλεκτροπαραγωγού"},
        {"frequency", "Συχνότητα / Frequency (Hz)"},
        {"kva", "Ισχύς γεννήτριας / Generator power (kVA)"},
        {"notes", "Σημειώσεις / Notes"},
    };
    for (const auto& label : labels) {
        if (field == QLatin1String(label[0]))
            return QString::fromUtf8(label[1]);
    }
    return field;
}

// An empty result tells the editor to offer free text. Only the code is stored and the two names
// are for display, so names can be reworded freely, while a changed code would no longer match
// values already saved.
std::vector<EquipmentUnit::Choice> EquipmentUnit::choices(Kind kind, const QString& field)
{
    if (kind != Kind::Outboard)
        return {};
    const auto choice = [](const char* code, const char* greek, const char* english) {
        return Choice{QString::fromLatin1(code), QString::fromUtf8(greek), QString::fromUtf8(english)};
    };
    if (field == QLatin1String("engine_type"))
        return {choice("2T", "Δίχρονος (2T)", "Two-stroke (2T)"), choice("4T", "Τετράχρονος (4T)", "Four-stroke (4T)")};
    if (field == QLatin1String("fuel_type")) {
        return {choice("gasoline", "Βενζίνη", "Gasoline"),
                choice("gasoline_oil_mix", "Βενζίνη με λάδι (μίγμα 2T)", "Gasoline / oil premix (2T)"),
                choice("diesel", "Πετρέλαιο (Diesel)", "Diesel")};
    }
    return {};
}

// Unlike EquipmentLabels::equipmentSummary, this always gives the maker and serial lines and marks
// gaps with a dash. An identity holding only the model X5 gives "— X5", then "S/N: —", then the
// request to complete the details.
QStringList EquipmentUnit::summary(const JsonValue& identity, Kind kind, const QString& language)
{
    const QString manufacturer = unitMember(identity, "manufacturer");
    const QString model = unitMember(identity, "model");
    const QString serial = unitMember(identity, "serial");
    QStringList lines;
    lines << (manufacturer.isEmpty() ? kUnitDash : manufacturer) + QLatin1Char(' ') + model;
    lines << QStringLiteral("S/N: ") + (serial.isEmpty() ? kUnitDash : serial);
    // Main engines show the gearbox line even when both of its values are missing; other kinds
    // never do.
    if (kind == Kind::MainEngine) {
        const QString gearboxModel = unitMember(identity, "gearbox_model");
        const QString gearboxSerial = unitMember(identity, "gearbox_serial");
        lines << QStringLiteral("Ρεβέρσα: ") + (gearboxModel.isEmpty() ? kUnitDash : gearboxModel)
                + QStringLiteral(" | S/N: ") + (gearboxSerial.isEmpty() ? kUnitDash : gearboxSerial);
    }
    // The same three fields decide this request as decide the warning in EquipmentLabels, so the
    // two agree on what counts as missing.
    if (manufacturer.isEmpty() || model.isEmpty() || serial.isEmpty())
        lines << pickText(language, "Συμπλήρωσε τα στοιχεία", "Complete equipment details");
    return lines;
}

// A string is taken without its JSON quotes; anything else is written as JSON, so 2019 gives
// "2019" and a flag gives "true" or "false".
QString EquipmentUnit::text(const JsonValue& value)
{
    return value.isString() ? value.toString() : QString::fromUtf8(value.serialize());
}

// Flattens an entry into texts in the order of its members. An entry that is not an object gives
// no fields, so a damaged one is treated like a new one.
EquipmentIdentities::Fields EquipmentUnit::texts(const JsonValue& entry)
{
    EquipmentIdentities::Fields fields;
    if (!entry.isObject())
        return fields;
    for (const auto& [name, value] : entry.members())
        fields.emplace_back(name, text(value));
    return fields;
}

// Starts from the stored entry rather than the form, so members the form does not show are kept.
// With year 2019 and a flag true stored, a form holding year " 2020 " gives year "2020" and the
// flag as "true". A field the user cleared stays in the entry as an empty text.
EquipmentIdentities::Fields EquipmentUnit::edited(const JsonValue& stored, const EquipmentIdentities::Fields& form)
{
    EquipmentIdentities::Fields fields = texts(stored);
    for (const auto& [name, value] : form)
        set(fields, name, value.trimmed());
    return fields;
}

// Overwrites in place, which keeps the field's position and adds no second pair for the name; a
// new name goes to the end. The search is linear, which suits the dozen or so fields of a unit.
void EquipmentUnit::set(EquipmentIdentities::Fields& fields, const QString& name, const QString& value)
{
    for (auto& field : fields) {
        if (field.first == name) {
            field.second = value;
            return;
        }
    }
    fields.emplace_back(name, value);
}

// Every value is written as a string, so an entry that passed through texts keeps its numbers and
// flags as text.
JsonValue EquipmentUnit::toJson(const EquipmentIdentities::Fields& fields)
{
    JsonValue entry = JsonValue::object();
    for (const auto& [name, value] : fields)
        entry.insert(name, value);
    return entry;
}

} // namespace pelorin
