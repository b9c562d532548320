/*
 * Reads and writes the rows of document_records, where a record is addressed by boat_id and
 * document_key together. The methods keep no state: each builds its SQL, binds the values and runs
 * them on the Database passed in. Saving tries an update before an insert, while the attachment
 * columns also have updates of their own. The expiry report joins a second source, the medical
 * catalogue, in a matching column layout.
 */
#include "app/boats/document_store.h"

#include "app/store/database.h"

#include <QStringList>

namespace pelorin {

std::optional<Row> DocumentStore::find(Database& db, qint64 boatId, const QString& documentKey)
{
    const Rows rows = db.query(
        QStringLiteral("SELECT * FROM document_records WHERE boat_id = ? AND document_key = ? LIMIT 1"),
        {boatId, documentKey});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

Rows DocumentStore::all(Database& db)
{
    return db.query(QStringLiteral("SELECT * FROM document_records ORDER BY id ASC"));
}

void DocumentStore::save(Database& db, const Row& record)
{
    QStringList assignments;
    std::vector<SqlValue> values;
    // Column names cannot be bound as parameters, so each is checked against the table and quoted
    // before it goes into the SQL text; the values stay bound.
    for (const auto& [column, value] : record) {
        db.requireColumn(QStringLiteral("document_records"), column);
        assignments << Database::quoteIdentifier(column) + QStringLiteral(" = ?");
        values.push_back(value);
    }
    // The two key values are bound again for the WHERE clause. A record of boat_id, document_key
    // and cost gives three assignments and five bound values.
    values.push_back(record.value(QStringLiteral("boat_id")));
    values.push_back(record.value(QStringLiteral("document_key")));
    const int changed = assignments.isEmpty()
        ? 0
        : db.execute(QStringLiteral("UPDATE document_records SET %1 WHERE boat_id = ? AND document_key = ?")
                         .arg(assignments.join(QStringLiteral(", "))),
                     values);
    // No row matched, or the record was empty and no UPDATE ran: the record goes in as a new row.
    if (changed == 0)
        db.insert(QStringLiteral("document_records"), record);
}

void DocumentStore::setAttachment(Database& db, qint64 boatId, const QString& documentKey,
                                  const QString& attachmentName, const QString& attachmentPath,
                                  const QString& attachmentType, const QString& updatedAt)
{
    // The bound values follow the order of the statement, path before name, which differs from the
    // parameter order.
    db.execute(QStringLiteral("UPDATE document_records SET attachment_path = ?, attachment_name = ?, "
                              "attachment_type = ?, updated_at = ? WHERE boat_id = ? AND document_key = ?"),
               {attachmentPath, attachmentName, attachmentType, updatedAt, boatId, documentKey});
}

void DocumentStore::clearAttachment(Database& db, qint64 boatId, const QString& documentKey, const QString& updatedAt)
{
    db.execute(QStringLiteral("UPDATE document_records SET attachment_path = NULL, attachment_name = NULL, "
                              "attachment_type = NULL, updated_at = ? WHERE boat_id = ? AND document_key = ?"),
               {updatedAt, boatId, documentKey});
}

ExpiryReport DocumentStore::expiryReport(Database& db, qint64 boatId)
{
    ExpiryReport report;
    report.documents = db.query(
        QStringLiteral("SELECT 'document' AS type, document_key AS code, category_id AS category, expiry_date, "
                       "no_expiry, cost, quantity, NULL AS required_quantity, NULL AS name_el, NULL AS name_en "
                       "FROM document_records WHERE boat_id = ? AND enabled = 1"),
        {boatId});
    // The boat is matched in the ON clause so that catalogue rows without an item survive the
    // join, with quantity 0 and is_missing 1. In the WHERE clause the condition would drop them.
    report.medical = db.query(
        QStringLiteral(
            "SELECT 'medical' AS type, c.code AS code, c.category AS category, i.expiry_date AS expiry_date, "
            "0 AS no_expiry, i.cost AS cost, COALESCE(i.quantity, 0) AS quantity, "
            "c.required_quantity AS required_quantity, c.name_el AS name_el, c.name_en AS name_en, "
            "CASE WHEN i.id IS NULL THEN 1 ELSE 0 END AS is_missing "
            "FROM medical_catalog c LEFT JOIN medical_items i ON i.catalog_code = c.code AND i.boat_id = ? "
            "WHERE c.required_quantity > 0 ORDER BY c.category ASC, c.code ASC"),
        {boatId});
    return report;
}

Rows DocumentStore::attachmentPaths(Database& db)
{
    return db.query(QStringLiteral("SELECT attachment_path FROM document_records WHERE attachment_path IS NOT NULL "
                                   "AND attachment_path <> ''"));
}

} // namespace pelorin
