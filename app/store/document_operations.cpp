// DatabaseService: document records, their attachments and the expiry report.

#include "app/store/database_service.h"

#include "app/account/account_storage.h"
#include "app/core/iso_timestamp.h"
#include "app/core/clock.h"
#include "app/account/current_user.h"
#include "app/core/paths.h"
#include "app/store/database.h"

#include <QDir>
#include <QFileInfo>

namespace pelorin {

namespace {

// Gives the updated_at value for both attachment updates. They call it before their atomic body
// starts, so the stored time is that of the request. saveDocumentRecord does not use it: there
// updated_at is written only when the caller's map holds it.
QString documentTimestamp()
{
    return IsoTimestamp(Clock::instance().now()).toIsoString();
}

// The existing file's canonical path when it lies inside one of the folders; else empty.
QString attachmentInside(const QString& candidate, const QStringList& folders)
{
    const QFileInfo file(candidate);
    if (!file.isFile())
        return {};
    // Resolves symbolic links and ".." first, so a link placed inside a folder but pointing
    // outside it is judged by its target.
    const QString canonical = file.canonicalFilePath();
    for (const QString& folder : folders) {
        // A folder that does not exist has an empty canonical path. Without the isEmpty test the
        // prefix would become "/" and match every absolute Unix path. The added slash keeps
        // "/data/documents" from accepting "/data/documents-old/a.pdf".
        const QString root = QFileInfo(folder).canonicalFilePath();
        if (!root.isEmpty() && canonical.startsWith(root + QLatin1Char('/')))
            return canonical;
    }
    return {};
}

} // namespace

QCoro::Task<std::optional<Row>> DatabaseService::getDocumentRecord(qint64 boatId, QString documentKey)
{
    Database& db = *co_await database();
    const Rows rows = db.query(
        QStringLiteral("SELECT * FROM document_records WHERE boat_id = ? AND document_key = ? LIMIT 1"),
        {boatId, documentKey});
    if (rows.empty())
        co_return std::nullopt;
    co_return rows.front();
}

// Updates the record with the map's boat_id and document_key, or inserts the map as a new row when
// none matches. An update sets just the columns present in the map, so a partial map leaves the
// other stored values alone.
QCoro::Task<> DatabaseService::saveDocumentRecord(Row record)
{
    triggerBackup();
    // Named lambda and task, captured by reference: GCC 12 mishandles temporaries and
    // captured parameters in an awaited expression, and the frame outlives the awaited body.
    std::function<QCoro::Task<>(Database&)> body = [&record](Database& db) -> QCoro::Task<> {
        // The columns come from the caller's map, so each is checked against the table first.
        QStringList assignments;
        std::vector<SqlValue> values;
        for (const auto& [column, value] : record) {
            // Column names cannot be bound as parameters and go into the SQL text itself, hence
            // the check and the quoting; the values stay bound.
            db.requireColumn(QStringLiteral("document_records"), column);
            assignments << Database::quoteIdentifier(column) + QStringLiteral(" = ?");
            values.push_back(value);
        }
        // The WHERE values follow the SET values, in placeholder order. A map of boat_id,
        // document_key and cost gives three assignments and five bound values, the two keys
        // appearing twice.
        values.push_back(record.value(QStringLiteral("boat_id")));
        values.push_back(record.value(QStringLiteral("document_key")));
        const int changed = assignments.isEmpty()
            ? 0
            : db.execute(QStringLiteral("UPDATE document_records SET %1 WHERE boat_id = ? AND document_key = ?")
                             .arg(assignments.join(QStringLiteral(", "))),
                         values);
        // Zero means that no row matched, not that the values were unchanged: SQLite counts each
        // row an UPDATE matches. Update and insert share one atomic body.
        if (changed == 0)
            db.insert(QStringLiteral("document_records"), record);
        co_return;
    };
    QCoro::Task<> write = atomic(body);
    co_await std::move(write);
}

// The record must already exist: with no row for this boat and key, the UPDATE matches nothing and
// the attachment is not stored.
QCoro::Task<> DatabaseService::saveDocumentAttachment(qint64 boatId, QString documentKey,
                                                      QString attachmentName, QString attachmentPath,
                                                      QString attachmentType)
{
    triggerBackup();
    // Ordered by the placeholders, so the path comes before the name, unlike in the parameter
    // list.
    const std::vector<SqlValue> values{attachmentPath, attachmentName, attachmentType, documentTimestamp(), boatId,
                                       documentKey};
    std::function<QCoro::Task<>(Database&)> body = [&values](Database& db) -> QCoro::Task<> {
        db.execute(QStringLiteral("UPDATE document_records SET attachment_path = ?, attachment_name = ?, "
                                  "attachment_type = ?, updated_at = ? WHERE boat_id = ? AND document_key = ?"),
                   values);
        co_return;
    };
    QCoro::Task<> write = atomic(body);
    co_await std::move(write);
}

// Clears the attachment columns and keeps the record; the file on disk is not touched here.
QCoro::Task<> DatabaseService::removeDocumentAttachment(qint64 boatId, QString documentKey)
{
    const std::vector<SqlValue> values{documentTimestamp(), boatId, documentKey};
    std::function<QCoro::Task<>(Database&)> body = [&values](Database& db) -> QCoro::Task<> {
        db.execute(QStringLiteral("UPDATE document_records SET attachment_path = NULL, attachment_name = NULL, "
                                  "attachment_type = NULL, updated_at = ? WHERE boat_id = ? AND document_key = ?"),
                   values);
        co_return;
    };
    QCoro::Task<> write = atomic(body);
    co_await std::move(write);
}

// Turns a stored path into the canonical path of an existing file, or nullopt. Relative paths are
// looked up in the restored folder alone; absolute ones are tried as they stand, then by file
// name.
QCoro::Task<std::optional<QString>> DatabaseService::resolveAttachmentPath(std::optional<QString> storedPath)
{
    if (!storedPath || storedPath->trimmed().isEmpty())
        co_return std::nullopt;
    const QString path = storedPath->trimmed();
    const QString documentsRoot = AppPaths::documents();
    const QString restored = QDir(documentsRoot).filePath(QStringLiteral("documents"));
    // Stored paths come from data (a restored backup, an imported boat): only files in the two
    // folders the program itself writes attachments to are ever handed out.
    QStringList allowed{restored};
    // The account's folder counts only while someone is signed in, and only for absolute paths.
    if (CurrentUser::instance().isSignedIn())
        allowed << co_await AccountStorage::current().documentsDirectory();

    if (path.startsWith(QLatin1String("documents/")) || QDir::isRelativePath(path)) {
        // With root R, "documents/a.pdf" and "a.pdf" both lead to R/documents/a.pdf. Joining the
        // first to the restored folder would double the "documents" part.
        const QString base = path.startsWith(QLatin1String("documents/")) ? documentsRoot : restored;
        QString candidate;
        try {
            candidate = AppPaths::confine(base, path);
        } catch (const ArgumentError&) {
            // A path that cannot be confined is treated like a missing file, so callers handle one
            // kind of failure.
            co_return std::nullopt;
        }
        const QString found = attachmentInside(candidate, {restored});
        co_return found.isEmpty() ? std::nullopt : std::optional<QString>(found);
    }
    if (const QString found = attachmentInside(path, allowed); !found.isEmpty())
        co_return found;
    // A file moved with a restore keeps its name in the restored folder.
    const QString fileName = QFileInfo(path).fileName();
    if (fileName.isEmpty())
        co_return std::nullopt;
    // Only the last path component survives: "/old/place/scan.pdf" is sought as "scan.pdf"
    // directly in the restored folder, not in its subfolders.
    const QString found = attachmentInside(QDir(restored).filePath(fileName), {restored});
    co_return found.isEmpty() ? std::nullopt : std::optional<QString>(found);
}

// Gives both lists the same leading column names, so they can be read alike. No date is compared
// here: enabled documents come back whether or not they expire.
QCoro::Task<ExpiryReport> DatabaseService::getExpiryReport(qint64 boatId)
{
    Database& db = *co_await database();
    ExpiryReport report;
    report.documents = db.query(
        QStringLiteral("SELECT 'document' AS type, document_key AS code, category_id AS category, expiry_date, "
                       "no_expiry, cost, quantity, NULL AS required_quantity, NULL AS name_el, NULL AS name_en "
                       "FROM document_records WHERE boat_id = ? AND enabled = 1"),
        {boatId});
    // The boat test sits in the ON clause; in WHERE it would drop the catalogue rows the boat has
    // no item for. If M1 requires 5 and the boat has none, the row shows quantity 0 and is_missing
    // 1, while an item stored with quantity 0 has is_missing 0. Entries requiring 0, such as A5,
    // are left out.
    report.medical = db.query(
        QStringLiteral("SELECT 'medical' AS type, c.code AS code, c.category AS category, i.expiry_date AS expiry_date, "
                       "0 AS no_expiry, i.cost AS cost, COALESCE(i.quantity, 0) AS quantity, "
                       "c.required_quantity AS required_quantity, c.name_el AS name_el, c.name_en AS name_en, "
                       "CASE WHEN i.id IS NULL THEN 1 ELSE 0 END AS is_missing "
                       "FROM medical_catalog c LEFT JOIN medical_items i ON i.catalog_code = c.code AND i.boat_id = ? "
                       "WHERE c.required_quantity > 0 ORDER BY c.category ASC, c.code ASC"),
        {boatId});
    co_return report;
}

} // namespace pelorin
