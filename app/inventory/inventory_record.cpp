/*
 * Builds the inventory structs from database rows, column by column. Plain columns are converted
 * directly, while quantities and the photo list go through the shared inventory rules, so their
 * reading is defined in one place. NULL is tested explicitly only where it must mean something
 * other than empty text or 0.
 */
#include "app/inventory/inventory_record.h"

#include "app/inventory/inventory_rules.h"

namespace pelorin {

InventoryItem InventoryItem::fromRow(const Row& row)
{
    InventoryItem item;
    item.id = row.value(QStringLiteral("id")).toInt();
    item.name = row.value(QStringLiteral("name")).toText();
    item.category = row.value(QStringLiteral("category")).toText();
    item.equipmentKey = row.value(QStringLiteral("equipment_key")).toText();
    item.manufacturer = row.value(QStringLiteral("manufacturer")).toText();
    item.model = row.value(QStringLiteral("model")).toText();
    item.partNumber = row.value(QStringLiteral("part_number")).toText();
    item.serialNumber = row.value(QStringLiteral("serial_number")).toText();
    item.dimensions = row.value(QStringLiteral("dimensions")).toText();
    // The column holds the whole list as one text, which is split into single photos here.
    item.photos = InventoryRules::photos(row.value(QStringLiteral("photos_json")));
    item.quantity = InventoryRules::asDouble(row.value(QStringLiteral("quantity")));
    item.minQuantity = InventoryRules::asDouble(row.value(QStringLiteral("min_quantity")));
    const SqlValue unit = row.value(QStringLiteral("unit"));
    // Assigning without this test would overwrite the default "pcs" set in the struct.
    if (!unit.isNull())
        item.unit = unit.toText();
    item.storageLocation = row.value(QStringLiteral("storage_location")).toText();
    item.supplier = row.value(QStringLiteral("supplier")).toText();
    const SqlValue cents = row.value(QStringLiteral("unit_cost_cents"));
    // Keeps "no price" apart from a price of 0: NULL leaves the optional empty, while a stored 0
    // sets it to 0.
    if (!cents.isNull())
        item.unitCostCents = cents.toReal();
    item.notes = row.value(QStringLiteral("notes")).toText();
    return item;
}

// Both the change and the resulting quantity are read as stored; neither is worked out from the
// other.
InventoryHistoryEntry InventoryHistoryEntry::fromRow(const Row& row)
{
    InventoryHistoryEntry entry;
    entry.quantityChange = InventoryRules::asDouble(row.value(QStringLiteral("quantity_change")));
    entry.quantityAfter = InventoryRules::asDouble(row.value(QStringLiteral("quantity_after")));
    entry.movementDate = row.value(QStringLiteral("movement_date")).toText();
    entry.reason = row.value(QStringLiteral("reason")).toText();
    return entry;
}

} // namespace pelorin
