#pragma once

#include "app/core/row.h"

#include <QString>
#include <optional>

namespace pelorin {

// One stored refuelling as its card shows it. Litres, total and price read 0 unless stored as
// numbers; the texts read empty when NULL.
struct FuelRecord {
    qint64 id = 0;
    QString fuelDate;
    double liters = 0;
    double totalCost = 0;
    double pricePerLiter = 0;
    std::optional<qint64> engineHours; // none when not noted
    QString location;
    QString supplierName;
    QString supplierPhone;
    QString notes;

    static FuelRecord fromRow(const Row& row);
};

} // namespace pelorin
