/*
 * Stores a boat's machinery settings in boat_config, updating the boat's row or inserting it when
 * there is none. Counts and flags go through one writer and the identities text through another,
 * and each names only its own columns, so neither overwrites what the other stored. Both start
 * from the same single-row lookup: one to choose between insert and update, the other to get the
 * text it merges into.
 */
#include "app/equipment_services/boat_config_store.h"

#include "app/store/database.h"

namespace pelorin {

std::optional<Row> BoatConfigStore::read(Database& db, qint64 boatId)
{
    const Rows rows = db.query(QStringLiteral("SELECT * FROM boat_config WHERE boat_id = ? LIMIT 1"), {boatId});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

void BoatConfigStore::save(Database& db, qint64 boatId, qint64 engineCount, qint64 generatorCount,
                           const EquipmentFlags& flags, const QString& updatedAt)
{
    const bool exists = read(db, boatId).has_value();
    Row values{{QStringLiteral("boat_id"), boatId},
               {QStringLiteral("engine_count"), engineCount},
               {QStringLiteral("generator_count"), generatorCount}};
    // Flags that are off are written as 0 rather than left out, so switching a system off also
    // clears it in an existing row.
    for (int i = 0; i < EquipmentFlags::Count; ++i)
        values.set(EquipmentFlags::column(EquipmentFlags::Flag(i)), flags.has(EquipmentFlags::Flag(i)) ? 1 : 0);
    values.set(QStringLiteral("updated_at"), updatedAt);
    if (!exists) {
        db.insert(QStringLiteral("boat_config"), values);
        return;
    }
    // Column names are this file's own constants; every value is bound.
    QStringList assignments;
    std::vector<SqlValue> bound;
    // One pass fills both lists, so placeholders and values stay in step; the boat id bound after
    // the loop belongs to the WHERE clause.
    for (const auto& [column, value] : values) {
        assignments << column + QStringLiteral(" = ?");
        bound.push_back(value);
    }
    bound.push_back(boatId);
    const QString sql = QStringLiteral("UPDATE boat_config SET %1 WHERE boat_id = ?");
    db.execute(sql.arg(assignments.join(QStringLiteral(", "))), bound);
}

JsonValue BoatConfigStore::identities(Database& db, qint64 boatId)
{
    const std::optional<Row> row = read(db, boatId);
    // A boat without a row passes an empty SqlValue.
    return EquipmentIdentities::read(row ? row->value(QStringLiteral("equipment_identities")) : SqlValue());
}

void BoatConfigStore::saveIdentity(Database& db, qint64 boatId, const QString& equipmentKey,
                                   const EquipmentIdentities::Fields& fields, const QString& updatedAt)
{
    const QString text = QString::fromUtf8(
        EquipmentIdentities::withEntry(identities(db, boatId), equipmentKey, fields).serialize());
    const int changed = db.execute(
        QStringLiteral("UPDATE boat_config SET equipment_identities = ?, updated_at = ? WHERE boat_id = ?"),
        {text, updatedAt, boatId});
    // The update filters on boat_id alone, so zero changed rows means the boat has no row yet.
    if (changed == 0) {
        db.insert(QStringLiteral("boat_config"),
                  Row{{QStringLiteral("boat_id"), boatId},
                      {QStringLiteral("equipment_identities"), text},
                      {QStringLiteral("updated_at"), updatedAt}});
    }
}

Rows BoatConfigStore::all(Database& db)
{
    // Sorted by the row's own id, not by boat_id.
    return db.query(QStringLiteral("SELECT * FROM boat_config ORDER BY id ASC"));
}

} // namespace pelorin
