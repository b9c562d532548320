/*
 * Runs the SQL over the medical_items and medical_catalog tables. The reads return whole rows, and
 * the two single-row lookups share a helper that turns an empty result into nullopt. The one write
 * looks for the boat's item first and then updates or inserts it, with both steps inside one
 * transaction.
 */
#include "app/medical_kit/medical_kit_store.h"

#include "app/store/database.h"
#include "app/store/transaction.h"

#include <QStringList>

namespace pelorin {

namespace {

std::optional<Row> medicalKitFirstRow(Rows rows)
{
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

} // namespace

Rows MedicalKitStore::itemsForBoat(Database& db, qint64 boatId)
{
    return db.query(QStringLiteral("SELECT * FROM medical_items WHERE boat_id = ? ORDER BY id ASC"), {boatId});
}

Rows MedicalKitStore::allItems(Database& db)
{
    return db.query(QStringLiteral("SELECT * FROM medical_items ORDER BY id ASC"));
}

std::optional<Row> MedicalKitStore::item(Database& db, qint64 boatId, const QString& code)
{
    return medicalKitFirstRow(db.query(
        QStringLiteral("SELECT * FROM medical_items WHERE boat_id = ? AND catalog_code = ? LIMIT 1"), {boatId, code}));
}

std::optional<Row> MedicalKitStore::catalogItem(Database& db, const QString& code)
{
    return medicalKitFirstRow(db.query(QStringLiteral("SELECT * FROM medical_catalog WHERE code = ? LIMIT 1"), {code}));
}

Rows MedicalKitStore::antidotes(Database& db)
{
    return db.query(QStringLiteral("SELECT * FROM medical_catalog WHERE category = ? ORDER BY id ASC"),
                    {QStringLiteral("antidotes")});
}

// The boat test sits in the join's ON clause, so a catalogue row the boat lacks still comes back,
// with null onboard columns. In a WHERE clause it would drop those rows. The query sets no order
// of its own.
Rows MedicalKitStore::catalogForSearch(Database& db, qint64 boatId)
{
    return db.query(QStringLiteral("SELECT c.*, i.quantity AS onboard_quantity, i.location AS onboard_location, "
                                   "i.product_name AS onboard_product_name FROM medical_catalog c "
                                   "LEFT JOIN medical_items i ON i.catalog_code = c.code AND i.boat_id = ?"),
                    {boatId});
}

void MedicalKitStore::upsertItem(Database& db, qint64 boatId, const QString& code, const Row& changes,
                                 const Row& created)
{
    Transaction transaction(db);
    const SqlValue id = db.scalar(
        QStringLiteral("SELECT id FROM medical_items WHERE boat_id = ? AND catalog_code = ? LIMIT 1"), {boatId, code});
    if (const std::optional<qint64> itemId = id.intOrNull()) {
        QStringList assignments;
        std::vector<SqlValue> values;
        // Column names go into the SQL text while values are bound, so both lists must grow in
        // step. Two changed columns give "a = ?, b = ?" and two values, and the id follows last
        // for the WHERE.
        for (const auto& [column, value] : changes) {
            assignments << column + QStringLiteral(" = ?");
            values.push_back(value);
        }
        values.push_back(*itemId);
        db.execute(
            QStringLiteral("UPDATE medical_items SET %1 WHERE id = ?").arg(assignments.join(QStringLiteral(", "))),
            values);
    } else {
        // Nothing is added to the row here, so it must already carry its own boat_id and
        // catalog_code.
        db.insert(QStringLiteral("medical_items"), created);
    }
    transaction.commit();
}

} // namespace pelorin
