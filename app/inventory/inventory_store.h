#pragma once

#include "app/core/row.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace pelorin {

class Database;

// The descriptive values of an item as the editor gives them: texts trimmed, numbers checked.
struct InventoryItemFields {
    QString name;
    QString category;
    QString equipmentKey;
    QString manufacturer;
    QString partNumber;
    QString model;
    QString serialNumber;
    QString supplier;
    QString storageLocation;
    QString notes;
    SqlValue unitCostCents; // NULL when no price
    double minQuantity = 0;
    // Only on the account's own database; a shared boat's item keeps its stored ones.
    std::optional<QString> dimensions;
    std::optional<QStringList> photos;
};

// One stock movement as the dialog gives it.
struct InventoryMovement {
    bool added = true;
    double quantity = 0; // above 0
    QString movementDate; // the chosen day at local midnight, without zone
    QString reason; // an outgoing reason key; stock added is always "Restock"
    QString notes; // the joined note lines
};

// The inventory tables (inventory_items, inventory_movements). Work runs on the executor
// given; callers run the changes of several rows inside one transaction.
class InventoryStore {
public:
    // The boat's items by name, case-insensitively.
    static Rows items(Database& db, qint64 boatId);
    // Returns the new item's id. An initial quantity above 0 also books the "Initial stock"
    // movement, stamped with now.
    static qint64 add(Database& db, qint64 boatId, const InventoryItemFields& fields, double initialQuantity,
                      const QString& now);
    // StateError "Item not found" unless exactly one row of the boat changed.
    static void update(Database& db, qint64 boatId, qint64 itemId, const InventoryItemFields& fields,
                       const QString& now);
    // Books the movement against the stored quantity and returns the quantity after it.
    // StateError "Item not found", "Insufficient stock".
    static double move(Database& db, qint64 boatId, qint64 itemId, const InventoryMovement& movement,
                       const QString& now);
    // The item's movements, newest movement date first (as text), then newest id.
    static Rows history(Database& db, qint64 boatId, qint64 itemId);
    // Deletes an empty item with its movements. StateError "not_found", "has_stock",
    // "delete_failed".
    static void remove(Database& db, qint64 boatId, qint64 itemId);
};

} // namespace pelorin
