// GoogleDriveService: the lookup of the current backup, its move into "Backups", and the
// verified upload and its queue.

#include "app/backup/google_drive_service.h"

#include "app/account/current_user.h"
#include "app/account/web_auth_token_store.h"
#include "app/backup/backup_content_proof.h"
#include "app/backup/backup_document_builder.h"
#include "app/backup/backup_queue.h"
#include "app/backup/backup_sync_state.h"
#include "app/backup/backup_upload_checks.h"
#include "app/backup/drive_account_identity.h"
#include "app/backup/firestore_backup_copy.h"
#include "app/backup/inventory_photo_mirror.h"
#include "app/backup/reminders_file_writer.h"
#include "app/boat_finances/unlinked_receipt_files.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/http_client.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/core/timer_source.h"
#include "app/store/account_database.h"
#include "app/store/drive_backup_port.h"

#include <chrono>
#include <memory>

namespace pelorin {

namespace {

// The one answer for every closed condition of backupGateOpen; the result does not tell which of
// them failed.
const QString kBaselineRequired = QStringLiteral("Windows backup blocked: verified matching Drive baseline required.");
const QString kMetadataFields = QStringLiteral("id,version");

// The backup queue of the process, shared by every caller.
std::unique_ptr<BackupQueue>& uploadQueue()
{
    // Built on the first call and handed out by reference to the pointer itself, so that
    // resetForTesting can put a new queue in its place.
    static std::unique_ptr<BackupQueue> queue = std::make_unique<BackupQueue>();
    return queue;
}

QString backupSearchFlag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Conflict result carrying the version just seen on the drive. An empty version becomes "unknown",
// because runQueuedBackup places it in the message shown for the conflict.
BackupResult uploadConflict(const QString& message, const QString& fileId, const QString& seenVersion)
{
    return BackupResult::conflict(message, fileId, seenVersion.isEmpty() ? QStringLiteral("unknown") : seenVersion);
}

// The metadata and content hash of a drive file whose content was read back and matched.
struct UploadReadBack {
    DriveFile metadata; // id, version, modifiedTime
    // Equal to the expected hash whenever this struct is returned, since uploadReadBack answers
    // none on a mismatch.
    QString contentHash;
};

// Tells the errors worth another attempt from those that end the read-back at once. The casts are
// on pointers, so an error of another type gives null instead of throwing.
bool isTransportFailure(const std::exception& error)
{
    return dynamic_cast<const TransportError*>(&error) || dynamic_cast<const TimeoutError*>(&error);
}

// Reads the file back (up to three times) and compares its SHA-256; none when it does not
// match or keeps changing while read. Raises when the drive stays unreachable.
QCoro::Task<std::optional<UploadReadBack>> uploadReadBack(GoogleDriveService::Account account, QString fileId,
                                                          QString expectedHash)
{
    constexpr int kAttempts = 3;
    const QString fields = QStringLiteral("id,version,modifiedTime");
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        // C++ does not allow co_await inside a catch handler, so the handler only notes the
        // failure and the wait follows after it.
        bool transportFailed = false;
        try {
            DriveApi drive = co_await DriveFolders::getDriveApi(account);
            // The metadata is read on both sides of the download: equal versions show that the
            // content belongs to that version and was not replaced halfway.
            const DriveFile before = co_await drive.get(fileId, fields);
            const DocumentText content = co_await drive.downloadText(fileId);
            const DriveFile after = co_await drive.get(fileId, fields);
            // An empty version could not be compared or saved as the next baseline, so it counts
            // as not verified.
            if (before.id != fileId || after.id != fileId || after.version.isEmpty())
                co_return std::nullopt;
            if (before.version != after.version)
                continue; // changed while it was read: read it again at once
            const QString hash = backupContentHash(content);
            // A stable file with other content is a final answer; reading it again would give the
            // same bytes, so no attempt is spent on it.
            if (hash != expectedHash)
                co_return std::nullopt;
            co_return UploadReadBack{after, hash};
        } catch (const std::exception& error) {
            // On the third attempt a transport error goes to the caller, which keeps "unreachable"
            // apart from "does not match".
            if (!isTransportFailure(error) || attempt == kAttempts)
                throw;
            debugLine(QStringLiteral("Drive read-back retry after: ") + errorText(error));
            transportFailed = true;
        }
        // The wait grows with the attempt: 1 s after the first failure, 2 s after the second. The
        // third never waits, as its failure is rethrown.
        if (transportFailed)
            co_await TimerSource::instance().delay(std::chrono::seconds(attempt));
    }
    // Reached only when the last attempt saw the version change during its download.
    co_return std::nullopt;
}

// Every gate condition of this machine; the drive lookups were made by the caller.
QCoro::Task<bool> backupGateOpen(const QString& email, const std::optional<BackupSyncState::Record>& baseline,
                                 const std::optional<RemoteBackupVersion>& remote, bool forceOverwrite)
{
    const CurrentUser& user = CurrentUser::instance();
    if (!user.isSignedIn())
        co_return false;
    // The flag is stored under the uid, so a database made ready for one account does not open the
    // gate for another.
    if (Preferences::instance().get(PreferenceKeys::driveDatabaseReady(user.uid())) != true)
        co_return false;
    if (!co_await AccountDatabase::windowsDatabaseExists())
        co_return false;
    // The email parameter must already be trimmed and in lower case, since only the other side is
    // normalised here.
    if (user.email().trimmed().toLower() != email)
        co_return false;
    // The signed-in user and the stored web token must both name the account being backed up;
    // otherwise one account's data could go to another's drive.
    const std::optional<QString> tokenEmail = WebAuthTokenStore::instance().email();
    if (!tokenEmail || tokenEmail->trimmed().toLower() != email)
        co_return false;
    // Without a drive file there is nothing to replace: this path updates an existing current
    // backup and never creates one.
    if (!baseline || !remote)
        co_return false;
    // The id and the version must both match. With a baseline of file A at version 12 and the
    // drive at version 13, something has written since the last sync and the gate stays closed.
    if (baseline->fileId != remote->id || baseline->version != remote->version)
        co_return false;
    // A request to overwrite is refused even when every condition above holds.
    co_return !forceOverwrite;
}

// Asks for the metadata alone, so it is cheap enough to repeat between steps. An empty version
// also counts as a change for the callers, since the version they compare with is never empty.
QCoro::Task<QString> currentVersion(DriveApi& drive, const QString& fileId)
{
    const DriveFile file = co_await drive.get(fileId, kMetadataFields);
    co_return file.version;
}

// The steps of one attempt: an early end answers its result; anything else is an error.
QCoro::Task<BackupResult> runBackupSteps(GoogleDriveService::Account account, QString rawEmail, bool forceOverwrite)
{
    // The normalised email is the key of both the baseline and the pending upload record, so every
    // step below uses it instead of rawEmail.
    const QString email = DriveAccountIdentity::fromEmail(rawEmail);
    const PreferenceKey<std::optional<QString>> pendingKey = PendingDriveUpload::key(email);
    // Taken before the document is built and compared again just before the upload, because the
    // user may switch accounts during the awaits between.
    const QString uid = CurrentUser::instance().uid();
    const std::optional<BackupSyncState::Record> baseline = co_await BackupSyncState::read(email);
    debugLine(QStringLiteral("SYNC LOCAL: file=%1, version=%2")
                  .arg(baseline ? baseline->fileId : QStringLiteral("null"),
                       baseline ? baseline->version : QStringLiteral("null")));
    const std::optional<RemoteBackupVersion> remote = co_await GoogleDriveService::getRemoteBackupVersion(account);
    // Past this gate both baseline and remote hold a value, which the later uses of remote rely
    // on.
    if (!co_await backupGateOpen(email, baseline, remote, forceOverwrite))
        co_return BackupResult::failure(kBaselineRequired);

    const DocumentText bytes = co_await BackupDocumentBuilder::buildBackupData();
    // Only the photo mirror reads the document again: the checks keep its lists and no other.
    JsonValue mirrored;
    // The check also fills mirrored with the members the photo mirror needs, so the document is
    // not read again for them after the upload.
    if (const std::optional<QString> problem = BackupUploadChecks::problem(
            bytes, InventoryPhotoMirror::documentMembers(), mirrored))
        co_return BackupResult::failure(*problem);

    DriveApi drive = co_await DriveFolders::getDriveApi(account);
    const QString fileId = remote->id;
    // Building the document takes time in which another device may write. The version is compared
    // here, before the rotation and after it, each time with the one that passed the gate.
    QString seen = co_await currentVersion(drive, fileId);
    if (seen != remote->version)
        co_return uploadConflict(QStringLiteral("Drive backup changed during preparation."), fileId, seen);

    // The drive's backup, like the new one, waits in a file of its own while it is checked and
    // rotated, a member at a time, never parsed whole.
    DocumentText existing = co_await drive.downloadText(fileId);
    // Checked before the rotation, since these bytes are about to overwrite the Previous file: a
    // damaged current backup must not push out the last usable one.
    if (!BackupUploadChecks::usableAsPrevious(existing))
        co_return BackupResult::failure(QStringLiteral("Existing backup is invalid; current backup was not replaced."));

    // Together with the comparison before the download, this shows that existing is the content of
    // the version that passed the gate.
    seen = co_await currentVersion(drive, fileId);
    if (seen != remote->version)
        co_return uploadConflict(QStringLiteral("Drive backup changed before rotation."), fileId, seen);

    const DriveListRequest previousSearch = DriveApi::namedFiles(
        GoogleDriveService::kPreviousBackupFileName, QStringLiteral("nextPageToken,files(id,name,version)"));
    const DriveFileList previous = co_await drive.list(previousSearch);
    // A further page counts as more files even if this page lists one or none; with several
    // candidates the rotation would have to guess which to overwrite.
    if (!previous.nextPageToken.isEmpty() || previous.files.size() > 1)
        co_return BackupResult::failure(QStringLiteral("Multiple Previous backup files detected; rotation blocked."));
    DriveContent oldContent{existing, GoogleDriveService::kJsonMimeType};
    DriveFile rotated;
    // An existing Previous file is overwritten under its own id, so repeated backups do not pile
    // up files of that name. Only when there is none is one created, inside the backups folder.
    if (previous.files.size() == 1) {
        rotated = co_await drive.updateContent(previous.files.front().id, GoogleDriveService::kPreviousBackupFileName,
                                               oldContent, kMetadataFields);
    } else {
        DriveNewFile file;
        file.name = GoogleDriveService::kPreviousBackupFileName;
        file.mimeType = GoogleDriveService::kJsonMimeType;
        file.parentId = co_await DriveFolders::ensureBackupsFolder(drive);
        file.content = oldContent;
        rotated = co_await drive.create(file, kMetadataFields);
    }
    const QString previousFailed = QStringLiteral("Previous backup verification failed; Current was not replaced.");
    // Without an id there is no file to read back, so the rotation cannot be proved.
    if (rotated.id.isEmpty())
        co_return BackupResult::failure(previousFailed);
    // Arguments of awaited calls are named values: GCC 12 destroys temporaries there twice.
    const QString oldHash = backupContentHash(existing);
    // The hash is all the read-back needs: the old backup's file goes before the read-back
    // brings its own.
    oldContent = {};
    existing = DocumentText();
    // The old backup must be proved readable under its new name before Current is touched. If the
    // upload below then fails halfway, the old content still exists in the Previous file.
    if (!co_await uploadReadBack(account, rotated.id, oldHash))
        co_return BackupResult::failure(previousFailed);

    // The last comparison before the overwrite; the rotation and its read-back may have taken long
    // enough for another device to write.
    seen = co_await currentVersion(drive, fileId);
    if (seen != remote->version)
        co_return uploadConflict(QStringLiteral("Current backup changed during rotation."), fileId, seen);
    // The document was read from this account's database: never write it for another one.
    if (CurrentUser::instance().uid() != uid)
        co_return BackupResult::failure(QStringLiteral("Signed-in account changed during backup."));

    const QString newHash = backupContentHash(bytes);
    // Recorded before the upload starts, with the version being replaced and the hash of the new
    // content. If the process ends during the upload, the record remains; if it cannot be stored,
    // nothing is uploaded.
    if (!PendingDriveUpload::store(pendingKey, fileId, remote->version, newHash))
        co_return BackupResult::failure(QStringLiteral("Could not record pending Drive upload."));
    const DriveContent newContent{bytes, GoogleDriveService::kJsonMimeType};
    co_await drive.updateContent(fileId, GoogleDriveService::kBackupFileName, newContent, kMetadataFields);
    // The answer to the update is not relied on: success needs the content read back with the same
    // hash. Otherwise the pending record stays and the baseline keeps its old version.
    const std::optional<UploadReadBack> verified = co_await uploadReadBack(account, fileId, newHash);
    if (!verified)
        co_return BackupResult::failure(
            QStringLiteral("Upload completed but content/version verification failed. Sync state was not advanced."));
    const std::optional<QString> verifiedHash = verified->contentHash;
    // Saves the version seen after the verified download, the one the content was proved for. The
    // pending record is removed only afterwards, so an interruption between the two steps leaves
    // the record rather than losing track of the upload.
    co_await BackupSyncState::saveVerified(email, fileId, verified->metadata.version, verifiedHash);
    PendingDriveUpload::remove(pendingKey);

    // Queued only once the drive copy is verified and the baseline saved, so the second restore
    // source never receives bytes that the drive did not confirm.
    co_await FirestoreBackupCopy::instance()._queueFirestoreBackup(bytes);
    // The backup already stands at this point, so a failure of the photos is logged and does not
    // change the result.
    try {
        co_await InventoryPhotoMirror::_mirrorInventoryPhotos(drive, mirrored);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Inventory photo mirror deferred: ") + errorText(error));
    }
    co_return BackupResult::success(fileId, verified->metadata.version);
}

// One queued attempt with what follows a verified upload.
QCoro::Task<QString> runQueuedBackup(GoogleDriveService::Account account, BackupQueue::Request request)
{
    // An email of blanks alone is treated like a missing one and replaced by that of the stored
    // web token.
    QString email = request.email.value_or(QString()).trimmed();
    if (email.isEmpty())
        email = WebAuthTokenStore::instance().email().value_or(QString()).trimmed();
    if (email.isEmpty())
        throw StateError(QStringLiteral("Cannot determine Drive account email."),
                         QStringLiteral("Δεν είναι δυνατό να βρεθεί το email του λογαριασμού Google Drive."));
    // Errors inside the attempt arrive here as failure results; the switch turns conflicts and
    // failures into exceptions again, so that the submitter of the queue gets an error instead of
    // a file id.
    const BackupResult result = co_await GoogleDriveService::backupToDriveSafe(account, email, request.forceOverwrite);
    switch (result.status) {
    case BackupStatus::success:
        break;
    case BackupStatus::conflict:
        throw StateError(
            QStringLiteral("Backup conflict: remote changed since last sync. Remote version: ")
                + result.version.value_or(QString()) + QStringLiteral(". Open \"Restore from Drive\" to resolve."),
            QStringLiteral("Σύγκρουση αντιγράφων: το αντίγραφο στο Google Drive άλλαξε από τον τελευταίο συγχρονισμό. "
                           "Έκδοση στο Drive: ")
                + result.version.value_or(QString())
                + QStringLiteral(". Άνοιξε την «Επαναφορά από το Drive» για να το λύσεις."));
    case BackupStatus::failure:
        throw StateError(QStringLiteral("Backup failed: ") + result.message.value_or(QString()),
                         QStringLiteral("Το αντίγραφο ασφαλείας στο Google Drive απέτυχε."));
    }
    // Each of the three steps that follow has its own try block: a failure in one is logged, the
    // next still runs, and the verified backup is still reported as done.
    try {
        const std::optional<GoogleDriveService::OrganizedBackup> organized
            = co_await GoogleDriveService::organizeExistingBackup(account);
        // The move is this machine's own change of the file it just verified: the baseline
        // follows it, or every later backup would be refused as if another device had written.
        if (organized && organized->move) {
            const GoogleDriveService::BackupMove move = *organized->move;
            // For example, a file verified at version 41 that the move raised to 42 is passed on
            // as 41 and 42, so the next gate compares 42 with 42.
            co_await BackupSyncState::followOwnMove(email, move.fileId, move.fromVersion, move.toVersion);
        }
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Drive folder organization deferred: ") + errorText(error));
    }
    try {
        DriveApi drive = co_await DriveFolders::getDriveApi(account);
        co_await RemindersFileWriter::_uploadReminderSnapshot(drive, email);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Drive reminder snapshot upload failed: ") + errorText(error));
    }
    try {
        DriveApi drive = co_await DriveFolders::getDriveApi(account);
        co_await UnlinkedReceiptFiles::trashListed(AccountDatabase::instance(), drive);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Replaced receipt files kept in Drive: ") + errorText(error));
    }
    co_return result.fileId.value_or(QString());
}

} // namespace

void GoogleDriveService::resetForTesting()
{
    // Replaces the queue object as a whole, so no request or state of an earlier test carries
    // over.
    uploadQueue() = std::make_unique<BackupQueue>();
    DriveFolders::resetForTesting();
}

// Answers none when no file has the backup name and a complete id and version when exactly one has
// it; anything else throws. Callers therefore never choose between files and may rely on both
// values being filled.
QCoro::Task<std::optional<RemoteBackupVersion>> GoogleDriveService::getRemoteBackupVersion(Account account)
{
    DriveApi drive = co_await DriveFolders::getDriveApi(account);
    DriveListRequest request = DriveApi::namedFiles(
        kBackupFileName, QStringLiteral("nextPageToken,files(id,name,version,modifiedTime)"));
    request.spaces = QStringLiteral("drive");
    const DriveFileList found = co_await drive.list(request);
    debugLine(QStringLiteral("DRIVE BACKUP SEARCH: count=%1, nextPage=%2")
                  .arg(found.files.size())
                  .arg(backupSearchFlag(!found.nextPageToken.isEmpty())));
    // Logged before the checks below, so the log names the candidates even when the selection is
    // blocked.
    for (const DriveFile& file : found.files)
        debugLine(QStringLiteral("DRIVE FILE: name=%1, id=%2, version=%3, modified=%4")
                      .arg(file.name, file.id, file.version, file.modifiedTime));
    // A next page token blocks the selection even when this page holds a single file, because
    // another one may follow.
    if (!found.nextPageToken.isEmpty() || found.files.size() >= 2)
        throw StateError(QStringLiteral("Multiple backup files detected. Automatic selection blocked."),
                         QStringLiteral("Βρέθηκαν πολλά αρχεία αντιγράφων. Η αυτόματη επιλογή μπλοκαρίστηκε."));
    if (found.files.empty())
        co_return std::nullopt;
    const DriveFile& file = found.files.front();
    // An empty version would make every later comparison of versions meaningless, so it is an
    // error rather than a result.
    if (file.id.isEmpty() || file.version.isEmpty())
        throw StateError(QStringLiteral("Drive backup metadata is incomplete."),
                         QStringLiteral("Τα στοιχεία του αντιγράφου στο Google Drive είναι ελλιπή."));
    co_return RemoteBackupVersion{file.id, file.version, file.modifiedTime};
}

QCoro::Task<QString> GoogleDriveService::getAuthorizedDriveEmail(Account account)
{
    // Hands on the task of DriveFolders without being a coroutine itself.
    return DriveFolders::authorizedEmail(account);
}

QCoro::Task<std::optional<GoogleDriveService::OrganizedBackup>>
GoogleDriveService::organizeExistingBackup(Account account)
{
    // The answer has three forms: none when there is no backup, an empty OrganizedBackup when
    // there is no move for the baseline to follow, and one with the move when its versions are
    // certain.
    const std::optional<RemoteBackupVersion> current = co_await getRemoteBackupVersion(account);
    if (!current)
        co_return std::nullopt;
    DriveApi drive = co_await DriveFolders::getDriveApi(account);
    const DriveFile file = co_await drive.get(current->id, QStringLiteral("id,name,version,parents,trashed"));
    // The lookup and this read are separate calls. Requiring the same version makes sure that the
    // move starts from the version reported as its origin.
    if (file.trashed || file.name != kBackupFileName || file.version != current->version)
        throw StateError(QStringLiteral("Backup changed; folder migration was cancelled."),
                         QStringLiteral("Το αντίγραφο άλλαξε· η μεταφορά φακέλου ακυρώθηκε."));
    const QString backups = co_await DriveFolders::ensureBackupsFolder(drive);
    // Once the file is in the folder, later runs end here and change nothing.
    if (file.parents.contains(backups))
        co_return OrganizedBackup{};
    // The move takes away exactly one old parent, so a file with none or several is left where it
    // is.
    if (file.parents.size() != 1)
        throw StateError(QStringLiteral("Unexpected backup parent; migration was cancelled."),
                         QStringLiteral("Απρόσμενος φάκελος αντιγράφου· η μεταφορά ακυρώθηκε."));
    const QString oldParent = file.parents.front();
    const DriveFile answer = co_await drive.move(current->id, backups, oldParent, QStringLiteral("id,parents,version"));
    // Read again instead of relying on the answer of the move; this also shows whether the version
    // changed once more.
    const DriveFile check = co_await drive.get(current->id, QStringLiteral("id,parents,version"));
    if (check.id != current->id || !check.parents.contains(backups))
        throw StateError(QStringLiteral("Backup folder migration could not be verified."),
                         QStringLiteral("Η μεταφορά του φακέλου αντιγράφων δεν επιβεβαιώθηκε."));
    // If the move answered 42 and the check reads 43, something else changed the file in between.
    // No move is reported then, so the baseline does not follow a change that this machine did not
    // make.
    if (answer.version.isEmpty() || check.version != answer.version)
        co_return OrganizedBackup{};
    co_return OrganizedBackup{BackupMove{current->id, current->version, check.version}};
}

void GoogleDriveService::connectDatabaseBackups()
{
    // The lambda captures nothing, so the port can keep it for the whole run of the process
    // without depending on the lifetime of an object.
    DriveBackupPort::instance().connect([](std::optional<QString> email) -> QCoro::Task<QString> {
        QCoro::Task<QString> backup = backupToDrive(std::nullopt, std::move(email));
        co_return co_await std::move(backup);
    });
}

QCoro::Task<QString> GoogleDriveService::backupToDrive(Account account, std::optional<QString> email,
                                                       bool forceOverwrite)
{
    BackupQueue::Request request{std::move(email), forceOverwrite};
    // Named attempt and task: GCC 12 mishandles a lambda temporary in an awaited expression.
    BackupQueue::Attempt attempt = [account](BackupQueue::Request queued) {
        // Returns the task of runQueuedBackup, which takes its parameters by value and keeps them
        // in its own frame; nothing in it refers back to this lambda after the call.
        return runQueuedBackup(account, std::move(queued));
    };
    QCoro::Task<QString> queued = uploadQueue()->submit(std::move(request), std::move(attempt));
    co_return co_await std::move(queued);
}

// Runs the steps and turns any standard exception into a failure result with its text, so callers
// need to look only at the status.
QCoro::Task<BackupResult> GoogleDriveService::backupToDriveSafe(Account account, QString email, bool forceOverwrite)
{
    std::optional<BackupResult> result;
    try {
        result = co_await runBackupSteps(account, email, forceOverwrite);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("SAFE BACKUP ERROR: ") + errorText(error));
        result = BackupResult::failure(errorText(error));
    }
    co_return *result;
}

} // namespace pelorin
