#pragma once

#include "app/core/json_value.h"
#include "app/core/row.h"
#include "app/inventory/inventory_record.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace pelorin {

// One equipment group of a category card: its key and its items in load order, pointing into
// the list that was grouped.
struct InventoryGroup {
    QString equipmentKey;
    std::vector<const InventoryItem*> items;
};

// One category card: every group that holds an item, in the card's order.
struct InventoryCategoryCard {
    QString category;
    int itemCount = 0;
    std::vector<InventoryGroup> groups;
};

// The inventory's view of a boat's equipment: the keys items may be tied to, their labels and
// descriptions, and the grouping of the list.
class InventoryEquipment {
public:
    // The four categories in their order.
    static const QStringList& categories();
    static QString categoryLabel(const QString& category, const QString& language);

    // propulsion, tenders, outboards, each engine then its gearbox, generators, then the
    // auxiliary systems whose flag is 1. config is the boat_config row (empty when none);
    // identities the equipment identities object.
    static QStringList equipmentKeys(const Row& config, const JsonValue& identities);
    static QString equipmentLabel(const QString& key, const QString& language);
    // Maker and model of the unit (a gearbox's own maker and model), joined by a blank.
    static QString equipmentDescription(const QString& key, const JsonValue& identities);

    // The four cards: per category, the groups of the configured keys, then the other keys of
    // its items in first-item order, then the unassigned group; only groups that hold an item.
    // The groups point into items, which must outlive them.
    static std::vector<InventoryCategoryCard> group(const std::vector<InventoryItem>& items,
                                                    const QStringList& equipmentKeys);
};

} // namespace pelorin
