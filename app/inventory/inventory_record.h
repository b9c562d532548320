#pragma once

#include "app/core/row.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace pelorin {

// One stored parts item as the inventory screens show it. A NULL text reads empty, a NULL
// number 0; numbers held as text read as their value.
struct InventoryItem {
    qint64 id = 0;
    QString name;
    QString category;
    QString equipmentKey;
    QString manufacturer;
    QString model;
    QString partNumber;
    QString serialNumber;
    QString dimensions;
    QStringList photos; // the readable ones of photos_json, at most five
    double quantity = 0;
    double minQuantity = 0;
    QString unit = QStringLiteral("pcs"); // also for a NULL unit
    QString storageLocation;
    QString supplier;
    std::optional<double> unitCostCents; // none when no price
    QString notes;

    static InventoryItem fromRow(const Row& row);
};

// One booked stock movement of an item's history.
struct InventoryHistoryEntry {
    double quantityChange = 0;
    double quantityAfter = 0;
    QString movementDate; // as stored; empty when missing
    QString reason;

    static InventoryHistoryEntry fromRow(const Row& row);
};

} // namespace pelorin
