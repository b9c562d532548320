/*
 * Holds the SQL on the fuel_records table: insert, delete, two listings and the totals. Each
 * method works on the database passed in and opens no transaction itself, so grouping is left to
 * the caller. Rows are ordered by the stored fuel_date, which follows time only when dates are
 * written year first.
 */
#include "app/maintenance/fuel_log_store.h"

#include "app/store/database.h"

namespace pelorin {

qint64 FuelLogStore::add(Database& db, const Refuelling& refuelling, const QString& createdAt)
{
    // engine_key gets an empty SqlValue, as Refuelling has no engine field to fill it from.
    return db.insert(QStringLiteral("fuel_records"),
                     Row{
                         {QStringLiteral("boat_id"), refuelling.boatId},
                         {QStringLiteral("engine_key"), SqlValue()},
                         {QStringLiteral("fuel_date"), refuelling.fuelDate},
                         {QStringLiteral("liters"), refuelling.liters},
                         {QStringLiteral("price_per_liter"), refuelling.pricePerLiter},
                         {QStringLiteral("total_cost"), refuelling.totalCost},
                         {QStringLiteral("engine_hours"), refuelling.engineHours},
                         {QStringLiteral("location"), refuelling.location},
                         {QStringLiteral("supplier_name"), refuelling.supplierName},
                         {QStringLiteral("supplier_phone"), refuelling.supplierPhone},
                         {QStringLiteral("fuel_type"), refuelling.fuelType},
                         {QStringLiteral("notes"), refuelling.notes},
                         {QStringLiteral("created_at"), createdAt},
                     });
}

void FuelLogStore::remove(Database& db, qint64 recordId)
{
    db.execute(QStringLiteral("DELETE FROM fuel_records WHERE id = ?"), {recordId});
}

Rows FuelLogStore::list(Database& db, qint64 boatId)
{
    return db.query(QStringLiteral("SELECT * FROM fuel_records WHERE boat_id = ? ORDER BY fuel_date DESC"), {boatId});
}

Rows FuelLogStore::listOfYear(Database& db, qint64 boatId, int year)
{
    // The year is searched with its dash: 2024 becomes "2024-", which is found in 2024-05-01 but
    // not in 2023-05-01.
    return db.query(QStringLiteral("SELECT * FROM fuel_records WHERE boat_id = ? AND instr(fuel_date, ?) > 0 "
                                   "ORDER BY fuel_date DESC"),
                    {boatId, QString::number(year) + QLatin1Char('-')});
}

FuelStats FuelLogStore::stats(Database& db, qint64 boatId)
{
    // Oldest first, unlike the listings: the loop then meets the readings in date order, and the
    // last row is the newest refuelling.
    const Rows rows = db.query(QStringLiteral("SELECT * FROM fuel_records WHERE boat_id = ? ORDER BY fuel_date ASC"),
                               {boatId});
    FuelStats stats;
    // An empty log returns zeros and no lastRecord; rows.back() below needs at least one row.
    if (rows.empty())
        return stats;
    std::optional<qint64> firstHours;
    std::optional<qint64> lastHours;
    for (const Row& row : rows) {
        stats.totalLiters += row.value(QStringLiteral("liters")).toReal();
        stats.totalCost += row.value(QStringLiteral("total_cost")).toReal();
        // A row without hours still adds its litres and cost; it just leaves the first and last
        // readings alone.
        const std::optional<qint64> hours = row.value(QStringLiteral("engine_hours")).intOrNull();
        if (hours) {
            if (!firstHours)
                firstHours = hours;
            lastHours = hours;
        }
    }
    // With 40 L at 100 h and 60 L at 110 h this gives 100 / 10 = 10 litres per hour. Equal or
    // falling hours leave 0, which also avoids a division by zero.
    if (firstHours && lastHours && *lastHours > *firstHours)
        stats.consumption = stats.totalLiters / double(*lastHours - *firstHours);
    if (stats.totalLiters > 0)
        stats.avgPrice = stats.totalCost / stats.totalLiters;
    stats.count = int(rows.size());
    stats.lastRecord = rows.back();
    return stats;
}

} // namespace pelorin
