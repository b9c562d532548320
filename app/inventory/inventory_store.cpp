/*
 * Reads and writes a boat's parts and their stock movements through SQL on the database it is
 * given, keeping nothing between calls. The quantity is written when an item is added and when
 * stock moves; an edit leaves that column out, so it cannot shift stock without a booked movement.
 * Item rows are looked up, changed and deleted by id together with the boat, so an id from another
 * boat finds nothing. A refused change leaves as a StateError, and the several statements of an
 * add, a move or a delete hold together only inside the caller's transaction.
 */
#include "app/inventory/inventory_store.h"

#include "app/core/errors.h"
#include "app/inventory/inventory_rules.h"
#include "app/store/database.h"

#include <QUuid>

namespace pelorin {

namespace {

QString inventoryUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The columns both the add and the edit write.
Row inventoryDescriptiveColumns(const InventoryItemFields& fields)
{
    Row row{
        {QStringLiteral("name"), fields.name},
        {QStringLiteral("category"), fields.category},
        {QStringLiteral("equipment_key"), fields.equipmentKey},
        {QStringLiteral("manufacturer"), fields.manufacturer},
        {QStringLiteral("part_number"), fields.partNumber},
        {QStringLiteral("model"), fields.model},
        {QStringLiteral("serial_number"), fields.serialNumber},
        {QStringLiteral("supplier"), fields.supplier},
        {QStringLiteral("notes"), fields.notes},
        {QStringLiteral("unit_cost_cents"), fields.unitCostCents},
        {QStringLiteral("storage_location"), fields.storageLocation},
        {QStringLiteral("min_quantity"), InventoryRules::roundQuantity(fields.minQuantity)},
    };
    // Unset dimensions or photos stay out of the row altogether, so the UPDATE built from it does
    // not mention those columns and their stored values survive. Setting them to an empty value
    // here would wipe them on each such edit.
    if (fields.dimensions)
        row.set(QStringLiteral("dimensions"), *fields.dimensions);
    if (fields.photos)
        row.set(QStringLiteral("photos_json"), InventoryRules::photosJson(*fields.photos));
    return row;
}

} // namespace

Rows InventoryStore::items(Database& db, qint64 boatId)
{
    return db.query(QStringLiteral("SELECT * FROM inventory_items WHERE boat_id = ? ORDER BY name COLLATE NOCASE ASC"),
                    {boatId});
}

qint64 InventoryStore::add(Database& db, qint64 boatId, const InventoryItemFields& fields, double initialQuantity,
                           const QString& now)
{
    // The rounded value goes into the item, the test below and the first movement, so all three
    // agree. An initial quantity that rounds to 0 books no movement.
    const double quantity = InventoryRules::roundQuantity(initialQuantity);
    Row row{{QStringLiteral("uuid"), inventoryUuid()}, {QStringLiteral("boat_id"), boatId}};
    for (const auto& [column, value] : inventoryDescriptiveColumns(fields))
        row.set(column, value);
    row.set(QStringLiteral("quantity"), quantity);
    row.set(QStringLiteral("unit"), QStringLiteral("pcs"));
    row.set(QStringLiteral("created_at"), now);
    row.set(QStringLiteral("updated_at"), now);
    const qint64 itemId = db.insert(QStringLiteral("inventory_items"), row);
    if (quantity > 0) {
        db.insert(QStringLiteral("inventory_movements"),
                  Row{
                      {QStringLiteral("uuid"), inventoryUuid()},
                      {QStringLiteral("item_id"), itemId},
                      {QStringLiteral("movement_type"), QStringLiteral("in")},
                      {QStringLiteral("quantity_change"), quantity},
                      {QStringLiteral("quantity_after"), quantity},
                      {QStringLiteral("movement_date"), now},
                      {QStringLiteral("reason"), QStringLiteral("Initial stock")},
                      {QStringLiteral("created_at"), now},
                  });
    }
    return itemId;
}

void InventoryStore::update(Database& db, qint64 boatId, qint64 itemId, const InventoryItemFields& fields,
                            const QString& now)
{
    // Column names and bound values are collected in the same pass, so each question mark meets
    // its own value. The two ids are appended last because the WHERE clause follows the
    // assignments.
    QStringList assignments;
    std::vector<SqlValue> values;
    Row columns = inventoryDescriptiveColumns(fields);
    columns.set(QStringLiteral("updated_at"), now);
    for (const auto& [column, value] : columns) {
        assignments << column + QStringLiteral(" = ?");
        values.push_back(value);
    }
    values.push_back(itemId);
    values.push_back(boatId);
    const int changed = db.execute(QStringLiteral("UPDATE inventory_items SET ")
                                       + assignments.join(QStringLiteral(", "))
                                       + QStringLiteral(" WHERE id = ? AND boat_id = ?"),
                                   values);
    if (changed != 1)
        throw StateError(QStringLiteral("Item not found"));
}

double InventoryStore::move(Database& db, qint64 boatId, qint64 itemId, const InventoryMovement& movement,
                            const QString& now)
{
    const Rows stored = db.query(
        QStringLiteral("SELECT quantity FROM inventory_items WHERE id = ? AND boat_id = ? LIMIT 1"), {itemId, boatId});
    if (stored.empty())
        throw StateError(QStringLiteral("Item not found"));
    const double amount = InventoryRules::roundQuantity(movement.quantity);
    const double change = movement.added ? amount : -amount;
    // With 5 in stock, taking out 2 gives a change of -2 and 3 afterwards; taking out 6 gives -1
    // and is refused before anything is written. Rounding the sum clears the tail that binary
    // fractions leave, so using up the last of the stock does not come out slightly below 0.
    const double after = InventoryRules::roundQuantity(
        InventoryRules::asDouble(stored.front().value(QStringLiteral("quantity"))) + change);
    if (after < 0)
        throw StateError(QStringLiteral("Insufficient stock"));
    db.execute(QStringLiteral("UPDATE inventory_items SET quantity = ?, updated_at = ? WHERE id = ? AND boat_id = ?"),
               {after, now, itemId, boatId});
    // The change is stored with its sign, so 2 taken out is -2 beside the type "out", and
    // quantity_after repeats the figure just written to the item.
    db.insert(QStringLiteral("inventory_movements"),
              Row{
                  {QStringLiteral("uuid"), inventoryUuid()},
                  {QStringLiteral("item_id"), itemId},
                  {QStringLiteral("movement_type"), movement.added ? QStringLiteral("in") : QStringLiteral("out")},
                  {QStringLiteral("quantity_change"), change},
                  {QStringLiteral("quantity_after"), after},
                  {QStringLiteral("movement_date"), movement.movementDate},
                  {QStringLiteral("reason"), movement.added ? QStringLiteral("Restock") : movement.reason},
                  {QStringLiteral("notes"), movement.notes},
                  {QStringLiteral("created_at"), now},
              });
    return after;
}

Rows InventoryStore::history(Database& db, qint64 boatId, qint64 itemId)
{
    // The boat is checked through the joined item, so another boat's item id gives an empty list.
    // Movements from the dialog carry midnight of their day, so several on one day tie on the date
    // and the id puts the last booked first.
    return db.query(QStringLiteral("SELECT m.* FROM inventory_movements m JOIN inventory_items i ON i.id = m.item_id "
                                   "WHERE m.item_id = ? AND i.boat_id = ? ORDER BY m.movement_date DESC, m.id DESC"),
                    {itemId, boatId});
}

void InventoryStore::remove(Database& db, qint64 boatId, qint64 itemId)
{
    const Rows stored = db.query(
        QStringLiteral("SELECT id, quantity FROM inventory_items WHERE id = ? AND boat_id = ? LIMIT 1"),
        {itemId, boatId});
    if (stored.empty())
        throw StateError(QStringLiteral("not_found"));
    if (InventoryRules::roundQuantity(InventoryRules::asDouble(stored.front().value(QStringLiteral("quantity")))) != 0)
        throw StateError(QStringLiteral("has_stock"));
    // This statement names only the item, so it relies on the lookup above having tied the item to
    // the boat.
    db.execute(QStringLiteral("DELETE FROM inventory_movements WHERE item_id = ?"), {itemId});
    // A stored remainder below the sixth decimal counts as empty, as it reads.
    const int deleted = db.execute(
        QStringLiteral("DELETE FROM inventory_items WHERE id = ? AND boat_id = ? AND ROUND(quantity, 6) = 0"),
        {itemId, boatId});
    // The movements are already deleted here, so the history survives this error only if the
    // caller's transaction rolls back.
    if (deleted != 1)
        throw StateError(QStringLiteral("delete_failed"));
}

} // namespace pelorin
