/*
 * Translates between stored equipment keys and what the inventory shows. equipmentKeys derives the
 * ordered key list from the boat's configuration row and identities, equipmentLabel and
 * equipmentDescription turn one key into text, and group sorts items into category cards, taking a
 * key list for its order. The methods share no changing state and are linked only by the key
 * strings, so the prefixes and lengths cut off here must keep matching the keys that equipmentKeys
 * produces.
 */
#include "app/inventory/inventory_equipment.h"

#include "app/core/texts.h"
#include "app/equipment_services/equipment_flags.h"
#include "app/equipment_services/equipment_keys.h"

#include <QHash>
#include <algorithm>

namespace pelorin {

namespace {

// Counts beyond any boat's come only from damaged data; they must not make endless lists.
constexpr int kInventoryCountBound = 20;

// Indexed by EquipmentFlags::Flag, so the order here must follow that enum. One entry too few
// would still compile and leave a null pointer at the end. The labels are English in either
// language.
const char* const kInventoryAuxiliaryLabels[EquipmentFlags::Count] = {
    "Watermaker",         "Air Conditioning",   "Bow Thruster", "Stern Thruster",       "Anchor Windlass",
    "Hydraulic Gangway",  "Hydraulic Platform", "Tender Crane", "Tender Davits",        "Hydraulic Power Unit",
    "Hydraulic Steering", "Trim Tabs",          "Stabilizers",  "Hydraulic Windlasses", "Powered Winches",
    "Tender Garage Door", "Folding Balconies",
};

// A tender-settings count: its text read as an integer, 0 when unreadable, within 0..2.
int inventoryTenderSetting(const JsonValue& identities, const char* name)
{
    if (!identities.isObject())
        return 0;
    const JsonValue* settings = identities.find(QStringLiteral("tender_settings"));
    if (!settings || !settings->isObject())
        return 0;
    const JsonValue* value = settings->find(QString::fromLatin1(name));
    if (!value)
        return 0;
    // A value of another kind, such as null or an array, leaves the text empty, so toInt fails and
    // the count is 0.
    QString text;
    if (value->isString())
        text = value->toString();
    else if (value->isInteger())
        text = QString::number(value->toInt());
    else if (value->isReal() || value->isBool())
        text = QString::fromUtf8(value->serialize());
    bool ok = false;
    // "5" becomes 2 and "-1" becomes 0; "two" or a serialized true is no integer and gives 0.
    const int count = text.toInt(&ok);
    return ok ? std::clamp(count, 0, 2) : 0;
}

// A missing identity, a missing field and a JSON null all give an empty string. Strings are
// trimmed, while other values appear as their JSON text, so the number 300 reads "300".
QString inventoryIdentityText(const JsonValue* identity, const char* field)
{
    if (!identity || !identity->isObject())
        return QString();
    const JsonValue* value = identity->find(QString::fromLatin1(field));
    if (!value || value->isNull())
        return QString();
    return value->isString() ? value->toString().trimmed() : QString::fromUtf8(value->serialize());
}

} // namespace

// This is also the order of the cards group returns, and an item whose category is not listed here
// lands on no card.
const QStringList& InventoryEquipment::categories()
{
    static const QStringList keys{QStringLiteral("spare_parts"), QStringLiteral("consumables"), QStringLiteral("tools"),
                                  QStringLiteral("safety")};
    return keys;
}

QString InventoryEquipment::categoryLabel(const QString& category, const QString& language)
{
    if (category == QLatin1String("spare_parts"))
        return pickText(language, "Ανταλλακτικά", "Spare Parts");
    if (category == QLatin1String("consumables"))
        return pickText(language, "Αναλώσιμα", "Consumables");
    if (category == QLatin1String("tools"))
        return pickText(language, "Εργαλεία", "Tools");
    if (category == QLatin1String("safety"))
        return pickText(language, "Εξοπλισμός ασφαλείας", "Safety Equipment");
    return category;
}

QStringList InventoryEquipment::equipmentKeys(const Row& config, const JsonValue& identities)
{
    const SqlValue engines = config.value(QStringLiteral("engine_count"));
    const SqlValue generators = config.value(QStringLiteral("generator_count"));
    // A missing engine count means one engine, a missing generator count none. The clamp works in
    // 64 bits before the narrowing to int, so a stored 5000000000 becomes 20 rather than a wrapped
    // value.
    const int engineCount = engines.isNull() ? 1 : int(std::clamp<qint64>(engines.toInt(), -1, kInventoryCountBound));
    const int generatorCount = generators.isNull()
        ? 0
        : int(std::clamp<qint64>(generators.toInt(), 0, kInventoryCountBound));
    const int tenders = inventoryTenderSetting(identities, "tender_count");
    const int outboards = inventoryTenderSetting(identities, "outboard_count");

    QStringList keys{QStringLiteral("propulsion")};
    for (int n = 1; n <= tenders; ++n)
        keys << EquipmentKeys::tenderKey(n);
    for (int n = 1; n <= outboards; ++n)
        keys << EquipmentKeys::outboardKey(n);
    for (const EngineUnit& unit : EquipmentKeys::engineUnits(engineCount))
        keys << unit.key << QStringLiteral("gearbox_") + unit.key;
    for (int n = 1; n <= generatorCount; ++n)
        keys << EquipmentKeys::generatorKey(n);
    const EquipmentFlags flags = EquipmentFlags::fromConfigRow(config);
    for (int flag = 0; flag < EquipmentFlags::Count; ++flag) {
        if (flags.has(EquipmentFlags::Flag(flag)))
            keys << EquipmentFlags::key(EquipmentFlags::Flag(flag));
    }
    return keys;
}

// The order of the tests matters: tender_1 must come before the tender_ prefix, and flag keys are
// compared whole before the gen, tender_, outboard_ and engine_ prefixes, so a flag key that
// begins like one of these keeps its own label. A key that nothing matches is returned as it is.
QString InventoryEquipment::equipmentLabel(const QString& key, const QString& language)
{
    if (key.isEmpty())
        return pickText(language, "Χωρίς αντιστοίχιση", "Unassigned");
    if (key == QLatin1String("propulsion"))
        return pickText(language, "Σύστημα πρόωσης", "Propulsion system");
    // mid(8) drops "gearbox_" and a second call labels the rest: gearbox_port gives "Gearbox ·
    // Port engine" in English.
    if (key.startsWith(QLatin1String("gearbox_")))
        return pickText(language, "Ρεβέρσα", "Gearbox") + QStringLiteral(" · ") + equipmentLabel(key.mid(8), language);
    for (int flag = 0; flag < EquipmentFlags::Count; ++flag) {
        if (key == EquipmentFlags::key(EquipmentFlags::Flag(flag)))
            return QString::fromLatin1(kInventoryAuxiliaryLabels[flag]);
    }
    if (key.startsWith(QLatin1String("gen")))
        return pickText(language, "Γεννήτρια", "Generator") + QLatin1Char(' ') + key.mid(3);
    if (key == QLatin1String("tender_1"))
        return pickText(language, "Κύριο Tender", "Primary Tender");
    if (key.startsWith(QLatin1String("tender_")))
        return pickText(language, "Βοηθητικό Tender", "Secondary Tender");
    if (key.startsWith(QLatin1String("outboard_")))
        return pickText(language, "Εξωλέμβια", "Outboard") + QLatin1Char(' ') + key.mid(9);
    if (key.startsWith(QLatin1String("engine_")))
        return pickText(language, "Κύρια μηχανή", "Main engine") + QLatin1Char(' ') + key.mid(7);
    if (key == QLatin1String("center"))
        return pickText(language, "Κύρια μηχανή", "Main engine");
    if (key == QLatin1String("port"))
        return pickText(language, "Αριστερή μηχανή", "Port engine");
    if (key == QLatin1String("starboard"))
        return pickText(language, "Δεξιά μηχανή", "Starboard engine");
    return key;
}

QString InventoryEquipment::equipmentDescription(const QString& key, const JsonValue& identities)
{
    const bool gearbox = key.startsWith(QLatin1String("gearbox_"));
    // A gearbox is described from its engine's entry: gearbox_port looks up port and reads that
    // entry's gearbox_ fields.
    const QString unit = gearbox ? key.mid(8) : key;
    const JsonValue* identity = identities.isObject() ? identities.find(unit) : nullptr;
    const QString maker = inventoryIdentityText(identity, gearbox ? "gearbox_manufacturer" : "manufacturer");
    const QString model = inventoryIdentityText(identity, gearbox ? "gearbox_model" : "model");
    QStringList parts;
    if (!maker.isEmpty())
        parts << maker;
    if (!model.isEmpty())
        parts << model;
    return parts.join(QLatin1Char(' '));
}

// Walks the whole item list once per category, so items keep their given order inside a group. The
// cards hold pointers into items, so adding to that vector while they are in use can leave them
// dangling.
std::vector<InventoryCategoryCard> InventoryEquipment::group(const std::vector<InventoryItem>& items,
                                                             const QStringList& equipmentKeys)
{
    std::vector<InventoryCategoryCard> cards;
    for (const QString& category : categories()) {
        InventoryCategoryCard card;
        card.category = category;
        // Group index by key, in the card's order: configured keys first, the rest as met.
        QHash<QString, qsizetype> index;
        std::vector<InventoryGroup> configured;
        for (const QString& key : equipmentKeys) {
            // A key listed twice keeps its first position.
            if (!index.contains(key)) {
                index.insert(key, qsizetype(configured.size()));
                configured.push_back({key, {}});
            }
        }
        std::vector<InventoryGroup> others;
        InventoryGroup unassigned;
        for (const InventoryItem& item : items) {
            if (item.category != category)
                continue;
            ++card.itemCount;
            const QString& key = item.equipmentKey;
            if (key.isEmpty()) {
                unassigned.items.push_back(&item);
                continue;
            }
            const auto found = index.constFind(key);
            if (found != index.constEnd()) {
                // Positions from 0 up point into configured, negative ones into others: -1 is
                // others[0] and -2 is others[1], undone by -at - 1.
                const qsizetype at = found.value();
                if (at >= 0)
                    configured[size_t(at)].items.push_back(&item);
                else
                    others[size_t(-at - 1)].items.push_back(&item);
                continue;
            }
            // The size is read before the push, so it is the new group's position: with one group
            // present, -1 - 1 stores -2. Positions are kept rather than pointers because a growing
            // vector moves its groups.
            index.insert(key, -qsizetype(others.size()) - 1);
            others.push_back({key, {&item}});
        }
        // Configured groups can be empty and are then skipped; the others need no such test, since
        // each starts with an item.
        for (InventoryGroup& group : configured) {
            if (!group.items.empty())
                card.groups.push_back(std::move(group));
        }
        for (InventoryGroup& group : others)
            card.groups.push_back(std::move(group));
        if (!unassigned.items.empty())
            card.groups.push_back(std::move(unassigned));
        // A category without items still gets its card, with a count of 0 and no groups.
        cards.push_back(std::move(card));
    }
    return cards;
}

} // namespace pelorin
