/*
 * Turns equipment keys, identity entries and stored dates into the texts shown to the user.
 * engineLabel works from the key alone, by prefix or whole match, and calls itself for parts that
 * belong to another unit. equipmentSummary reads the identity entry through equipmentIdentityText,
 * which turns missing and null values into empty texts, and builds up to a handful of lines from
 * what is filled in. No state is kept between calls.
 */
#include "app/equipment_services/equipment_labels.h"

#include "app/core/iso_timestamp.h"
#include "app/core/texts.h"

#include <QStringList>

namespace pelorin {

namespace {

// One row of the group table. The key is compared as Latin-1 and so must stay ASCII, while the two
// names are UTF-8.
struct EquipmentGroupLabel {
    const char* key;
    const char* english;
    const char* greek;
};

// Group keys of the services tabs, matched whole.
const EquipmentGroupLabel kEquipmentGroupLabels[] = {
    {"cat_anchor_windlass", "⚓ ANCHOR WINDLASS", "⚓ ΕΡΓΑΤΗΣ ΑΓΚΥΡΑΣ"},
    {"cat_starter", "🔌 STARTER", "🔌 ΜΙΖΑ"},
    {"cat_alternator", "🔋 ALTERNATOR", "🔋 ΔΥΝΑΜΟ"},
    {"cat_watermaker", "💧 WATERMAKER", "💧 WATERMAKER"},
    {"cat_ac", "❄\xEF\xB8\x8F A/C", "❄\xEF\xB8\x8F ΚΛΙΜΑΤΙΣΜΟΣ"},
    {"cat_hydraulic", "🔧 HYDRAULICS", "🔧 ΥΔΡΑΥΛΙΚΑ"},
    {"cat_thruster", "🚤 THRUSTER", "🚤 THRUSTER"},
    {"cat_custom", "📦 OTHER SERVICES", "📦 ΑΛΛΑ SERVICES"},
};

// Gives a field as text whatever its JSON type: strings as they are, flags as "true" or "false", a
// number such as 40 as "40". A missing field, a null or an identity that is not an object gives an
// empty text, which equipmentSummary treats as not filled in.
QString equipmentIdentityText(const JsonValue& identity, const char* field)
{
    if (!identity.isObject())
        return {};
    const JsonValue* value = identity.find(QLatin1String(field));
    if (!value || value->isNull())
        return {};
    if (value->isString())
        return value->toString();
    if (value->isBool())
        return value->toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromUtf8(value->serialize());
}

} // namespace

// Tests the prefixes first, then the group table, then falls back to the key itself. The numbers
// given to mid are the lengths of the matched prefixes and must change with them: outboard_2 loses
// 9 characters and becomes "OUTBOARD 2". For a starter or alternator the rest of the key is
// labelled by a further call, so starter_gen1 reads "🔌 STARTER · ⚡ GENERATOR 1"; each call removes
// a prefix, so the recursion ends.
QString EquipmentLabels::engineLabel(const QString& key, const QString& language)
{
    const auto starts = [&key](const char* prefix) { return key.startsWith(QLatin1String(prefix)); };
    if (starts("outboard_"))
        return pickText(language, "ΕΞΩΛΕΜΒΙΑ ", "OUTBOARD ") + key.mid(9);
    // Only tender_1 is the primary tender; every other key with this prefix gets the secondary
    // name, without a number.
    if (starts("tender_"))
        return key == QLatin1String("tender_1") ? pickText(language, "ΚΥΡΙΟ TENDER", "PRIMARY TENDER")
                                                : pickText(language, "ΒΟΗΘΗΤΙΚΟ TENDER", "SECONDARY TENDER");
    if (key == QLatin1String("port"))
        return pickText(language, "🔧 ΑΡΙΣΤΕΡΗ ΜΗΧΑΝΗ", "🔧 PORT ENGINE");
    if (key == QLatin1String("starboard"))
        return pickText(language, "🔧 ΔΕΞΙΑ ΜΗΧΑΝΗ", "🔧 STARBOARD ENGINE");
    // A starter or alternator names its part, then the unit it belongs to.
    if (starts("starter_"))
        return pickText(language, "🔌 ΜΙΖΑ", "🔌 STARTER") + QStringLiteral(" · ") + engineLabel(key.mid(8), language);
    if (starts("alternator_"))
        return pickText(language, "🔋 ΔΥΝΑΜΟ", "🔋 ALTERNATOR") + QStringLiteral(" · ")
            + engineLabel(key.mid(11), language);
    if (starts("engine_"))
        return pickText(language, "🔧 ΜΗΧΑΝΗ", "🔧 ENGINE") + QLatin1Char(' ') + key.mid(7);
    if (key == QLatin1String("center"))
        return pickText(language, "🔧 ΜΗΧΑΝΗ", "🔧 ENGINE");
    if (starts("gen"))
        return pickText(language, "⚡ ΓΕΝΝΗΤΡΙΑ ", "⚡ GENERATOR ") + key.mid(3);
    for (const EquipmentGroupLabel& group : kEquipmentGroupLabels) {
        if (key == QLatin1String(group.key))
            return pickText(language, group.greek, group.english);
    }
    // A key no rule knows is still shown, in capitals: bow_thruster becomes BOW_THRUSTER.
    return key.toUpper();
}

// Prefixes are tested at the start of the key only, so starter_gen1 and battery_engine_4 are not
// engines although they name one.
bool EquipmentLabels::isRealEngine(const QString& key)
{
    return key == QLatin1String("port") || key == QLatin1String("starboard") || key == QLatin1String("center")
        || key.startsWith(QLatin1String("gen")) || key.startsWith(QLatin1String("engine_"));
}

std::vector<EquipmentSummaryLine> EquipmentLabels::equipmentSummary(const QString& key, const JsonValue& identity,
                                                                    const QString& language)
{
    const auto field = [&identity](const char* name) { return equipmentIdentityText(identity, name); };
    const QString manufacturer = field("manufacturer");
    const QString model = field("model");
    const QString serial = field("serial");
    const QString power = field("power");
    std::vector<EquipmentSummaryLine> lines;
    // Power alone does not produce this line; it is only added to a line that maker, model or
    // serial has already called for.
    if (!manufacturer.isEmpty() || !model.isEmpty() || !serial.isEmpty()) {
        QStringList names;
        // Empty names are left out before joining, so a missing maker or model adds no stray
        // space.
        for (const QString& name : {manufacturer, model}) {
            if (!name.isEmpty())
                names << name;
        }
        QString line = names.join(QLatin1Char(' '));
        if (!serial.isEmpty())
            line += QStringLiteral(" | S/N: ") + serial;
        if (!power.isEmpty())
            line += QStringLiteral(" | ") + power;
        lines.push_back({line});
    }
    const QString gearboxModel = field("gearbox_model");
    const QString gearboxSerial = field("gearbox_serial");
    // Generators get no gearbox line even if such fields are stored. For other units either field
    // is enough: a serial of 77 without a model gives "Gearbox: — | S/N: 77".
    if (!key.startsWith(QLatin1String("gen")) && (!gearboxModel.isEmpty() || !gearboxSerial.isEmpty())) {
        QString line = pickText(language, "Ρεβέρσα", "Gearbox") + QStringLiteral(": ")
            + (gearboxModel.isEmpty() ? QStringLiteral("—") : gearboxModel);
        if (!gearboxSerial.isEmpty())
            line += QStringLiteral(" | S/N: ") + gearboxSerial;
        lines.push_back({line});
    }
    // Outboard fields count as empty when they hold only spaces, but a filled one is shown as
    // stored, untrimmed.
    if (key.startsWith(QLatin1String("outboard_"))) {
        const QString impeller = field("impeller_part_number");
        if (!impeller.trimmed().isEmpty())
            lines.push_back(
                {pickText(language, "Ιμπέλερ · Κωδικός", "Impeller · Part No.") + QStringLiteral(": ") + impeller});
        const QString oilSpec = field("lower_unit_oil_spec");
        const QString oilMl = field("lower_unit_oil_ml");
        // Specification and quantity are independent: 350 without a specification gives
        // "Lower-unit gear oil: — · 350 ml", and a specification alone leaves the quantity out.
        if (!oilSpec.trimmed().isEmpty() || !oilMl.trimmed().isEmpty()) {
            QString line = pickText(language, "Βαλβολίνες ποδιού", "Lower-unit gear oil") + QStringLiteral(": ")
                + (oilSpec.trimmed().isEmpty() ? QStringLiteral("—") : oilSpec);
            if (!oilMl.trimmed().isEmpty())
                line += QStringLiteral(" · ") + oilMl + QStringLiteral(" ml");
            lines.push_back({line});
        }
    }
    // One missing field of the three is enough for the warning, and it always comes last. With an
    // empty identity it is the only line.
    if (manufacturer.isEmpty() || model.isEmpty() || serial.isEmpty())
        lines.push_back(
            {pickText(language, "⚠ Συμπλήρωσε τα στοιχεία · Ρυθμίσεις", "⚠ Complete equipment details · Settings"),
             true});
    return lines;
}

// Text that does not parse as a timestamp comes back untouched, so free text in a date field stays
// readable.
QString EquipmentLabels::formatDate(const QString& text)
{
    const std::optional<IsoTimestamp> parsed = IsoTimestamp::tryParse(text);
    if (!parsed || !parsed->isValid())
        return text;
    const QDate date = parsed->dateTime().date();
    // Day and month are padded to two digits and the year is not: 2024-03-05 becomes 05/03/2024.
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

} // namespace pelorin
