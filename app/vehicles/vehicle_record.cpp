/*
 * Turns database rows into typed records, looking up each column by its name, so the order of
 * columns in a query does not matter. Columns are read in three ways: textOrNull() and intOrNull()
 * keep NULL apart, toText() and toInt() give a plain value, and value() alone keeps the SqlValue
 * as stored. Nothing is checked or parsed here; dates stay text until a screen or dialog reads
 * them. Each fromRows() leaves the list to the shared recordsFromRows().
 */
#include "app/vehicles/vehicle_record.h"

#include "app/core/records_from_rows.h"

namespace pelorin {

VehicleOwnerCompany VehicleOwnerCompany::fromRow(const Row& row)
{
    // The values are matched by position, so they must follow the order of the members in the
    // struct.
    return {row.value(QStringLiteral("id")).toInt(), row.value(QStringLiteral("name")).toText()};
}

std::vector<VehicleOwnerCompany> VehicleOwnerCompany::fromRows(const Rows& rows)
{
    return recordsFromRows<VehicleOwnerCompany>(rows);
}

PersonalVehicle PersonalVehicle::fromRow(const Row& row)
{
    PersonalVehicle vehicle;
    vehicle.id = row.value(QStringLiteral("id")).toInt();
    vehicle.type = row.value(QStringLiteral("type")).textOrNull();
    // Read with toText(), so this member has no separate state for NULL; the type above keeps one.
    vehicle.customType = row.value(QStringLiteral("custom_type")).toText();
    vehicle.make = row.value(QStringLiteral("make")).toText();
    vehicle.model = row.value(QStringLiteral("model")).toText();
    vehicle.registration = row.value(QStringLiteral("registration")).toText();
    vehicle.serial = row.value(QStringLiteral("serial")).toText();
    vehicle.year = row.value(QStringLiteral("year")).toText();
    vehicle.unit = row.value(QStringLiteral("unit")).textOrNull();
    // Stays unconverted, which lets the page supply its own fallback for a missing reading.
    vehicle.reading = row.value(QStringLiteral("reading"));
    vehicle.notes = row.value(QStringLiteral("notes")).toText();
    vehicle.ownerCompanyId = row.value(QStringLiteral("owner_company_id")).intOrNull();
    vehicle.fuelType = row.value(QStringLiteral("fuel_type")).textOrNull();
    return vehicle;
}

std::vector<PersonalVehicle> PersonalVehicle::fromRows(const Rows& rows)
{
    return recordsFromRows<PersonalVehicle>(rows);
}

VehicleService VehicleService::fromRow(const Row& row)
{
    VehicleService entry;
    entry.id = row.value(QStringLiteral("id")).toInt();
    entry.serviceDate = row.value(QStringLiteral("service_date")).toText();
    entry.description = row.value(QStringLiteral("description")).toText();
    entry.reading = row.value(QStringLiteral("reading"));
    entry.cost = row.value(QStringLiteral("cost"));
    entry.category = row.value(QStringLiteral("category")).textOrNull();
    entry.laborCost = row.value(QStringLiteral("labor_cost"));
    entry.partsCost = row.value(QStringLiteral("parts_cost"));
    entry.otherCost = row.value(QStringLiteral("other_cost"));
    entry.fuelType = row.value(QStringLiteral("fuel_type")).textOrNull();
    entry.fuelLiters = row.value(QStringLiteral("fuel_liters"));
    entry.fuelUnitPrice = row.value(QStringLiteral("fuel_unit_price"));
    entry.supplier = row.value(QStringLiteral("supplier")).toText();
    entry.paymentStatus = row.value(QStringLiteral("payment_status")).textOrNull();
    // Kept as text; the service card leaves out its line when this is empty.
    entry.nextDate = row.value(QStringLiteral("next_date")).toText();
    entry.nextReading = row.value(QStringLiteral("next_reading"));
    entry.notes = row.value(QStringLiteral("notes")).toText();
    return entry;
}

std::vector<VehicleService> VehicleService::fromRows(const Rows& rows)
{
    return recordsFromRows<VehicleService>(rows);
}

VehicleObligationRecord VehicleObligationRecord::fromRow(const Row& row)
{
    // Matched by position as well: a member added in the middle of the struct needs its value at
    // the same place here. Only a stored 1 counts as paid, so 0 and 2 both read as unpaid.
    return {row.value(QStringLiteral("id")).toInt(), row.value(QStringLiteral("kind")).textOrNull(),
            row.value(QStringLiteral("due_date")).toText(), row.value(QStringLiteral("amount")),
            row.value(QStringLiteral("paid")).toInt() == 1};
}

std::vector<VehicleObligationRecord> VehicleObligationRecord::fromRows(const Rows& rows)
{
    return recordsFromRows<VehicleObligationRecord>(rows);
}

} // namespace pelorin
