// GoogleDriveService: the verified backup upload and its queue.

#include "app/backup/google_drive_service.h"

#include "app/account/web_auth_token_store.h"
#include "app/account/current_user.h"
#include "app/backup/backup_content_proof.h"
#include "app/backup/backup_document_builder.h"
#include "app/backup/backup_queue.h"
#include "app/backup/backup_sync_state.h"
#include "app/backup/drive_account_identity.h"
#include "app/backup/firestore_backup_copy.h"
#include "app/backup/inventory_photo_mirror.h"
#include "app/backup/reminders_file_writer.h"
#include "app/backup/unlinked_receipt_files.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/http_client.h"
#include "app/core/preferences.h"
#include "app/core/timer_source.h"
#include "app/store/account_database.h"
#include "app/store/drive_backup_port.h"

#include <chrono>

namespace pelorin {

namespace {

// Every closed gate condition gives this one text, so the message alone does not tell which
// condition failed.
const QString kBaselineRequired = QStringLiteral("Windows backup blocked: verified matching Drive baseline required.");
const QString kInvalidStructure = QStringLiteral("Invalid backup structure.");
// The metadata calls of an upload ask Drive for no more than these two fields; the read-back in
// _verifyRemoteContent has its own, longer list.
const QString kMetadataFields = QStringLiteral("id,version");

// Ends an attempt early with the result it already knows.
struct AttemptEnd {
    // AttemptEnd does not derive from std::exception, so a handler for that type lets it pass;
    // backupToDriveSafe catches it by its own type and hands this result on unchanged.
    BackupResult result;
};

// Being noreturn, it lets the steps below use a checked value straight after the check, with no
// else branch.
[[noreturn]] void endWithFailure(const QString& message)
{
    throw AttemptEnd{BackupResult::failure(message)};
}

[[noreturn]] void endWithConflict(const QString& message, const QString& fileId, const QString& seenVersion)
{
    // An empty version becomes "unknown", because runQueuedBackup puts this text into the conflict
    // message it throws.
    throw AttemptEnd{BackupResult::conflict(message, fileId, seenVersion.isEmpty() ? QStringLiteral("unknown") : seenVersion)};
}

bool isArrayMember(const JsonValue& object, const QString& key)
{
    // An absent key and a member of another type both give false; an empty array passes.
    const JsonValue* value = object.find(key);
    return value && value->isArray();
}

bool isNonEmptyText(const JsonValue* value)
{
    return value && value->isString() && !value->toUtf8().isEmpty();
}

// The text form of a row member as the checks read it ("" when absent or null).
QString uploadMemberText(const JsonValue& row, const QString& key)
{
    const JsonValue* value = row.find(key);
    if (!value || value->isNull())
        return {};
    // A string comes back without its JSON quotes; any other type comes back serialized, so a
    // number in a path member counts as a path that is present.
    if (value->isString())
        return value->toString();
    return QString::fromUtf8(value->serialize());
}

// Standard Base64; none when the text is not that.
std::optional<QByteArray> decodeStrictBase64(const QByteArray& text)
{
    // Without the abort flag Qt skips characters outside the alphabet, and a damaged attachment
    // would decode to different bytes instead of being refused.
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

// The checks of the built bytes before anything is written; the first broken rule's message,
// or none when the document may go up. The decoded document is kept for the photo mirror.
std::optional<QString> preUploadProblem(const QByteArray& bytes, JsonValue& document)
{
    try {
        document = JsonValue::parse(bytes);
    } catch (const FormatError&) {
        // Only malformed JSON becomes a verdict here; any other exception leaves the function and
        // ends the attempt in backupToDriveSafe.
        return kInvalidStructure;
    }
    if (!document.isObject())
        return kInvalidStructure;
    const JsonValue version = document.value(QStringLiteral("schemaVersion"));
    // Exactly 12 and 13 pass. A builder that starts writing 14 is refused until this rule, and the
    // tables required for that number, are extended.
    if (!version.isNumber() || (version.toNumber() != 12 && version.toNumber() != 13))
        return kInvalidStructure;
    // Each of these must be present as an array even when it holds no rows: "boats": [] passes, a
    // document without "boats" does not.
    static const char* const arrays[] = {"inventoryItems", "inventoryMovements", "marineServices",
                                         "companyExpenseCategories", "companyExpenses", "companyExpensePayments",
                                         "companyPaymentAudit", "boatCharters", "boatFinanceExpenses",
                                         "personalVehicles", "personalVehicleServices", "personalVehicleObligations",
                                         "ownerCompanies", "boats", "documentRecords"};
    for (const char* key : arrays)
        if (!isArrayMember(document, QString::fromLatin1(key)))
            return kInvalidStructure;
    const JsonValue additional = document.value(QStringLiteral("additionalMenuTables"));
    // The menu tables are demanded of version 13 alone; a version 12 document passes without the
    // additionalMenuTables object.
    if (version.toNumber() == 13) {
        static const char* const tables[] = {"personal_finance_entries", "company_expense_assignments",
                                             "owner_company_boats", "boat_usage_settings", "bareboat_charter_details",
                                             "charter_operating_modes", "boat_charter_apa", "boat_charter_passengers"};
        if (!additional.isObject())
            return kInvalidStructure;
        for (const char* table : tables)
            if (!isArrayMember(additional, QString::fromLatin1(table)))
                return kInvalidStructure;
    }
    // The report may be absent, but one that is present must agree with the rows. With sections
    // {"boats": 3} and two rows in boats, the upload stops with "Backup report mismatch in boats."
    if (const JsonValue* report = document.find(QStringLiteral("backupReport"))) {
        const JsonValue* sections = report->isObject() ? report->find(QStringLiteral("sections")) : nullptr;
        if (!sections || !sections->isObject())
            return QStringLiteral("Invalid backup report.");
        for (const auto& [key, count] : sections->members()) {
            const JsonValue* rows = document.find(key);
            // The menu tables are searched only when the top level lacks the key, so a top-level
            // member of that name decides even if it is not an array.
            if (!rows && additional.isObject())
                rows = additional.find(key);
            // The integer test comes before toInt, so a count given as text or as a fraction is a
            // mismatch and is never converted.
            if (!rows || !rows->isArray() || !count.isInteger() || count.toInt() != rows->size())
                return QStringLiteral("Backup report mismatch in ") + key + QLatin1Char('.');
        }
    }
    const JsonValue records = document.value(QStringLiteral("documentRecords"));
    for (const JsonValue& record : records.items()) {
        if (!record.isObject())
            return QStringLiteral("Invalid document entry.");
        // A record without a path claims no attached file, so its attachment_data is not examined.
        if (uploadMemberText(record, QStringLiteral("attachment_path")).isEmpty())
            continue;
        const QString key = uploadMemberText(record, QStringLiteral("document_key"));
        const JsonValue* data = record.find(QStringLiteral("attachment_data"));
        if (!isNonEmptyText(data))
            return QStringLiteral("Missing attachment bytes: ") + key;
        const std::optional<QByteArray> decoded = decodeStrictBase64(data->toUtf8());
        if (!decoded)
            return QStringLiteral("Invalid attachment encoding: ") + key;
        if (decoded->isEmpty())
            return QStringLiteral("Empty attachment: ") + key;
    }
    return std::nullopt;
}

// Every gate condition of this machine; the drive lookups were made by the caller.
QCoro::Task<bool> backupGateOpen(const QString& email, const std::optional<BackupSyncState::Record>& baseline,
                                 const std::optional<RemoteBackupVersion>& remote, bool forceOverwrite)
{
    // The conditions that need no awaited call or remote data are spread around one database
    // lookup; the first that fails closes the gate, and the caller learns only that it is closed.
    const CurrentUser& user = CurrentUser::instance();
    if (!user.isSignedIn())
        co_return false;
    if (Preferences::instance().getBool(GoogleDriveService::databaseReadyKey(user.uid())) != true)
        co_return false;
    if (!co_await AccountDatabase::windowsDatabaseExists())
        co_return false;
    // The address must match both the signed-in user and, below, the stored token. Only those two
    // are trimmed and lowercased here; the caller passes the address already brought to its
    // identity form.
    if (user.email().trimmed().toLower() != email)
        co_return false;
    const std::optional<QString> tokenEmail = WebAuthTokenStore::instance().email();
    if (!tokenEmail || tokenEmail->trimmed().toLower() != email)
        co_return false;
    // Both sides must exist, so this path only replaces a backup that is already on Drive and that
    // this machine has a baseline for; it never makes the first one.
    if (!baseline || !remote)
        co_return false;
    // With a baseline of version 41 and a Drive file at 42 the gate closes, and the attempt ends
    // as a failure with the baseline message. A conflict result arises only from a change seen
    // after the gate has opened.
    if (baseline->fileId != remote->id || baseline->version != remote->version)
        co_return false;
    // A forced overwrite is refused even when the versions match, so the flag cannot be used to
    // get past the baseline rule.
    co_return !forceOverwrite;
}

QCoro::Task<QString> currentVersion(DriveApi& drive, const QString& fileId)
{
    // Drive is asked again on each call; the steps compare the answer with the version the gate
    // accepted, so a remembered value would defeat them.
    const DriveFile file = co_await drive.get(fileId, kMetadataFields);
    co_return file.version;
}

// Steps of one attempt; an early end throws AttemptEnd, anything else is an error.
QCoro::Task<BackupResult> runBackupSteps(GoogleDriveService& service, GoogleDriveService::Account account,
                                         QString rawEmail, bool forceOverwrite)
{
    const QString email = DriveAccountIdentity::fromEmail(rawEmail);
    const QString pendingKey = PendingDriveUpload::key(email);
    // Taken before the document is built and compared again just before Current is overwritten,
    // since the awaits in between leave time for another sign-in.
    const QString uid = CurrentUser::instance().uid();
    const std::optional<BackupSyncState::Record> baseline = co_await BackupSyncState::read(email);
    debugLine(QStringLiteral("SYNC LOCAL: file=%1, version=%2")
                  .arg(baseline ? baseline->fileId : QStringLiteral("null"),
                       baseline ? baseline->version : QStringLiteral("null")));
    const std::optional<RemoteBackupVersion> remote = co_await service.getRemoteBackupVersion(account);
    if (!co_await backupGateOpen(email, baseline, remote, forceOverwrite))
        endWithFailure(kBaselineRequired);

    // These same bytes are checked, hashed, uploaded and queued for the Firestore copy, so all of
    // those steps speak of one state of the database.
    const QByteArray bytes = co_await BackupDocumentBuilder::buildBackupData();
    JsonValue document;
    if (const std::optional<QString> problem = preUploadProblem(bytes, document))
        endWithFailure(*problem);
    // Only the photo mirror reads the document again, and never the attached files: they go now
    // rather than staying in memory beside the bytes through every upload step.
    document.remove(QStringLiteral("documentRecords"));

    DriveApi drive = co_await service._getDriveApi(account);
    const QString fileId = remote->id;
    // Building the document takes time in which another device may write. If the gate accepted 41
    // and Drive now says 42, the attempt ends as a conflict before anything is written.
    QString seen = co_await currentVersion(drive, fileId);
    if (seen != remote->version)
        endWithConflict(QStringLiteral("Drive backup changed during preparation."), fileId, seen);

    // The present content of Current is about to replace Previous, so its structure is checked
    // first; otherwise a damaged Current would push out a good older copy. Malformed JSON throws
    // here, while both files are still untouched.
    const QByteArray existing = co_await drive.download(fileId);
    const JsonValue existingDocument = JsonValue::parse(existing);
    if (!existingDocument.isObject() || !isArrayMember(existingDocument, QStringLiteral("boats"))
        || !isArrayMember(existingDocument, QStringLiteral("boatConfigs"))
        || !isArrayMember(existingDocument, QStringLiteral("documentRecords")))
        endWithFailure(QStringLiteral("Existing backup is invalid; current backup was not replaced."));

    // The version was the same before and after the download, which ties the downloaded bytes to
    // the version the gate accepted.
    seen = co_await currentVersion(drive, fileId);
    if (seen != remote->version)
        endWithConflict(QStringLiteral("Drive backup changed before rotation."), fileId, seen);

    // The page token is requested so that further pages count too: a first page with one file or
    // none does not prove that there is no second file.
    const DriveListRequest previousSearch = DriveApi::namedFiles(GoogleDriveService::kPreviousBackupFileName,
                                                                 QStringLiteral("nextPageToken,files(id,name,version)"));
    const DriveFileList previous = co_await drive.list(previousSearch);
    if (!previous.nextPageToken.isEmpty() || previous.files.size() > 1)
        endWithFailure(QStringLiteral("Multiple Previous backup files detected; rotation blocked."));
    const DriveContent oldContent{existing, GoogleDriveService::kJsonMimeType};
    DriveFile rotated;
    if (previous.files.size() == 1) {
        // Updating the one existing file keeps its id and replaces its older content, so repeated
        // backups do not pile up Previous files.
        rotated = co_await drive.updateContent(previous.files.front().id, GoogleDriveService::kPreviousBackupFileName,
                                               oldContent, kMetadataFields);
    } else {
        DriveNewFile file;
        file.name = GoogleDriveService::kPreviousBackupFileName;
        file.mimeType = GoogleDriveService::kJsonMimeType;
        // The backups folder is asked for only in this branch, when no Previous file exists yet
        // and one must be created.
        file.parentId = co_await service._ensureBackupsFolder(drive);
        file.content = oldContent;
        rotated = co_await drive.create(file, kMetadataFields);
    }
    const QString previousFailed = QStringLiteral("Previous backup verification failed; Current was not replaced.");
    if (rotated.id.isEmpty())
        endWithFailure(previousFailed);
    // Arguments of awaited calls are named values: GCC 12 destroys temporaries there twice.
    const QString oldHash = backupContentHash(existing);
    // Current is not touched until Previous has been read back with the hash of the old content,
    // so a failed upload further down still leaves a verified copy of the old backup.
    if (!co_await service._verifyRemoteContent(account, rotated.id, oldHash))
        endWithFailure(previousFailed);

    // Rotation and its read-back take time as well, so the version is compared a third time. A
    // conflict here leaves Current as the other writer made it, with Previous already holding the
    // older content.
    seen = co_await currentVersion(drive, fileId);
    if (seen != remote->version)
        endWithConflict(QStringLiteral("Current backup changed during rotation."), fileId, seen);
    // The document was read from this account's database: never write it for another one.
    if (CurrentUser::instance().uid() != uid)
        endWithFailure(QStringLiteral("Signed-in account changed during backup."));

    const QString newHash = backupContentHash(bytes);
    // The marker is stored before the upload and holds the file, the version being replaced and
    // the hash of the new content. An attempt that ends between the upload and the saved baseline
    // leaves it behind; if it cannot be stored, nothing is uploaded.
    if (!PendingDriveUpload::store(pendingKey, fileId, remote->version, newHash))
        endWithFailure(QStringLiteral("Could not record pending Drive upload."));
    const DriveContent newContent{bytes, GoogleDriveService::kJsonMimeType};
    co_await drive.updateContent(fileId, GoogleDriveService::kBackupFileName, newContent, kMetadataFields);
    // The metadata returned by the update is not used. The version that enters the baseline comes
    // from this read-back, which also proves the content.
    const std::optional<VerifiedRemoteContent> verified = co_await service._verifyRemoteContent(account, fileId, newHash);
    if (!verified)
        endWithFailure(
            QStringLiteral("Upload completed but content/version verification failed. Sync state was not advanced."));
    const std::optional<QString> verifiedHash = verified->contentHash;
    // The baseline is saved before the marker is removed. In the other order, an interruption
    // between the two would leave neither a current baseline nor a trace of the upload.
    co_await BackupSyncState::saveVerified(email, fileId, verified->metadata.version, verifiedHash);
    PendingDriveUpload::remove(pendingKey);

    co_await FirestoreBackupCopy::instance()._queueFirestoreBackup(bytes);
    // By now the Drive copy is verified and recorded, so a photo failure is logged and the result
    // stays a success.
    try {
        co_await InventoryPhotoMirror::_mirrorInventoryPhotos(drive, document);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Inventory photo mirror deferred: ") + errorText(error));
    }
    co_return BackupResult::success(fileId, verified->metadata.version);
}

// One queued attempt with what follows a verified upload.
QCoro::Task<QString> runQueuedBackup(GoogleDriveService::Account account, BackupQueue::Request request)
{
    GoogleDriveService service;
    // An address that is absent or only blanks falls back to the token's address; without either
    // there is no baseline to look up and the request fails.
    QString email = request.email.value_or(QString()).trimmed();
    if (email.isEmpty())
        email = WebAuthTokenStore::instance().email().value_or(QString()).trimmed();
    if (email.isEmpty())
        throw StateError(QStringLiteral("Cannot determine Drive account email."), QStringLiteral("Δεν είναι δυνατό να βρεθεί το email του λογαριασμού Google Drive."));
    // backupToDriveSafe reports through its status, while the queue's caller expects the file id
    // or an exception, so the switch turns conflict and failure back into StateError.
    const BackupResult result = co_await service.backupToDriveSafe(account, email, request.forceOverwrite);
    switch (result.status) {
    case BackupStatus::success:
        break;
    case BackupStatus::conflict:
        throw StateError(QStringLiteral("Backup conflict: remote changed since last sync. Remote version: ")
                             + result.version.value_or(QString())
                             + QStringLiteral(". Open \"Restore from Drive\" to resolve."),
                         QStringLiteral("Σύγκρουση αντιγράφων: το αντίγραφο στο Google Drive άλλαξε από τον τελευταίο συγχρονισμό. "
                                        "Έκδοση στο Drive: ")
                             + result.version.value_or(QString())
                             + QStringLiteral(". Άνοιξε την «Επαναφορά από το Drive» για να το λύσεις."));
    case BackupStatus::failure:
        throw StateError(QStringLiteral("Backup failed: ") + result.message.value_or(QString()),
                         QStringLiteral("Το αντίγραφο ασφαλείας στο Google Drive απέτυχε."));
    }
    // The backup itself is complete from here on. Each follow-up has its own try block, so one
    // that fails neither stops the next nor changes the file id returned.
    std::optional<GoogleDriveService::BackupMove> moved;
    try {
        co_await service.organizeExistingBackup(account, &moved);
        // The move is this machine's own change of the file it just verified: the baseline
        // follows it, or every later backup would be refused as if another device had written.
        if (moved)
            co_await BackupSyncState::followOwnMove(email, moved->fileId, moved->fromVersion, moved->toVersion);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Drive folder organization deferred: ") + errorText(error));
    }
    try {
        // The Drive connection is obtained inside the try block, so failing to get one is logged
        // like a failed upload.
        DriveApi drive = co_await service._getDriveApi(account);
        co_await RemindersFileWriter::_uploadReminderSnapshot(drive, email);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Drive reminder snapshot upload failed: ") + errorText(error));
    }
    try {
        DriveApi drive = co_await service._getDriveApi(account);
        // Reached only after a verified upload; a failed or conflicting backup throws above and
        // leaves the listed files alone.
        co_await UnlinkedReceiptFiles::trashListed(AccountDatabase::instance(), drive);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Replaced receipt files kept in Drive: ") + errorText(error));
    }
    co_return result.fileId.value_or(QString());
}

bool isTransportFailure(const std::exception& error)
{
    // Casting pointers gives null for another type instead of throwing, so any exception may be
    // passed in.
    return dynamic_cast<const TransportError*>(&error) || dynamic_cast<const TimeoutError*>(&error);
}

} // namespace

void GoogleDriveService::connectDatabaseBackups()
{
    // The lambda is itself a coroutine and captures nothing, so nothing it uses hangs on the
    // lambda object. The service is a local of its frame and must outlive the awaited member call.
    DriveBackupPort::instance().connect([](std::optional<QString> email) -> QCoro::Task<QString> {
        GoogleDriveService drive;
        QCoro::Task<QString> backup = drive.backupToDrive(std::nullopt, std::move(email));
        co_return co_await std::move(backup);
    });
}

// The upload does not run directly but as an attempt handed to the queue. runQueuedBackup makes
// its own service, so the attempt does not depend on this object.
QCoro::Task<QString> GoogleDriveService::backupToDrive(Account account, std::optional<QString> email, bool forceOverwrite)
{
    BackupQueue::Request request{std::move(email), forceOverwrite};
    // Named attempt and task: GCC 12 mishandles a lambda temporary in an awaited expression.
    BackupQueue::Attempt attempt = [account](BackupQueue::Request queued) {
        // The lambda only passes on the task of runQueuedBackup, whose parameters live in that
        // coroutine's own frame; the lambda need not outlive the call.
        return runQueuedBackup(account, std::move(queued));
    };
    QCoro::Task<QString> queued = backupQueue().submit(std::move(request), std::move(attempt));
    co_return co_await std::move(queued);
}

QCoro::Task<BackupResult> GoogleDriveService::backupToDriveSafe(Account account, QString email, bool forceOverwrite)
{
    // Each path that reaches the return has filled this, which is what makes the dereference at
    // the end valid.
    std::optional<BackupResult> result;
    try {
        result = co_await runBackupSteps(*this, account, email, forceOverwrite);
    } catch (const AttemptEnd& end) {
        result = end.result;
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("SAFE BACKUP ERROR: ") + errorText(error));
        result = BackupResult::failure(errorText(error));
    }
    co_return *result;
}

// An empty result means the content could not be confirmed: wrong id, missing version, other hash,
// or a file that kept changing. Failed calls throw instead, after retries if the transport was at
// fault.
QCoro::Task<std::optional<VerifiedRemoteContent>> GoogleDriveService::_verifyRemoteContent(Account account, QString fileId,
                                                                                           QString expectedHash)
{
    constexpr int kAttempts = 3;
    const QString fields = QStringLiteral("id,version,modifiedTime");
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        bool transportFailed = false;
        try {
            DriveApi drive = co_await _getDriveApi(account);
            // The download is bracketed by two metadata reads. With 57 before and 58 after, the
            // bytes may belong to either version, so that read is discarded; equal versions tie
            // the hash to the version returned.
            const DriveFile before = co_await drive.get(fileId, fields);
            const QByteArray content = co_await drive.download(fileId);
            const DriveFile after = co_await drive.get(fileId, fields);
            if (before.id != fileId || after.id != fileId || after.version.isEmpty())
                co_return std::nullopt;
            // This skips the delay but still uses up one of the three attempts.
            if (before.version != after.version)
                continue; // changed while it was read: read it again at once
            const QString hash = backupContentHash(content);
            // A different hash under a stable version is a final answer, so it is not retried.
            if (hash != expectedHash)
                co_return std::nullopt;
            co_return VerifiedRemoteContent{after, hash};
        } catch (const std::exception& error) {
            // A throw on the third attempt goes to the caller, as does any error at once that is
            // not a transport failure.
            if (!isTransportFailure(error) || attempt == kAttempts)
                throw;
            debugLine(QStringLiteral("Drive read-back retry after: ") + errorText(error));
            // C++ does not allow co_await inside a catch handler, so the handler only sets this
            // flag and the wait happens after it.
            transportFailed = true;
        }
        // The wait is one second after the first failed attempt and two after the second.
        if (transportFailed)
            co_await TimerSource::instance().delay(std::chrono::seconds(attempt));
    }
    // Reached only when the last attempt also saw the version change during the read.
    co_return std::nullopt;
}

} // namespace pelorin
