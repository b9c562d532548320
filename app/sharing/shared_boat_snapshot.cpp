/*
 * Builds a JSON copy of one boat's shared records straight from the local tables. It first maps
 * the local ids of the boat's items and hydraulic rows to shared ids, then walks the schema's
 * tables and writes one record per row, swapping the two link columns for mapped ids. The maps
 * must be complete before the walk, since a row may link to one that comes later.
 */
#include "app/sharing/shared_boat_snapshot.h"

#include "app/sharing/shared_boat_schema.h"
#include "app/sharing/shared_change_set.h"
#include "app/store/database.h"

#include <QHash>

namespace pelorin {

namespace {

const QString kSnapshotItems = QStringLiteral("inventory_items");
const QString kSnapshotMovements = QStringLiteral("inventory_movements");
const QString kSnapshotHydraulics = QStringLiteral("hydraulic_equipment");

// An empty uuid would give every such row the same source, so it counts as none.
QString snapshotSourceId(const Row& row)
{
    const SqlValue uuid = row.value(QStringLiteral("uuid"));
    if (!uuid.isNull() && !uuid.toText().isEmpty())
        return uuid.toText();
    // A row with id 12 and no uuid gets "local_12". Hashing this same text gives the row's shared
    // id, so links and sourceId agree.
    return QStringLiteral("local_") + QString::number(row.value(QStringLiteral("id")).toInt());
}

Rows snapshotRows(Database& db, const QString& table, qint64 boatId)
{
    // Movements are picked through the item they belong to, so one whose item is on another boat
    // or gone is left out.
    if (table == kSnapshotMovements) {
        return db.query(QStringLiteral("SELECT m.* FROM inventory_movements m JOIN inventory_items i ON i.id=m.item_id"
                                       " WHERE i.boat_id=? ORDER BY m.id"),
                        {boatId});
    }
    // A table name cannot be a bound parameter, so it is quoted into the text while the boat id is
    // bound.
    return db.query(QStringLiteral("SELECT * FROM ") + Database::quoteIdentifier(table)
                        + QStringLiteral(" WHERE boat_id = ? ORDER BY id"),
                    {boatId});
}

// Local id -> shared id of one table's rows of the boat.
QHash<qint64, QString> snapshotLinkedIds(const Rows& rows)
{
    QHash<qint64, QString> ids;
    for (const Row& row : rows)
        ids.insert(row.value(QStringLiteral("id")).toInt(), sharedRecordIdentity(snapshotSourceId(row)));
    return ids;
}

} // namespace

JsonValue readSharedBoatSnapshot(Database& db, qint64 boatId)
{
    const QHash<qint64, QString> items = snapshotLinkedIds(snapshotRows(db, kSnapshotItems, boatId));
    const QHash<qint64, QString> units = snapshotLinkedIds(snapshotRows(db, kSnapshotHydraulics, boatId));
    JsonValue snapshot = JsonValue::object();
    for (const SharedBoatTable& table : sharedBoatSchema().tables()) {
        const QHash<qint64, QString>* links = nullptr;
        QString linkField;
        if (table.key == kSnapshotMovements) {
            links = &items;
            linkField = QStringLiteral("item_id");
        } else if (table.key == kSnapshotHydraulics) {
            links = &units;
            linkField = QStringLiteral("power_unit_id");
        }
        JsonValue records = JsonValue::array();
        for (const Row& row : snapshotRows(db, table.key, boatId)) {
            JsonValue data = JsonValue::object();
            for (const SharedBoatField& field : table.fields) {
                const SqlValue value = row.value(field.key);
                if (links && field.key == linkField) {
                    // A null link and an id missing from the map both end as an empty string,
                    // which becomes null below. With item 7 lacking a uuid, item_id 7 becomes the
                    // identity of "local_7".
                    const QString linked = value.isNull() ? QString() : links->value(value.toInt());
                    data.insert(field.key, linked.isEmpty() ? JsonValue() : JsonValue(linked));
                } else {
                    // Nulls stay null here; the schema's default is not filled in, unlike in the
                    // change set's fieldOf.
                    data.insert(field.key, JsonValue::fromSqlValue(value));
                }
            }
            records.append(JsonValue(JsonValue::Members{{QStringLiteral("sourceId"), JsonValue(snapshotSourceId(row))},
                                                        {QStringLiteral("data"), std::move(data)}}));
        }
        snapshot.insert(table.key, std::move(records));
    }
    return snapshot;
}

} // namespace pelorin
