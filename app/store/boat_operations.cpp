// DatabaseService: boat records and their removal.

#include "app/store/database_service.h"

#include "app/boats/boat_store.h"
#include "app/core/errors.h"
#include "app/store/database.h"
#include "app/store/transaction.h"

#include <QUuid>

namespace pelorin {

namespace {

const QString kNotInSharedBoat = QStringLiteral("This account section is not part of the shared boat.");

// Rows of other tables that name the boat, deleted before the boat itself.
const char* const kBoatChildTables[] = {
    "maintenance_log", "maintenance_tasks", "service_history", "service_records", "engine_hours",
    "engine_meter_history", "boat_config", "fuel_records", "hydraulic_equipment", "service_checklists",
    "medical_items", "document_records", "boat_finance_expenses", "boat_charters",
};
// These tables are keyed by charter_uuid rather than by boat, so their rows can be reached only
// through boat_charters.
const char* const kCharterSideTables[] = {
    "boat_charter_apa", "boat_charter_passengers", "bareboat_charter_details", "charter_operating_modes",
};

// Removes what the backup's reference checks would otherwise find pointing at a boat that no
// longer exists. Runs before the boat's charters go, since their side rows are found through
// them. Side tables that were never created are skipped.
void deleteBoatSideRows(Database& db, qint64 boatId, const SqlValue& boatUuid)
{
    // The subquery reads boat_charters, so without that table there is no way to tell which side
    // rows belong to the boat.
    if (db.tableExists(QStringLiteral("boat_charters"))) {
        for (const char* table : kCharterSideTables) {
            if (db.tableExists(QLatin1String(table)))
                db.execute(QStringLiteral("DELETE FROM %1 WHERE charter_uuid IN "
                                          "(SELECT uuid FROM boat_charters WHERE boat_id = ?)")
                               .arg(QLatin1String(table)),
                           {boatId});
        }
    }
    if (db.tableExists(QStringLiteral("inventory_items"))) {
        // Movements are found through their item, so they must go while the boat's items are still
        // stored.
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
    // Attachments are matched by the boat's uuid, not its row id. In SQL a comparison with null
    // matches no row, so a boat without a uuid skips the statement.
    if (!boatUuid.isNull() && db.tableExists(QStringLiteral("web_attachments")))
        db.execute(QStringLiteral("DELETE FROM web_attachments WHERE boat_uuid = ?"), {boatUuid});
}

} // namespace

QCoro::Task<std::vector<Boat>> DatabaseService::getBoats()
{
    Database& db = *co_await database();
    co_return BoatStore::all(db);
}

QCoro::Task<std::optional<Boat>> DatabaseService::getBoat(qint64 id)
{
    Database& db = *co_await database();
    co_return BoatStore::find(db, id);
}

QCoro::Task<qint64> DatabaseService::insertBoat(Boat boat)
{
    if (sharedProjection())
        throw StateError(kNotInSharedBoat);
    Row row = boat.toMap();
    // The record's own id is dropped so that the database assigns the new one.
    row.remove(QStringLiteral("id"));
    // Whatever the record held: a new boat always gets a fresh identity.
    row.set(QStringLiteral("uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    Database& db = *co_await database();
    co_return db.insert(QStringLiteral("boats"), row);
}

QCoro::Task<int> DatabaseService::updateBoat(Boat boat)
{
    // A shared boat is saved through its hook, which replaces the local update and the backup
    // request below. Without a hook the change is refused.
    if (sharedProjection()) {
        if (!sharedBoatHooks().saveBoat)
            throw StateError(kNotInSharedBoat);
        co_return co_await sharedBoatHooks().saveBoat(boat);
    }
    triggerBackup();
    if (!boat.id())
        throw ArgumentError(QStringLiteral("Boat ID is required when updating a boat."));
    Row row = boat.toMap();
    row.remove(QStringLiteral("id"));
    row.remove(QStringLiteral("uuid")); // a boat keeps the identity it got at insert
    // The SET list and the values grow in the same loop, so their positions match. If the row held
    // only columns a and b, the text would be UPDATE boats SET a = ?, b = ? WHERE id = ?, with
    // three values.
    QStringList assignments;
    std::vector<SqlValue> values;
    for (const auto& [column, value] : row) {
        assignments << column + QStringLiteral(" = ?");
        values.push_back(value);
    }
    // The id goes in last because its placeholder follows all those of the SET list.
    values.push_back(*boat.id());
    Database& db = *co_await database();
    co_return db.execute(QStringLiteral("UPDATE boats SET %1 WHERE id = ?").arg(assignments.join(QStringLiteral(", "))),
                         values);
}

// Removes a boat together with the rows that name it, in one transaction, and gives the number of
// boat rows deleted. An invalid id or a shared boat is refused before the database is asked for.
QCoro::Task<int> DatabaseService::deleteBoat(qint64 id)
{
    if (id <= 0)
        throw ArgumentError(QStringLiteral("Invalid argument (id): must be greater than 0: %1").arg(id));
    if (sharedProjection())
        throw StateError(kNotInSharedBoat);
    Database& db = *co_await database();
    // The child table loop deletes from engine_meter_history without asking whether it exists, so
    // the table must be in place before that loop runs.
    ensureMeterHistory(db);
    int deleted = 0;
    {
        // There is no await inside this block, so no other coroutine can use the connection
        // between the start of the transaction and its commit.
        Transaction transaction(db);
        // The uuid has to be read while the boat row still exists, since the attachments are
        // matched by it. For an unknown id nothing is deleted, the empty transaction is committed
        // and the result is 0.
        const Rows found = db.query(QStringLiteral("SELECT id, uuid FROM boats WHERE id = ? LIMIT 1"), {id});
        if (!found.empty()) {
            deleteBoatSideRows(db, id, found.front().value(QStringLiteral("uuid")));
            for (const char* table : kBoatChildTables)
                db.execute(QStringLiteral("DELETE FROM %1 WHERE boat_id = ?").arg(QLatin1String(table)), {id});
            deleted = db.execute(QStringLiteral("DELETE FROM boats WHERE id = ?"), {id});
        }
        transaction.commit();
    }
    // The request is made after the commit and outside the transaction's scope, and only when a
    // boat was really removed.
    if (deleted > 0)
        triggerBackup();
    co_return deleted;
}

} // namespace pelorin
