#pragma once

#include "app/inventory/inventory_record.h"
#include "app/inventory/inventory_store.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace pelorin {

// What the new-item and edit dialogs hold, as typed.
struct InventoryItemForm {
    QString category = QStringLiteral("spare_parts");
    QString equipmentKey;
    QString name;
    QString manufacturer;
    QString partNumber;
    QString model;
    QString serialNumber;
    QString dimensions;
    QString supplier;
    QString price;
    QString storageLocation;
    QString initialQuantity = QStringLiteral("0"); // the new-item dialog only
    QString minimum = QStringLiteral("1");
    QString notes;
    QStringList photos;

    // The form of a stored item: its category when one of the four (else spare parts), its
    // texts, price and minimum as the dialog shows them and its first five photos.
    static InventoryItemForm fromItem(const InventoryItem& item);
};

// The messages under the fields after Save; all empty when the form can be saved.
struct InventoryItemErrors {
    QString name;
    QString price;
    QString initialQuantity;
    QString minimum;

    bool any() const { return !name.isEmpty() || !price.isEmpty() || !initialQuantity.isEmpty() || !minimum.isEmpty(); }
};

class InventoryItemRules {
public:
    // withInitialQuantity: the new-item dialog, which also checks the initial quantity.
    static InventoryItemErrors check(const InventoryItemForm& form, bool withInitialQuantity, const QString& language);
    // The values to store, texts trimmed; photos and dimensions only when ownDatabase (a shared
    // boat's item keeps its stored ones). Call only for a form that passed check.
    static InventoryItemFields fields(const InventoryItemForm& form, bool ownDatabase);
    static double initialQuantity(const InventoryItemForm& form);
};

} // namespace pelorin
