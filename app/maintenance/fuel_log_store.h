#pragma once

#include "app/core/row.h"

#include <optional>

namespace pelorin {

class Database;

// One refuelling as the fuel log form gives it.
struct Refuelling {
    qint64 boatId = 0;
    QString fuelDate;
    double liters = 0;
    std::optional<double> pricePerLiter;
    std::optional<double> totalCost;
    std::optional<qint64> engineHours;
    std::optional<QString> fuelType;
    std::optional<QString> location;
    std::optional<QString> supplierName;
    std::optional<QString> supplierPhone;
    std::optional<QString> notes;
};

// Totals over a boat's refuellings in date order.
struct FuelStats {
    double totalLiters = 0;
    double totalCost = 0;
    double avgPrice = 0; // total cost per litre
    double consumption = 0; // litres per engine hour between the first and last reading
    int count = 0;
    std::optional<Row> lastRecord;
};

// The refuelling log (fuel_records). Work runs on the executor given.
class FuelLogStore {
public:
    // Returns the new row id.
    static qint64 add(Database& db, const Refuelling& refuelling, const QString& createdAt);
    static void remove(Database& db, qint64 recordId);
    // Newest fuel date first.
    static Rows list(Database& db, qint64 boatId);
    // The same, only the rows whose fuel date names the year anywhere (a superset of those
    // dated in it, for the caller to judge).
    static Rows listOfYear(Database& db, qint64 boatId, int year);
    static FuelStats stats(Database& db, qint64 boatId);
};

} // namespace pelorin
