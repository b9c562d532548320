/*
 * Opens a password-protected transfer file and either describes its boat or adds it to the
 * account's database. Both public calls decrypt first; the preview then checks the payload and
 * counts entries, while the import tries to write the payload as it streams and falls back to
 * parsing it whole. Both routes share one stage tracker, so the caller sees a single run of
 * stages. Attachments are decoded into a staging folder, the rows are committed, and only then do
 * the files take their final names. Until the commit a failure is undone by removing that folder;
 * afterwards the rows already name the final paths.
 */
#include "app/transfer/boat_import_service.h"

#include "app/account/account_storage.h"
#include "app/core/diagnostics.h"
#include "app/core/json_pull_reader.h"
#include "app/core/json_value.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/transfer/boat_crypto_service.h"
#include "app/transfer/boat_import_stream.h"
#include "app/transfer/boat_import_writer.h"
#include "app/transfer/boat_transfer_manifest.h"
#include "app/transfer/boat_transfer_payload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUuid>

#include <algorithm>

namespace pelorin {

namespace {

// The outcome of openTransfer: the payload has passed the checksum check before the manifest is
// read from it, so code holding one of these needs to repeat neither check.
struct OpenedTransfer {
    JsonValue payload;
    BoatTransferManifest manifest;
};

// Each stage once, in order: an import that reads the payload whole after the stream gave up
// does not report its stages again.
class ImportStages {
public:
    explicit ImportStages(BoatImportProgress progress) : m_progress(std::move(progress)) { }
    void report(BoatImportStage stage)
    {
        // Relies on the enum values rising in the order of the work. After a streamed attempt has
        // reported importingDatabase, the whole read's verifyingChecksum is lower and is dropped,
        // so the next stage the caller hears of is done.
        if (m_reported && *m_reported >= stage)
            return;
        m_reported = stage;
        // The callback may be empty, as it is for a preview; the stage is still remembered.
        if (m_progress)
            m_progress(stage, importStageFraction(stage));
    }

private:
    BoatImportProgress m_progress;
    // Holds no value until the first report, so that whichever stage comes first gets through.
    std::optional<BoatImportStage> m_reported;
};

// Turns the cipher's failures into import statuses with a text for the user; exceptions of other
// types pass through unchanged. Both parameters are taken by value, so they live in the
// coroutine's own frame while it is suspended.
QCoro::Task<QByteArray> decryptTransfer(QByteArray file, QString password)
{
    try {
        QCoro::Task<QByteArray> opening = BoatCryptoService::instance().unpackBoatBackup(std::move(file), password);
        co_return co_await std::move(opening);
    } catch (const AuthError&) {
        // The message names both causes because a wrong key and altered bytes end in the same
        // AuthError here.
        throw BoatImportException(BoatImportStatus::wrongPassword,
                                  QStringLiteral("Ο κωδικός είναι λανθασμένος ή το αρχείο έχει αλλοιωθεί."));
    } catch (const FormatError& error) {
        // The kind of format error is told apart by its message text alone. Rewording "bad magic"
        // or "Unsupported version" where they are thrown would turn these cases into the general
        // corrupted status below.
        if (error.message().contains(QLatin1String("bad magic")))
            throw BoatImportException(BoatImportStatus::invalidFormat,
                                      QStringLiteral("Το αρχείο δεν είναι έγκυρο .boatbackup."));
        if (error.message().contains(QLatin1String("Unsupported version")))
            throw BoatImportException(BoatImportStatus::incompatibleVersion,
                                      QStringLiteral("Η έκδοση του αρχείου δεν υποστηρίζεται."));
        throw BoatImportException(BoatImportStatus::corrupted,
                                  QStringLiteral("Το αρχείο δεν μπορεί να διαβαστεί: ") + error.message());
    }
}

// Text that does not parse is corrupted, while valid JSON of another shape is invalidFormat: a
// payload of [1] parses and fails the second test.
JsonValue parseTransfer(const QByteArray& payloadBytes)
{
    JsonValue payload;
    try {
        payload = JsonValue::parse(payloadBytes);
    } catch (const FormatError& error) {
        throw BoatImportException(BoatImportStatus::corrupted, QStringLiteral("Invalid JSON: ") + error.message());
    }
    if (!payload.isObject())
        throw BoatImportException(BoatImportStatus::invalidFormat,
                                  QStringLiteral("Το περιεχόμενο δεν είναι έγκυρο JSON object."));
    return payload;
}

void verifyTransferChecksum(const JsonValue& payload, const QByteArray& payloadBytes)
{
    const JsonValue stored = payload.value(QStringLiteral("checksum"));
    // A checksum of another type, such as the number 5, raises ArgumentError and so carries no
    // import status; null or empty text counts as a missing checksum and gives corrupted.
    if (!stored.isNull() && !stored.isString())
        throw ArgumentError(QStringLiteral("checksum is not text"));
    if (stored.isNull() || stored.toString().isEmpty())
        throw BoatImportException(BoatImportStatus::corrupted, QStringLiteral("Λείπει το checksum από το αρχείο."));
    // A file as this program seals it is checked over its own bytes; any other is written
    // again in the compact form its checksum covers.
    if (boat_transfer_payload::sealedChecksum(payloadBytes) != stored.toString()
        && boat_transfer_payload::checksumOf(payload) != stored.toString())
        throw BoatImportException(BoatImportStatus::corrupted,
                                  QStringLiteral("Το checksum δεν ταιριάζει — το αρχείο έχει τροποποιηθεί."));
}

// Reads the manifest out of an object that holds it under "manifest", which is why
// leadingTransferManifest wraps the value it has read before calling this.
BoatTransferManifest validateTransferManifest(const JsonValue& payload)
{
    const JsonValue object = payload.value(QStringLiteral("manifest"));
    if (!object.isObject())
        throw BoatImportException(BoatImportStatus::invalidFormat, QStringLiteral("Λείπει το manifest."));
    BoatTransferManifest manifest;
    try {
        manifest = BoatTransferManifest::fromJson(object);
    } catch (const BoatTransferCountError& error) {
        // Handlers are tried in order, so a count error ends as corrupted and only the remaining
        // format errors are reported as an incompatible version.
        throw BoatImportException(BoatImportStatus::corrupted,
                                  QStringLiteral("Το αρχείο δεν μπορεί να διαβαστεί: ") + error.message());
    } catch (const FormatError& error) {
        throw BoatImportException(BoatImportStatus::incompatibleVersion,
                                  QStringLiteral("Μη έγκυρο manifest: ") + error.message());
    }
    debugLine(QStringLiteral("📋 Import manifest: %1 v%2 (%3 records, %4 attachments)")
                  .arg(manifest.boatName, manifest.version)
                  .arg(manifest.totalCount())
                  .arg(manifest.attachmentCount));
    return manifest;
}

int transferCount(const JsonValue& payload, const QString& member)
{
    const JsonValue value = payload.value(member);
    // Accepts a list or an object and gives 0 for anything else, so a preview of a file without
    // the member shows 0 instead of failing.
    return value.isArray() || value.isObject() ? int(value.size()) : 0;
}

// The import's own folder, and ".temp" above it when nothing else is left there.
void removeTransferFolder(const QString& folder)
{
    // An empty path means that no folder was made. The test must come first, because QDir takes an
    // empty path as the working directory and the recursive removal would then run there.
    if (folder.isEmpty())
        return;
    if (QDir(folder).exists())
        QDir(folder).removeRecursively();
    // rmdir removes only an empty directory, so the staging folder of another import, or a file
    // left for the next start, keeps ".temp" in place.
    QDir().rmdir(QFileInfo(folder).path());
}

// Returns a reference to holder, which the caller must keep alive as long as the result is used.
// Null is allowed and means no attachments; any other value that is not an object throws.
const JsonValue& transferAttachments(const JsonValue& payload, JsonValue& holder)
{
    holder = payload.value(QStringLiteral("attachments"));
    if (!holder.isNull() && !holder.isObject())
        throw ArgumentError(QStringLiteral("attachments is not an object"));
    return holder;
}

// Decodes every attachment of the file into folder; FormatError and file errors as they come.
std::vector<StagedAttachment> stageTransferAttachments(const JsonValue& payload, const JsonValue& attachments,
                                                       const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw StateError(QStringLiteral("Cannot create ") + folder);
    // Maps a document_key to the sender's document id, for attachments filed under the key instead
    // of the number. Documents without an integer id or with an empty key are left out, and of two
    // with the same key the later one counts.
    QHash<QString, qint64> idsByKey;
    // The loop needs a list that outlives the expression when documents is missing or is not an
    // array.
    static const JsonValue::Array noDocuments;
    const JsonValue* documents = payload.find(QStringLiteral("documents"));
    for (const JsonValue& document : documents && documents->isArray() ? documents->items() : noDocuments) {
        if (!document.isObject())
            continue;
        const JsonValue id = document.value(QStringLiteral("id"));
        const JsonValue key = document.value(QStringLiteral("document_key"));
        if (id.isInteger() && key.isString() && !key.toString().isEmpty())
            idsByKey.insert(key.toString(), id.toInt());
    }

    std::vector<StagedAttachment> staged;
    for (const auto& [key, attachment] : attachments.members()) {
        // The number is tried first: "17" is taken as document id 17 without a lookup, while
        // "insurance" must be a key collected above or the whole staging fails.
        bool numeric = false;
        qint64 documentId = key.toLongLong(&numeric);
        if (!numeric) {
            if (!idsByKey.contains(key))
                throw FormatError(QStringLiteral("Attachment does not match a source document: ") + key);
            documentId = idsByKey.value(key);
        }
        std::optional<StagedAttachment> entry = stageImportedAttachment(documentId, key, attachment, folder);
        // An entry without data yields nothing and is passed over; it does not displace one
        // already staged for the same document.
        if (!entry)
            continue;
        // One document can be named twice, once by id and once by key. The later entry takes the
        // place of the earlier, so at most one attachment per document reaches the writer.
        const auto same = std::find_if(staged.begin(), staged.end(), [documentId](const StagedAttachment& other) {
            return other.senderDocumentId == documentId;
        });
        if (same != staged.end())
            *same = std::move(*entry);
        else
            staged.push_back(std::move(*entry));
    }
    debugLine(QStringLiteral("📎 Prepared %1 attachments in temp").arg(staged.size()));
    return staged;
}

// The whole read's checks, in a fixed order: parse, checksum, manifest. A syntax error therefore
// surfaces during the verifyingChecksum stage, and no manifest is read from a payload whose
// checksum failed.
OpenedTransfer openTransfer(const QByteArray& payloadBytes, ImportStages& stages)
{
    stages.report(BoatImportStage::verifyingChecksum);
    OpenedTransfer opened;
    opened.payload = parseTransfer(payloadBytes);
    verifyTransferChecksum(opened.payload, payloadBytes);
    stages.report(BoatImportStage::validatingManifest);
    opened.manifest = validateTransferManifest(opened.payload);
    return opened;
}

// The manifest a payload sealed as the program writes it starts with, when it holds: such a
// payload may be written while it is read. None for anything else, which is read whole.
std::optional<BoatTransferManifest> leadingTransferManifest(const QByteArray& payloadBytes)
{
    if (!boat_transfer_payload::sealedChecksum(payloadBytes))
        return std::nullopt;
    try {
        JsonPullReader reader(payloadBytes);
        reader.enterObject();
        // Only the first member is looked at. A manifest standing later in the text is left to the
        // whole read, which accepts the members in another order.
        if (reader.nextMember() != QStringLiteral("manifest"))
            return std::nullopt;
        JsonValue holder = JsonValue::object();
        holder.insert(QStringLiteral("manifest"), reader.read());
        return validateTransferManifest(holder);
    } catch (const std::exception&) {
        // No failure is reported from here. The caller goes on to the whole read, which runs into
        // the same problem and raises it with the proper status and text.
        return std::nullopt;
    }
}

// Names the tables for the write call of both routes, so the two cannot drift apart. The list
// follows kTables; only boats is added by hand, because the boat is not one of its entries.
RecordsChanged transferChange()
{
    RecordsChanged change;
    change.tables << QStringLiteral("boats");
    for (const auto& entry : boat_transfer_payload::kTables)
        change.tables << QString::fromLatin1(entry.table);
    return change;
}

// The rows are in: a file that cannot take its final name now stays staged under the name its
// record gives, and the next start-up's sweep moves it into place.
void placeImportedFiles(const std::vector<AttachmentPlacement>& placements, const QString& tempFolder)
{
    bool allPlaced = true;
    for (const AttachmentPlacement& placement : placements) {
        QFile staged(placement.stagedPath);
        if (!staged.rename(placement.finalPath)) {
            // The loop goes on after a failure: of three files with the second one stuck, the
            // third is still moved. The folder then has to stay, since removing it would delete
            // the only copy of that second file.
            allPlaced = false;
            debugLine(QStringLiteral("⚠️ Attachment left staged until the next start: ") + staged.errorString());
        }
    }
    if (allPlaced)
        removeTransferFolder(tempFolder);
}

// Used by both routes after the files have been placed. The counts are copied in before the log
// line, because totalImported works on the result.
BoatImportResult importedResult(const ImportedBoat& imported)
{
    BoatImportResult result;
    result.status = BoatImportStatus::success;
    result.boatId = imported.boatId;
    result.boatName = imported.boatName;
    result.importedCounts = imported.counts;
    result.attachmentsImported = imported.attachments;
    debugLine(QStringLiteral("✅ Import complete: %1 (id=%2) (%3 records, %4 attachments)")
                  .arg(imported.boatName)
                  .arg(imported.boatId)
                  .arg(result.totalImported())
                  .arg(imported.attachments));
    return result;
}

// The random part keeps two imports from sharing a folder. removeTransferFolder treats the parent
// of this path as ".temp", so the depth of one level below it must stay as it is.
QString newTransferFolder(const QString& documentsFolder)
{
    return documentsFolder + QStringLiteral("/.temp/transfer_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The payload written while it is read; none when the stream gave up on it, with nothing left
// behind: the transaction rolled back and the staged files are gone.
QCoro::Task<std::optional<ImportedBoat>> importStreamed(const QByteArray& payloadBytes, QString documentsFolder)
{
    // This path and the placements are captured by reference in the callback below; they stay in
    // this coroutine's frame until the write has been awaited. The payload belongs to the caller,
    // which must hold it just as long.
    const QString tempFolder = newTransferFolder(documentsFolder);
    std::vector<AttachmentPlacement> placements;
    std::optional<ImportedBoat> imported;
    try {
        QCoro::Task<ImportedBoat> writing = AccountDatabase::instance().write(
            transferChange(), BackupPolicy::NoBackup,
            [&payloadBytes, &documentsFolder, &tempFolder, &placements](Database& db) {
            // Starts each run of the callback with an empty list, so a second run would not also
            // move files noted by the first.
            placements.clear();
            return streamImportedBoat(db, payloadBytes, documentsFolder, tempFolder, placements);
            });
        imported.emplace(co_await std::move(writing));
    } catch (const std::exception& error) {
        // Any standard exception ends the attempt, a database error as well as an unexpected
        // member order. The reason goes only to the log; if the whole read fails too, its error is
        // the one the caller gets.
        debugLine(QStringLiteral("📋 Import reads the payload whole: ") + errorText(error));
        removeTransferFolder(tempFolder);
        co_return std::nullopt;
    }
    // Stands outside the try on purpose of order: the rows are committed by now, and returning
    // nothing from here would make importBoat write the boat a second time.
    placeImportedFiles(placements, tempFolder);
    co_return imported;
}

} // namespace

BoatImportService& BoatImportService::instance()
{
    static BoatImportService service;
    return service;
}

// Runs the same decryption and checks as the whole-read import, so a file that fails them is
// turned away here with the same exceptions. The database and the staging folder are not touched.
QCoro::Task<BoatImportPreview> BoatImportService::preview(QByteArray file, QString password) const
{
    QCoro::Task<QByteArray> decrypting = decryptTransfer(std::move(file), password);
    const QByteArray payloadBytes = co_await std::move(decrypting);
    ImportStages stages({});
    const OpenedTransfer opened = openTransfer(payloadBytes, stages);
    const JsonValue boat = opened.payload.value(QStringLiteral("boat"));
    // A missing boat is tolerated in a preview, whereas the import refuses such a file when it
    // comes to write the boat.
    if (!boat.isNull() && !boat.isObject())
        throw ArgumentError(QStringLiteral("boat is not an object"));
    JsonValue holder;
    BoatImportPreview preview;
    preview.boatName = opened.manifest.boatName;
    preview.vesselType = opened.manifest.vesselType;
    // The figures are counted from the payload's own members; the manifest supplies only the name
    // and the vessel type.
    preview.documentCount = transferCount(opened.payload, QStringLiteral("documents"));
    preview.medicalItemCount = transferCount(opened.payload, QStringLiteral("medical_items"));
    preview.serviceRecordCount = transferCount(opened.payload, QStringLiteral("service_records"));
    preview.serviceHistoryCount = transferCount(opened.payload, QStringLiteral("service_history"));
    // The call fills holder before its size is read. Entries are counted as they stand, so one
    // with empty data is included here although an import would skip it.
    preview.attachmentCount = int(transferAttachments(opened.payload, holder).isNull() ? 0 : holder.size());
    co_return preview;
}

// Tries the streamed route first and continues with the whole read when that gives no boat.
// Failures leave in two ways: problems found before the write are thrown, while a failed write
// mostly comes back as a result with a status and message.
QCoro::Task<BoatImportResult> BoatImportService::importBoat(QByteArray file, BoatImportProgress progress,
                                                            QString password) const
{
    ImportStages stages(std::move(progress));
    stages.report(BoatImportStage::init);
    stages.report(BoatImportStage::decrypting);
    QCoro::Task<QByteArray> decrypting = decryptTransfer(std::move(file), password);
    const QByteArray payloadBytes = co_await std::move(decrypting);

    // A payload as the program writes it goes in while it is read, and is never held whole.
    if (leadingTransferManifest(payloadBytes)) {
        // These stages are reported in a row because leadingTransferManifest has already looked at
        // the seal and the manifest, and the stream decodes the attachments as part of the
        // database write.
        stages.report(BoatImportStage::verifyingChecksum);
        stages.report(BoatImportStage::validatingManifest);
        stages.report(BoatImportStage::preparingAttachments);
        QCoro::Task<QString> locating = AccountStorage::current().documentsDirectory();
        const QString documentsFolder = co_await std::move(locating);
        stages.report(BoatImportStage::importingDatabase);
        QCoro::Task<std::optional<ImportedBoat>> streaming = importStreamed(payloadBytes, documentsFolder);
        const std::optional<ImportedBoat> streamed = co_await std::move(streaming);
        // Without a value the control falls through to the whole read below, which starts again
        // from the same decrypted bytes.
        if (streamed) {
            stages.report(BoatImportStage::done);
            co_return importedResult(*streamed);
        }
    }

    const OpenedTransfer opened = openTransfer(payloadBytes, stages);
    stages.report(BoatImportStage::preparingAttachments);
    QCoro::Task<QString> locating = AccountStorage::current().documentsDirectory();
    const QString documentsFolder = co_await std::move(locating);
    // Declared here because attachments refers to it; it has to last until staging is finished.
    JsonValue attachmentsHolder;
    const JsonValue& attachments = transferAttachments(opened.payload, attachmentsHolder);
    // Stays empty when the file has no attachments, which turns each later removeTransferFolder
    // call into a no-op.
    QString tempFolder;
    std::vector<StagedAttachment> staged;
    if (attachments.isObject() && attachments.size() > 0) {
        tempFolder = newTransferFolder(documentsFolder);
        try {
            staged = stageTransferAttachments(opened.payload, attachments, tempFolder);
        } catch (const std::exception& error) {
            // Some files may already be decoded when a later entry fails, so the folder goes
            // before the exception leaves. Whatever the cause, the caller gets the status error
            // with the cause in its text.
            removeTransferFolder(tempFolder);
            throw BoatImportException(BoatImportStatus::error,
                                      QStringLiteral("Failed to prepare attachments: ") + errorText(error));
        }
    }

    stages.report(BoatImportStage::importingDatabase);
    try {
        // Opened apart from the write so that a database that cannot be opened is thrown to the
        // caller as it is, not turned into a result like a failed write.
        QCoro::Task<> opening = AccountDatabase::instance().open();
        co_await std::move(opening);
    } catch (...) {
        removeTransferFolder(tempFolder);
        throw;
    }

    // Filled inside the transaction but used after it, so the list lives outside the callback.
    std::vector<AttachmentPlacement> placements;
    std::optional<ImportedBoat> imported;
    std::exception_ptr failure;
    try {
        const JsonValue& payload = opened.payload;
        QCoro::Task<ImportedBoat> writing = AccountDatabase::instance().write(
            transferChange(), BackupPolicy::NoBackup, [&payload, &staged, &documentsFolder, &placements](Database& db) {
                placements.clear();
                return writeImportedBoat(db, payload, staged, documentsFolder, placements);
            });
        imported.emplace(co_await std::move(writing));
    } catch (...) {
        // Kept as a pointer so the cleanup and the choice between throwing and returning happen
        // once, after the try, for every type of exception.
        failure = std::current_exception();
    }

    if (failure) {
        QString text;
        bool fromSqlite = false;
        bool raised = false;
        try {
            std::rethrow_exception(failure);
        } catch (const BoatImportException& error) {
            // An exception that already carries an import status, such as an attachment that could
            // not be renamed, is marked here and thrown on with its type intact after the cleanup.
            text = error.text();
            raised = true;
        } catch (const DatabaseError& error) {
            text = error.text();
            fromSqlite = true;
        } catch (const std::exception& error) {
            text = errorText(error);
        }
        debugLine(QStringLiteral("❌ Import failed: ") + text + QLatin1Char('\n'));
        // The final paths are still untouched at this point, as the writer renames only inside the
        // staging folder; removing that folder clears all the files of this attempt.
        removeTransferFolder(tempFolder);
        if (raised)
            std::rethrow_exception(failure);
        BoatImportResult result;
        // A DatabaseError gives databaseError; a FormatError from a bad row, for example, gives
        // error. Both return normally, so a caller must look at the status and not rely on
        // exceptions alone.
        result.status = fromSqlite ? BoatImportStatus::databaseError : BoatImportStatus::error;
        result.message = text;
        co_return result;
    }

    // Reached only after a commit, so imported holds a value. A file that cannot be moved does not
    // change the outcome: the import still counts as a success.
    placeImportedFiles(placements, tempFolder);
    stages.report(BoatImportStage::done);
    co_return importedResult(*imported);
}

} // namespace pelorin
