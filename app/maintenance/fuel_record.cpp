/*
 * Turns a fuel_records row into the plain values a card shows. Amounts go through one helper that
 * accepts only numbers, while engine hours stay optional.
 */
#include "app/maintenance/fuel_record.h"

namespace pelorin {

namespace {

// NULL or text gives 0 instead of being converted, so 0 can also mean that nothing usable was
// stored.
double fuelRecordNumber(const Row& row, const QString& column)
{
    const SqlValue& value = row.value(column);
    return value.isNumber() ? value.toReal() : 0.0;
}

} // namespace

FuelRecord FuelRecord::fromRow(const Row& row)
{
    FuelRecord record;
    record.id = row.value(QStringLiteral("id")).toInt();
    record.fuelDate = row.value(QStringLiteral("fuel_date")).toText();
    record.liters = fuelRecordNumber(row, QStringLiteral("liters"));
    record.totalCost = fuelRecordNumber(row, QStringLiteral("total_cost"));
    record.pricePerLiter = fuelRecordNumber(row, QStringLiteral("price_per_liter"));
    const SqlValue& hours = row.value(QStringLiteral("engine_hours"));
    // Testing for NULL rather than 0 keeps a noted reading of 0 apart from one that was not noted.
    if (!hours.isNull())
        record.engineHours = hours.toInt();
    record.location = row.value(QStringLiteral("location")).toText();
    record.supplierName = row.value(QStringLiteral("supplier_name")).toText();
    record.supplierPhone = row.value(QStringLiteral("supplier_phone")).toText();
    record.notes = row.value(QStringLiteral("notes")).toText();
    return record;
}

} // namespace pelorin
