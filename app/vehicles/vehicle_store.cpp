/*
 * Holds the SQL for companies, vehicles, service entries and obligations, and keeps no state
 * between calls. Vehicles and service entries are written from rows of column and value, which the
 * updates turn into a SET list through one shared helper; obligations are written from a typed
 * value with fixed columns. No transaction is opened here, so a caller that needs the several
 * statements of removeVehicle() to stand or fall together has to provide one.
 */
#include "app/vehicles/vehicle_store.h"

#include "app/store/database.h"

namespace pelorin {

namespace {

// The columns the vehicle and entry dialogs write, in table order.
QString vehicleStoreAssignments(const Row& values, std::vector<SqlValue>& bound)
{
    // Column names cannot be bound as parameters, so they are quoted into the text while the
    // values are bound. A row with a = 1 and b = 2 gives the quoted names as "a = ?, b = ?" and
    // adds 1 and 2 to bound.
    QStringList assignments;
    for (const auto& [column, value] : values) {
        assignments << Database::quoteIdentifier(column) + QStringLiteral(" = ?");
        // Placeholders are matched by position, so each value is added in the same pass as its
        // column. Callers append the values of their WHERE clause afterwards.
        bound.push_back(value);
    }
    return assignments.join(QStringLiteral(", "));
}

} // namespace

Rows VehicleStore::companies(Database& db)
{
    return db.query(QStringLiteral("SELECT * FROM owner_companies ORDER BY name COLLATE NOCASE"));
}

Rows VehicleStore::vehicles(Database& db)
{
    return db.query(QStringLiteral("SELECT * FROM personal_vehicles ORDER BY id DESC"));
}

std::optional<Row> VehicleStore::vehicle(Database& db, qint64 id)
{
    const Rows rows = db.query(QStringLiteral("SELECT * FROM personal_vehicles WHERE id = ?"), {id});
    return rows.empty() ? std::nullopt : std::optional<Row>(rows.front());
}

qint64 VehicleStore::insertVehicle(Database& db, const Row& values)
{
    return db.insert(QStringLiteral("personal_vehicles"), values);
}

// Columns missing from values keep what they hold. At least one must be given, because SET with an
// empty list is not valid SQL.
void VehicleStore::updateVehicle(Database& db, qint64 id, const Row& values)
{
    std::vector<SqlValue> bound;
    const QString assignments = vehicleStoreAssignments(values, bound);
    bound.emplace_back(id);
    db.execute(QStringLiteral("UPDATE personal_vehicles SET %1 WHERE id = ?").arg(assignments), bound);
}

Rows VehicleStore::removeVehicle(Database& db, qint64 id)
{
    // The obligations have to be read before the deletes, since the caller needs their contents
    // once the rows are gone.
    const Rows obligations = db.query(QStringLiteral("SELECT * FROM personal_vehicle_obligations WHERE vehicle_id = ?"),
                                      {id});
    // Dependent rows go first and the vehicle last, so no step leaves an entry or obligation
    // pointing at a vehicle that no longer exists.
    db.execute(QStringLiteral("DELETE FROM personal_vehicle_services WHERE vehicle_id = ?"), {id});
    db.execute(QStringLiteral("DELETE FROM personal_vehicle_obligations WHERE vehicle_id = ?"), {id});
    db.execute(QStringLiteral("DELETE FROM personal_vehicles WHERE id = ?"), {id});
    return obligations;
}

Rows VehicleStore::services(Database& db, qint64 vehicleId)
{
    // The id settles entries of the same day: of 7 and 9 with equal dates, 9 comes first.
    return db.query(
        QStringLiteral(
            "SELECT * FROM personal_vehicle_services WHERE vehicle_id = ? ORDER BY service_date DESC, id DESC"),
        {vehicleId});
}

qint64 VehicleStore::insertService(Database& db, qint64 vehicleId, const Row& entry)
{
    // The vehicle's id is set on a copy, leaving the caller's entry as it was.
    Row row = entry;
    row.set(QStringLiteral("vehicle_id"), vehicleId);
    return db.insert(QStringLiteral("personal_vehicle_services"), row);
}

void VehicleStore::updateService(Database& db, qint64 id, qint64 vehicleId, const Row& entry)
{
    std::vector<SqlValue> bound;
    const QString assignments = vehicleStoreAssignments(entry, bound);
    // The ids must follow the order of the WHERE clause. With three columns in the entry,
    // placeholders 1 to 3 are the SET list, 4 is the id and 5 the vehicle. Both ids have the same
    // type, so swapping them would still compile but address the wrong row or none.
    bound.emplace_back(id);
    bound.emplace_back(vehicleId);
    db.execute(
        QStringLiteral("UPDATE personal_vehicle_services SET %1 WHERE id = ? AND vehicle_id = ?").arg(assignments),
        bound);
}

void VehicleStore::removeService(Database& db, qint64 id, qint64 vehicleId)
{
    db.execute(QStringLiteral("DELETE FROM personal_vehicle_services WHERE id = ? AND vehicle_id = ?"),
               {id, vehicleId});
}

Rows VehicleStore::obligations(Database& db, qint64 vehicleId)
{
    return db.query(
        QStringLiteral(
            "SELECT * FROM personal_vehicle_obligations WHERE vehicle_id = ? ORDER BY due_date DESC, id DESC"),
        {vehicleId});
}

qint64 VehicleStore::insertObligation(Database& db, qint64 vehicleId, const VehicleObligation& obligation,
                                      const QString& createdAt, QDate today)
{
    // The values follow the order of the column list. The paid flag is stored as 1 or 0, and
    // updateObligation() relies on that 1 to recognise an obligation already paid.
    db.execute(
        QStringLiteral("INSERT INTO personal_vehicle_obligations (vehicle_id, kind, due_date, amount, paid, paid_date, "
                       "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {vehicleId, obligation.kind, obligation.dueDate, obligation.amount, obligation.paid ? 1 : 0,
         obligation.paid ? SqlValue(vehicleIsoDate(today)) : SqlValue(), createdAt});
    // Must be read straight after the insert, before another insert on the same connection
    // replaces it.
    return db.lastInsertRowId();
}

// An obligation first saved as paid on day 3 and corrected on day 10 keeps day 3. Saved as unpaid
// it loses the date, and paid again on day 12 it gets day 12.
void VehicleStore::updateObligation(Database& db, qint64 id, qint64 vehicleId, const VehicleObligation& obligation,
                                    QDate today)
{
    SqlValue paidDate;
    if (obligation.paid) {
        // The stored state is read before the UPDATE overwrites it, and only for a paid
        // obligation, as an unpaid one needs no date.
        const Rows stored = db.query(QStringLiteral("SELECT paid, paid_date FROM personal_vehicle_obligations "
                                                    "WHERE id = ? AND vehicle_id = ?"),
                                     {id, vehicleId});
        // The day it was paid is the day its cost counts; a later save must not move it.
        const bool alreadyPaid = !stored.empty() && stored.front().value(QStringLiteral("paid")).toInt() == 1
            && !stored.front().value(QStringLiteral("paid_date")).toText().isEmpty();
        // A row marked paid but without a date counts as newly paid and gets today.
        paidDate = alreadyPaid ? stored.front().value(QStringLiteral("paid_date")) : SqlValue(vehicleIsoDate(today));
    }
    db.execute(
        QStringLiteral("UPDATE personal_vehicle_obligations SET kind = ?, due_date = ?, amount = ?, paid = ?, "
                       "paid_date = ? WHERE id = ? AND vehicle_id = ?"),
        {obligation.kind, obligation.dueDate, obligation.amount, obligation.paid ? 1 : 0, paidDate, id, vehicleId});
}

void VehicleStore::removeObligation(Database& db, qint64 id, qint64 vehicleId)
{
    db.execute(QStringLiteral("DELETE FROM personal_vehicle_obligations WHERE id = ? AND vehicle_id = ?"),
               {id, vehicleId});
}

Rows VehicleStore::companyVehicles(Database& db)
{
    return db.query(QStringLiteral("SELECT * FROM personal_vehicles WHERE owner_company_id IS NOT NULL"));
}

Rows VehicleStore::servicesInTableOrder(Database& db, qint64 vehicleId)
{
    // Selects the same rows as services() but without ORDER BY, for which SQL promises no order,
    // so a caller that depends on one must sort.
    return db.query(QStringLiteral("SELECT * FROM personal_vehicle_services WHERE vehicle_id = ?"), {vehicleId});
}

Rows VehicleStore::obligationsInTableOrder(Database& db, qint64 vehicleId)
{
    return db.query(QStringLiteral("SELECT * FROM personal_vehicle_obligations WHERE vehicle_id = ?"), {vehicleId});
}

} // namespace pelorin
