#pragma once

#include "app/inventory/inventory_record.h"
#include "app/inventory/inventory_store.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace pelorin {

// What the stock movement dialog holds, as typed.
struct InventoryMovementForm {
    bool added = true;
    QDate day;
    QString quantity = QStringLiteral("1");
    QString supplier;
    QString unitPrice;
    QString reason = QStringLiteral("installation");
    QString notes;

    // A new movement of the item: today, one piece, the item's supplier and unit price.
    static InventoryMovementForm forItem(const InventoryItem& item, const QDate& today);
};

struct InventoryMovementErrors {
    QString quantity;
    QString unitPrice;

    bool any() const { return !quantity.isEmpty() || !unitPrice.isEmpty(); }
};

class InventoryMovementRules {
public:
    // The outgoing reason keys in their order, and their labels.
    static const QStringList& reasons();
    static QString reasonLabel(const QString& reason, const QString& language);

    // The unit price is checked only for stock added, where it is shown.
    static InventoryMovementErrors check(const InventoryMovementForm& form, const QString& language);
    // The movement to book; call only for a form that passed check.
    static InventoryMovement movement(const InventoryMovementForm& form);
    // "No supplier · —" and the like: the purchase details while they are closed.
    static QString purchaseSummary(const InventoryMovementForm& form, const QString& language);
};

} // namespace pelorin
