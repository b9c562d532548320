/*
 * Runs the document queries through the gateway the caller passes in, and finds the real file
 * behind a stored attachment path. Each query wraps a DocumentStore call in a closure for the
 * gateway's read or write, and each write also names its table, its boat and whether a backup is
 * requested. Resolving a path uses no database: it tests the path against folders on disk and
 * gives none when no file there matches.
 */
#include "app/boats/document_records.h"

#include "app/account/account_storage.h"
#include "app/core/iso_timestamp.h"
#include "app/core/clock.h"
#include "app/account/current_user.h"
#include "app/core/errors.h"
#include "app/core/paths.h"
#include "app/store/account_database.h"

#include <QDir>
#include <QFileInfo>

namespace pelorin {

namespace {

const QStringList kDocumentRecordsTables{QStringLiteral("document_records")};

QString documentRecordsTimestamp()
{
    return IsoTimestamp(Clock::instance().now()).toIsoString();
}

// The existing file's canonical path when it lies inside one of the folders; else empty.
QString documentAttachmentInside(const QString& candidate, const QStringList& folders)
{
    const QFileInfo file(candidate);
    // Rejects folders and missing files, so the canonical path below belongs to an existing file.
    if (!file.isFile())
        return {};
    // Canonical paths have symbolic links and ".." resolved, so a link inside a folder that points
    // outside it fails the comparison.
    const QString canonical = file.canonicalFilePath();
    for (const QString& folder : folders) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        // The slash keeps a root "/a/docs" from matching "/a/docs-old/x.pdf". A folder that does
        // not exist has an empty canonical path and must be skipped, since "/" alone would match
        // every absolute Unix path.
        if (!root.isEmpty() && canonical.startsWith(root + QLatin1Char('/')))
            return canonical;
    }
    return {};
}

} // namespace

QCoro::Task<std::optional<Row>> DocumentRecords::getDocumentRecord(AccountDatabase& records, qint64 boatId,
                                                                   QString documentKey)
{
    // The closure captures copies because this function returns the task at once, and references
    // to its parameters would then dangle.
    return records.read([boatId, documentKey](Database& db) { return DocumentStore::find(db, boatId, documentKey); });
}

QCoro::Task<Rows> DocumentRecords::getAllDocumentRecords(AccountDatabase& records)
{
    return records.read([](Database& db) { return DocumentStore::all(db); });
}

QCoro::Task<> DocumentRecords::saveDocumentRecord(AccountDatabase& records, Row record)
{
    // The boat named to the gateway comes from the row itself, so it cannot differ from the record
    // being written.
    const std::optional<qint64> boatId = record.value(QStringLiteral("boat_id")).intOrNull();
    return records.write({kDocumentRecordsTables, boatId}, BackupPolicy::RequestBackup,
                         [record](Database& db) { DocumentStore::save(db, record); });
}

QCoro::Task<> DocumentRecords::saveDocumentAttachment(AccountDatabase& records, qint64 boatId, QString documentKey,
                                                      QString attachmentName, QString attachmentPath,
                                                      QString attachmentType)
{
    // Taken before the write is handed over, so the stamp is the time of the call and not of the
    // write.
    const QString now = documentRecordsTimestamp();
    return records.write({kDocumentRecordsTables, boatId}, BackupPolicy::RequestBackup,
                         [boatId, documentKey, attachmentName, attachmentPath, attachmentType, now](Database& db) {
        DocumentStore::setAttachment(db, boatId, documentKey, attachmentName, attachmentPath, attachmentType, now);
    });
}

QCoro::Task<> DocumentRecords::removeDocumentAttachment(AccountDatabase& records, qint64 boatId, QString documentKey)
{
    const QString now = documentRecordsTimestamp();
    return records.write({kDocumentRecordsTables, boatId}, BackupPolicy::NoBackup,
                         [boatId, documentKey, now](Database& db) {
        DocumentStore::clearAttachment(db, boatId, documentKey, now);
    });
}

QCoro::Task<std::optional<QString>> DocumentRecords::resolveAttachmentPath(std::optional<QString> storedPath)
{
    if (!storedPath || storedPath->trimmed().isEmpty())
        co_return std::nullopt;
    const QString path = storedPath->trimmed();
    const QString documentsRoot = AppPaths::documents();
    const QString restored = QDir(documentsRoot).filePath(QStringLiteral("documents"));
    // Stored paths come from data (a restored backup, an imported boat): only files in the two
    // folders the program itself writes attachments to are ever handed out.
    QStringList allowed{restored};
    // The account's folder is only asked for while someone is signed in; otherwise the restored
    // folder alone counts.
    if (CurrentUser::instance().isSignedIn())
        allowed << co_await AccountStorage::current().documentsDirectory();

    if (path.startsWith(QLatin1String("documents/")) || QDir::isRelativePath(path)) {
        // A path starting with "documents/" already carries the folder's name and is placed under
        // its parent; a bare "a.pdf" is placed in the restored folder, so both forms lead to the
        // same place.
        const QString base = path.startsWith(QLatin1String("documents/")) ? documentsRoot : restored;
        QString candidate;
        try {
            candidate = AppPaths::confine(base, path);
        } catch (const ArgumentError&) {
            co_return std::nullopt;
        }
        // Relative paths are looked up in the restored folder only, even when the account's folder
        // is allowed as well.
        const QString found = documentAttachmentInside(candidate, {restored});
        co_return found.isEmpty() ? std::nullopt : std::optional<QString>(found);
    }
    if (const QString found = documentAttachmentInside(path, allowed); !found.isEmpty())
        co_return found;
    // A file moved with a restore keeps its name in the restored folder.
    const QString fileName = QFileInfo(path).fileName();
    // A path that ends in a slash has no file name to look for.
    if (fileName.isEmpty())
        co_return std::nullopt;
    // Only the last part of the old path is used: "/old/place/a.pdf" is looked up as "a.pdf" in
    // the restored folder, under the same containment test.
    const QString found = documentAttachmentInside(QDir(restored).filePath(fileName), {restored});
    co_return found.isEmpty() ? std::nullopt : std::optional<QString>(found);
}

QCoro::Task<ExpiryReport> DocumentRecords::getExpiryReport(AccountDatabase& records, qint64 boatId)
{
    return records.read([boatId](Database& db) { return DocumentStore::expiryReport(db, boatId); });
}

} // namespace pelorin
