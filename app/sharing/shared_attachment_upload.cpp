/*
 * Matches the boat's local document rows with the workspace's records by document key and sends
 * the file of a row whose shared record holds no attachment yet. The rows and the record listing
 * are both read once, before the first upload, and the loop works from those copies. For a
 * matching row it resolves the stored path, checks the size, reads the bytes and awaits
 * putAttachment before it turns to the next row. When a file ends the run, what was sent before it
 * stays sent.
 */
#include "app/sharing/shared_attachment_upload.h"

#include "app/boats/document_records.h"
#include "app/core/errors.h"
#include "app/core/json_value.h"
#include "app/crew/crew_access_service.h"
#include "app/crew/crew_record_pages.h"
#include "app/sharing/shared_local_file_io.h"
#include "app/store/account_database.h"
#include "app/store/database.h"

#include <QFileInfo>

namespace pelorin {

namespace {

// Counts raw bytes, 512 times 1024, and is inclusive: a file of exactly 524288 bytes still goes.
// Base64 turns such a file into 699052 characters in the request.
constexpr qint64 kSharedAttachmentMaxBytes = 524288;

const QString kUploadTable = QStringLiteral("document_records");

// The first shared record of the document key, or null.
JsonValue uploadSharedRecordOf(const JsonValue& records, const QString& documentKey)
{
    // The array test sits in the loop condition, so an answer of another shape gives no match
    // instead of an error.
    for (qsizetype i = 0; records.isArray() && i < records.size(); ++i) {
        const JsonValue& record = records.at(i);
        const JsonValue data = record.isObject() ? record.value(QStringLiteral("data")) : JsonValue();
        if (data.isObject() && data.value(QStringLiteral("document_key")) == JsonValue(documentKey))
            return record;
    }
    return JsonValue();
}

// Folds SQL NULL into an empty string, so one isEmpty() test covers both.
QString uploadTextOf(const SqlValue& value)
{
    return value.isNull() ? QString() : value.toText();
}

// The arguments of the two calls, so the upload reads one call a line.
JsonValue uploadListArguments(const QString& workspaceId)
{
    return JsonValue(JsonValue::Members{{QStringLiteral("boatId"), JsonValue(workspaceId)},
                                        {QStringLiteral("table"), JsonValue(kUploadTable)}});
}

// The id and revision come from the listing read before the loop, so the upload names the same
// state of the record that was found to have no attachment.
JsonValue uploadPutArguments(const QString& workspaceId, const JsonValue& shared, const QString& name,
                             const QByteArray& bytes)
{
    return JsonValue(JsonValue::Members{{QStringLiteral("boatId"), JsonValue(workspaceId)},
                                        {QStringLiteral("table"), JsonValue(kUploadTable)},
                                        {QStringLiteral("recordId"), shared.value(QStringLiteral("id"))},
                                        {QStringLiteral("revision"), shared.value(QStringLiteral("revision"))},
                                        {QStringLiteral("name"), JsonValue(name)},
                                        {QStringLiteral("base64"), JsonValue(QString::fromLatin1(bytes.toBase64()))}});
}

} // namespace

QCoro::Task<> uploadSharedAttachments(CrewAccessService& crew, qint64 localBoatId, QString workspaceId,
                                      std::function<void(const QString&)> progress)
{
    QCoro::Task<Rows> reading = AccountDatabase::instance().read([localBoatId](Database& db) {
        return db.query(QStringLiteral("SELECT * FROM document_records WHERE boat_id = ? ORDER BY id"), {localBoatId});
    });
    const Rows rows = co_await std::move(reading);
    QCoro::Task<JsonValue> listing = crewRecordPages(
        [&crew](QString op, JsonValue arguments) { return crew.call(std::move(op), std::move(arguments)); },
        QStringLiteral("listRecords"), uploadListArguments(workspaceId));
    const JsonValue records = co_await std::move(listing);

    for (const Row& row : rows) {
        const JsonValue shared = uploadSharedRecordOf(records, uploadTextOf(row.value(QStringLiteral("document_key"))));
        if (!shared.isObject() || !shared.value(QStringLiteral("attachment")).isNull())
            continue;
        const QString storedName = uploadTextOf(row.value(QStringLiteral("attachment_name")));
        // The fallback serves a row that has a file but no name. storedName itself stays empty,
        // because the check further down tells the two cases apart by it.
        const QString name = storedName.isEmpty() ? QStringLiteral("document.pdf") : storedName;
        const QString storedPath = uploadTextOf(row.value(QStringLiteral("attachment_path")));
        std::optional<QByteArray> bytes;
        if (!storedPath.isEmpty()) {
            QCoro::Task<std::optional<QString>> resolving = DocumentRecords::resolveAttachmentPath(storedPath);
            const std::optional<QString> path = co_await std::move(resolving);
            // Sized before it is read, so an oversized file is never taken into memory.
            if (path && QFileInfo(*path).size() > kSharedAttachmentMaxBytes)
                throw StateError(
                    name
                    + QStringLiteral(" exceeds 512 KB. Records were published; this attachment was not uploaded."));
            if (path)
                bytes = readSharedLocalFile(*path);
        }
        // No path, a path that does not resolve and a read that yields nothing all end up here.
        // Without a stored name the row counts as having no attachment; with one, the user is told
        // which file is missing.
        if (!bytes || bytes->isEmpty()) {
            if (storedName.isEmpty())
                continue;
            throw StateError(
                QStringLiteral("Attachment unavailable: ") + storedName
                + QStringLiteral(". Records were published; select the file again in the shared document."));
        }
        // Checked again on the bytes in hand, since the file can grow between the size query and
        // the read.
        if (bytes->size() > kSharedAttachmentMaxBytes)
            throw StateError(
                name + QStringLiteral(" exceeds 512 KB. Records were published; this attachment was not uploaded."));
        progress(name);
        QCoro::Task<JsonValue> putting = crew.call(QStringLiteral("putAttachment"),
                                                   uploadPutArguments(workspaceId, shared, name, *bytes));
        co_await std::move(putting);
    }
}

} // namespace pelorin
