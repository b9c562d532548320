/*
 * Reads and writes boat records through the Database each call is given, keeping no state of its
 * own. Rows become Boat objects through Boat::fromMap on the way out and go back through
 * Boat::toMap on the way in, with the identity columns taken out before a write. Deleting is the
 * involved part: rows that reach the boat only through a charter, an inventory item or its uuid go
 * first, then rows holding its id, then the boat. The table lists below drive most of those
 * deletes and also the list of tables that removal may touch.
 */
#include "app/boats/boat_store.h"

#include "app/store/database.h"
#include "app/store/transaction.h"

#include <QUuid>

namespace pelorin {

namespace {

// Rows of other tables that name the boat, deleted before the boat itself.
const char* const kBoatStoreChildTables[] = {
    "maintenance_log",      "maintenance_tasks", "service_history",       "service_records",     "engine_hours",
    "engine_meter_history", "boat_config",       "fuel_records",          "hydraulic_equipment", "service_checklists",
    "medical_items",        "document_records",  "boat_finance_expenses", "boat_charters",
};
// Rows here carry a charter_uuid and no boat id of their own as far as the delete is concerned, so
// they are reached through boat_charters.
const char* const kBoatStoreCharterSideTables[] = {
    "boat_charter_apa",    "boat_charter_passengers", "bareboat_charter_details", "charter_operating_modes",
    "charter_log_entries", "charter_extra_receipts",  "charter_vat_settings",
};
// Read only by removedTables. The deletes for these tables are written out in deleteBoatSideRows
// because their keys differ (item_id, boat_id, boat_uuid), so a name added here also needs its own
// statement there.
const char* const kBoatStoreOtherTables[] = {
    "inventory_movements", "inventory_items", "boat_usage_settings", "owner_company_boats", "web_attachments",
};

// Removes what the backup's reference checks would otherwise find pointing at a boat that no
// longer exists. Runs before the boat's charters go, since their side rows are found through
// them. Side tables that were never created are skipped.
void deleteBoatSideRows(Database& db, qint64 boatId, const SqlValue& boatUuid)
{
    // The subquery below reads boat_charters, so the table has to exist before any side table can
    // be matched against it.
    if (db.tableExists(QStringLiteral("boat_charters"))) {
        for (const char* table : kBoatStoreCharterSideTables) {
            if (db.tableExists(QLatin1String(table)))
                db.execute(QStringLiteral("DELETE FROM %1 WHERE charter_uuid IN "
                                          "(SELECT uuid FROM boat_charters WHERE boat_id = ?)")
                               .arg(QLatin1String(table)),
                           {boatId});
        }
    }
    // A movement names its item, not the boat. Movements must therefore go while the items are
    // still there to be looked up; with the order swapped, the subquery would find no items and
    // the movements would stay behind.
    if (db.tableExists(QStringLiteral("inventory_items"))) {
        if (db.tableExists(QStringLiteral("inventory_movements")))
            db.execute(QStringLiteral("DELETE FROM inventory_movements WHERE item_id IN "
                                      "(SELECT id FROM inventory_items WHERE boat_id = ?)"),
                       {boatId});
        db.execute(QStringLiteral("DELETE FROM inventory_items WHERE boat_id = ?"), {boatId});
    }
    for (const char* table : {"boat_usage_settings", "owner_company_boats"}) {
        if (db.tableExists(QLatin1String(table)))
            db.execute(QStringLiteral("DELETE FROM %1 WHERE boat_id = ?").arg(QLatin1String(table)), {boatId});
    }
    // Attachments are tied to the uuid instead of the row id. A boat without a uuid has nothing to
    // match, since a comparison with NULL is true for no row in SQL.
    if (!boatUuid.isNull() && db.tableExists(QStringLiteral("web_attachments")))
        db.execute(QStringLiteral("DELETE FROM web_attachments WHERE boat_uuid = ?"), {boatUuid});
}

} // namespace

std::vector<Boat> BoatStore::all(Database& db)
{
    // NOCASE folds only the ASCII letters: "anna" comes before "Boreas", but Greek capitals and
    // small letters still sort apart.
    const Rows rows = db.query(QStringLiteral("SELECT * FROM boats ORDER BY name COLLATE NOCASE ASC"));
    std::vector<Boat> boats;
    boats.reserve(rows.size());
    for (const Row& row : rows)
        boats.push_back(Boat::fromMap(row));
    return boats;
}

std::vector<Boat> BoatStore::choices(Database& db)
{
    // These boats are for display. Passing one to update would write its unfilled fields over the
    // stored values, so load the boat with find before editing it.
    const Rows rows = db.query(
        QStringLiteral("SELECT id, uuid, name, vessel_type, port_of_registry, created_at, updated_at FROM boats "
                       "ORDER BY name COLLATE NOCASE ASC"));
    std::vector<Boat> boats;
    boats.reserve(rows.size());
    for (const Row& row : rows)
        boats.push_back(Boat::fromMap(row));
    return boats;
}

std::optional<Boat> BoatStore::find(Database& db, qint64 id)
{
    const Rows rows = db.query(QStringLiteral("SELECT * FROM boats WHERE id = ? LIMIT 1"), {id});
    if (rows.empty())
        return std::nullopt;
    return Boat::fromMap(rows.front());
}

qint64 BoatStore::insert(Database& db, const Boat& boat)
{
    Row row = boat.toMap();
    // Without an id in the row the database assigns one, which insert returns.
    row.remove(QStringLiteral("id"));
    // Whatever the record held: a new boat always gets a fresh identity.
    row.set(QStringLiteral("uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    return db.insert(QStringLiteral("boats"), row);
}

int BoatStore::update(Database& db, const Boat& boat)
{
    Row row = boat.toMap();
    row.remove(QStringLiteral("id"));
    row.remove(QStringLiteral("uuid"));
    // The columns are Boat's own, never data.
    QStringList assignments;
    std::vector<SqlValue> values;
    // Column and value are added in the same pass, so the nth placeholder meets the nth value.
    // With columns a and b the text is "a = ?, b = ?" and the values are a, b and then the id.
    for (const auto& [column, value] : row) {
        assignments << column + QStringLiteral(" = ?");
        values.push_back(value);
    }
    // The id comes last because the placeholder of WHERE follows those of SET.
    values.push_back(boat.id().value_or(0));
    return db.execute(QStringLiteral("UPDATE boats SET %1 WHERE id = ?").arg(assignments.join(QStringLiteral(", "))),
                      values);
}

int BoatStore::remove(Database& db, qint64 id)
{
    Transaction transaction(db);
    int deleted = 0;
    // The uuid is read now because the attachments need it and the boat's row is gone by the end.
    const Rows found = db.query(QStringLiteral("SELECT id, uuid FROM boats WHERE id = ? LIMIT 1"), {id});
    // For an unknown id nothing is touched, not even child rows that still carry that id, and the
    // result is 0.
    if (!found.empty()) {
        deleteBoatSideRows(db, id, found.front().value(QStringLiteral("uuid")));
        // boat_charters is in this list, which is why the side rows found through it had to go
        // first. These tables are deleted from without a tableExists check.
        for (const char* table : kBoatStoreChildTables)
            db.execute(QStringLiteral("DELETE FROM %1 WHERE boat_id = ?").arg(QLatin1String(table)), {id});
        deleted = db.execute(QStringLiteral("DELETE FROM boats WHERE id = ?"), {id});
    }
    // Also reached when no boat was found, which closes the transaction with nothing changed. An
    // exception on the way here skips the commit.
    transaction.commit();
    return deleted;
}

QStringList BoatStore::removedTables()
{
    // The names come in the order remove works through them, with boats last.
    QStringList tables;
    for (const char* table : kBoatStoreCharterSideTables)
        tables << QLatin1String(table);
    for (const char* table : kBoatStoreOtherTables)
        tables << QLatin1String(table);
    for (const char* table : kBoatStoreChildTables)
        tables << QLatin1String(table);
    tables << QStringLiteral("boats");
    return tables;
}

Rows BoatStore::uuidsAndNames(Database& db)
{
    // Unlike the other listings, capitals come first here: "Zoe" stands before "anna".
    return db.query(QStringLiteral("SELECT uuid, name FROM boats ORDER BY name"));
}

bool BoatStore::uuidExists(Database& db, const QString& uuid)
{
    return !db.query(QStringLiteral("SELECT 1 FROM boats WHERE uuid = ? LIMIT 1"), {uuid}).empty();
}

} // namespace pelorin
