/*
 * Downloads the drive's current or previous backup and restores the account's records from a
 * backup document. The preview downloads read a backup's figures without touching the database.
 * Restores from text first read it as a stream and fall back on restoreDocument, which holds the
 * whole document. Both ways keep one order: stage the attachments, check that the named ones
 * exist, write the database, place the files, apply the device settings. A restore of the drive's
 * current backup is guarded by comparing versions, and the version restored is then recorded as
 * the baseline for the next backup.
 */
#include "app/backup/drive_restore.h"

#include "app/account/current_user.h"
#include "app/account/web_auth_token_store.h"
#include "app/backup/backup_content.h"
#include "app/backup/backup_restore.h"
#include "app/backup/backup_restore_stream.h"
#include "app/backup/backup_sync_state.h"
#include "app/backup/drive_account_identity.h"
#include "app/core/file_system_error.h"
#include "app/backup/restored_attachment_files.h"
#include "app/boats/document_records.h"
#include "app/boats/expiry_notification_service.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/nautical_reference/vhf_channel_storage.h"
#include "app/store/account_database.h"

namespace pelorin {

namespace {

const QString kNotAnObject = QStringLiteral("The drive backup is not a JSON object.");

JsonValue decodeBackupObject(const DocumentText& bytes, const QString& notAnObject)
{
    JsonValue document = JsonValue::parse(bytes.view());
    if (!document.isObject())
        throw FormatError(notAnObject);
    return document;
}

// The service records' metadata, for support: the document is not changed.
void logServiceRecordMetadata(const JsonValue& document)
{
    // A missing or null list passes as no records. Any other shape throws, which stops
    // restoreDocument before the attachments or the database are touched.
    const JsonValue* records = document.find(QStringLiteral("serviceRecords"));
    if (!records || records->isNull())
        return;
    if (!records->isArray())
        throw FormatError(QStringLiteral("Backup serviceRecords is not a list."),
                          QStringLiteral("Το serviceRecords του αντιγράφου δεν είναι λίστα."));
    int withMetadata = 0;
    for (const JsonValue& record : records->items()) {
        if (!record.isObject())
            continue;
        const JsonValue* metadata = record.find(QStringLiteral("metadata"));
        if (!metadata || metadata->isNull())
            continue;
        if (!metadata->isString())
            throw FormatError(QStringLiteral("Backup service record metadata is not a text."),
                              QStringLiteral("Τα στοιχεία εργασίας συντήρησης του αντιγράφου δεν είναι κείμενο."));
        if (metadata->toString().isEmpty())
            continue;
        // Counts every non-empty metadata but prints only the first three: with five such records,
        // three lines appear and the total below says 5.
        if (++withMetadata <= 3) {
            const JsonValue key = record.value(QStringLiteral("service_key"));
            debugLine(
                QStringLiteral("  🔍 %1: metadata=%2")
                    .arg(key.isString() ? key.toString() : QString::fromUtf8(key.serialize()), metadata->toString()));
        }
    }
    debugLine(QStringLiteral("🔄 RESTORE: serviceRecords=%1, με metadata=%2").arg(records->size()).arg(withMetadata));
}

// Every document record's attachment staged, one at a time, so that no more than one decoded
// file is held at once. A failure leaves the staged files to be taken away again.
void writeAttachmentFiles(BackupRows& records, RestoredAttachmentFiles& written)
{
    // The position is the record's key in written, and requireAttachmentFiles asks by the same
    // number, so the records must not be reordered or removed between the two.
    for (qsizetype position = 0; position < qsizetype(records.size()); ++position)
        written.stage(records[size_t(position)], position);
}

// Every attachment a record names is there, or staged by this restore.
QCoro::Task<> requireAttachmentFiles(const BackupRows& records, const RestoredAttachmentFiles& written)
{
    for (qsizetype position = 0; position < qsizetype(records.size()); ++position) {
        // A staged record counts as covered without a look at its path, because its file is not
        // placed until the database has been written.
        if (written.staged(position))
            continue;
        const JsonValue& record = records[size_t(position)];
        const JsonValue* path = record.find(QStringLiteral("attachment_path"));
        if (!path || path->isNull())
            continue;
        if (!path->isString())
            throw FormatError(QStringLiteral("Backup attachment_path is not a text."),
                              QStringLiteral("Το attachment_path του αντιγράφου δεν είναι κείμενο."));
        if (path->toString().isEmpty())
            continue;
        // A named value: GCC 12 destroys a converted temporary argument of an awaited call twice.
        const std::optional<QString> stored = path->toString();
        // One attachment that cannot be resolved throws here, before either caller has begun to
        // write the database.
        if (!co_await DocumentRecords::resolveAttachmentPath(stored))
            throw FileSystemError(QStringLiteral("Restore attachment missing; database not updated"),
                                  QStringLiteral("Λείπει συνημμένο της επαναφοράς· η βάση δεδομένων δεν άλλαξε"),
                                  path->toString());
    }
}

// A restore that went through stays restored when the baseline cannot be recorded.
QCoro::Task<> saveRestoredBaseline(RemoteBackupVersion version)
{
    try {
        // Without a token e-mail there is no key to save the version under, so the restore simply
        // ends with no baseline.
        const QString tokenEmail = WebAuthTokenStore::instance().email().value_or(QString());
        if (tokenEmail.isEmpty())
            co_return;
        const QString email = DriveAccountIdentity::fromEmail(tokenEmail);
        co_await BackupSyncState::saveVerified(email, version.id, version.version);
        debugLine(QStringLiteral("✅ BackupSyncState updated after restore"));
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("⚠️ Could not update BackupSyncState after restore: ") + errorText(error));
    }
}

// The settings the backup carries for this device, once its records are restored.
void applyDeviceSettings(const JsonValue& channels, const JsonValue& emailEnabled)
{
    VhfChannelStorage::restoreBackupValue(channels);
    // Anything but a JSON true, null included, turns the e-mail setting off.
    ExpiryNotificationService::instance().setEmailEnabled(emailEnabled.isBool() && emailEnabled.toBool());
}

} // namespace

QCoro::Task<std::optional<DriveRestore::CurrentBackup>> DriveRestore::downloadCurrentBackup(Account account)
{
    std::optional<CurrentText> current = co_await downloadCurrentText(account);
    if (!current)
        co_return std::nullopt;
    // The figures are read while the text is still held here; the next line moves both into the
    // result.
    RestorePreview::Figures figures = RestorePreview::read(current->text, FormatError(kNotAnObject));
    co_return CurrentBackup{{std::move(current->text), std::move(figures)}, current->version};
}

QCoro::Task<std::optional<DriveRestore::CurrentText>> DriveRestore::downloadCurrentText(Account account)
{
    // The version is taken before the text. A backup replaced during the download therefore
    // carries the older version, and the comparison in restoreCurrentBackup then refuses it.
    const std::optional<RemoteBackupVersion> current = co_await GoogleDriveService::getRemoteBackupVersion(account);
    if (!current)
        co_return std::nullopt;
    DriveApi drive = co_await DriveFolders::getDriveApi(account);
    DocumentText text = co_await drive.downloadText(current->id);
    co_return CurrentText{std::move(text), *current};
}

QCoro::Task<> DriveRestore::restoreCurrentBackup(Account account, CurrentBackup previewed)
{
    // Both the id and the version must be the previewed ones: a backup put there as a new file
    // differs in id, one rewritten in place in version. Previewed at version 7 and found at 8, it
    // throws before any record has changed.
    const std::optional<RemoteBackupVersion> now = co_await GoogleDriveService::getRemoteBackupVersion(account);
    if (!now || now->id != previewed.version.id || now->version != previewed.version.version)
        throw StateError(QStringLiteral("Drive changed during restore; retry."),
                         QStringLiteral("Το Google Drive άλλαξε κατά την επαναφορά· δοκίμασε ξανά."));
    // Read before the restore is awaited, so the ready mark at the end goes to the account the
    // restore began with, even if the sign-in changes meanwhile. An empty uid gets no mark.
    const QString uid = CurrentUser::instance().uid();
    debugLine(QStringLiteral("🔄 RESTORE: start"));
    QCoro::Task<> restore = restoreDocumentText(std::move(previewed.backup.text));
    // A throw here leaves both the baseline and the ready mark unwritten.
    co_await std::move(restore);
    // What the sign-in restore records, so this machine's next backup may replace that version.
    co_await saveRestoredBaseline(previewed.version);
    if (!uid.isEmpty())
        Preferences::instance().set(PreferenceKeys::driveDatabaseReady(uid), true);
}

QCoro::Task<std::optional<RestorePreview::Backup>> DriveRestore::downloadPreviousBackup(Account account)
{
    DriveApi drive = co_await DriveFolders::getDriveApi(account);
    const DriveListRequest request = DriveApi::namedFiles(GoogleDriveService::kPreviousBackupFileName,
                                                          QStringLiteral("nextPageToken,files(id,name)"));
    const DriveFileList found = co_await drive.list(request);
    // A page token means that more results follow, so it is refused like two files, even when this
    // page holds fewer. Nothing here picks one backup out of several.
    if (!found.nextPageToken.isEmpty() || found.files.size() >= 2)
        throw StateError(QStringLiteral("Multiple Previous backups: selection blocked."),
                         QStringLiteral("Πολλά προηγούμενα αντίγραφα: η επιλογή μπλοκαρίστηκε."));
    if (found.files.empty())
        co_return std::nullopt;
    if (found.files.front().id.isEmpty())
        throw StateError(QStringLiteral("Previous backup has no file ID."),
                         QStringLiteral("Το προηγούμενο αντίγραφο δεν έχει αναγνωριστικό αρχείου."));
    DocumentText bytes = co_await drive.downloadText(found.files.front().id);
    RestorePreview::Figures figures = RestorePreview::read(
        bytes, FormatError(QStringLiteral("Invalid Previous backup JSON.")));
    co_return RestorePreview::Backup{std::move(bytes), std::move(figures)};
}

QCoro::Task<bool> DriveRestore::restoreFromDrive(Account account, std::optional<JsonValue> previewedBackup)
{
    debugLine(QStringLiteral("🔄 RESTORE: start"));
    // A document handed in skips the drive: no version is compared and no baseline is recorded,
    // since its version is not known here.
    if (previewedBackup) {
        if (!previewedBackup->isObject())
            throw FormatError(QStringLiteral("The backup is not a JSON object."),
                              QStringLiteral("Το αντίγραφο ασφαλείας δεν έχει έγκυρη μορφή."));
        QCoro::Task<> restore = restoreDocument(std::move(*previewedBackup));
        co_await std::move(restore);
        co_return true;
    }
    // The download is set between two version reads. If the first gives version 7 and the second
    // 8, the text could belong to either, so it is refused before the database is touched. With no
    // first version there is nothing to compare, and no baseline is saved at the end.
    const std::optional<RemoteBackupVersion> versionA = co_await GoogleDriveService::getRemoteBackupVersion(account);
    std::optional<CurrentText> current = co_await downloadCurrentText(account);
    if (versionA) {
        const std::optional<RemoteBackupVersion> versionB = co_await GoogleDriveService::getRemoteBackupVersion(
            account);
        if (!versionB || versionB->id != versionA->id || versionB->version != versionA->version)
            throw StateError(QStringLiteral("Drive changed during restore; retry."),
                             QStringLiteral("Το Google Drive άλλαξε κατά την επαναφορά· δοκίμασε ξανά."));
    }
    // No backup on the drive is an ordinary outcome, told by false; the exceptions are kept for
    // failures.
    if (!current) {
        debugLine(QStringLiteral("⚠️ RESTORE: backup == null"));
        co_return false;
    }
    QCoro::Task<> restore = restoreDocumentText(std::move(current->text));
    co_await std::move(restore);
    if (versionA)
        co_await saveRestoredBaseline(*versionA);
    co_return true;
}

QCoro::Task<> DriveRestore::restoreDocumentText(DocumentText text)
{
    // Carries the outcome out of the try. C++ allows no co_await inside a handler, and the second
    // read should start only after this block's stream and staged files are gone.
    bool restored = false;
    {
        // The text is lent, not moved, because the whole read below needs it again if this one
        // fails.
        BackupRestoreStream stream(text);
        RestoredAttachmentFiles written;
        try {
            // Must come first: it supplies the document records checked on the next line and
            // stages their files in written.
            stream.readHead(written);
            co_await requireAttachmentFiles(stream.documentRecords(), written);
            QCoro::Task<RestoreSummary> restore = BackupRestore::restoreBackup(AccountDatabase::instance(), stream);
            m_lastRestore = co_await std::move(restore);
            restored = true;
        } catch (const std::exception& error) {
            // Rolled back, its files gone: the whole read decides, with its own refusal.
            debugLine(QStringLiteral("RESTORE: read whole: ") + errorText(error));
        }
        if (restored) {
            // Outside the try, since the records are restored by now: a failure here goes to the
            // caller instead of starting the second read over a finished restore.
            written.place();
            applyDeviceSettings(stream.vhfChannels(), stream.emailEnabled());
        }
    }
    if (restored)
        co_return;
    // Starts again from the full text. Nothing catches a refusal this time, so its reason reaches
    // the caller.
    QCoro::Task<> restore = restoreDocument(decodeBackupObject(text, kNotAnObject));
    co_await std::move(restore);
}

QCoro::Task<> DriveRestore::restoreDocument(JsonValue document)
{
    // Everything is checked before the database is touched; the files wait staged until it was.
    logServiceRecordMetadata(document);
    // Kept aside: the lists move out of the document into the content.
    const JsonValue channels = document.value(QStringLiteral("vhfChannels"));
    const JsonValue emailEnabled = document.value(QStringLiteral("emailEnabled"));
    BackupContent content = BackupContent::fromDocument(std::move(document));
    {
        RestoredAttachmentFiles written;
        writeAttachmentFiles(content.documentRecords, written);
        co_await requireAttachmentFiles(content.documentRecords, written);
        content.webAttachments.clear();
        QCoro::Task<RestoreSummary> restore = BackupRestore::restoreBackup(AccountDatabase::instance(),
                                                                           std::move(content));
        // A throw here passes by place() and the device settings: the staged files are never
        // placed, and m_lastRestore keeps the summary of the restore before.
        m_lastRestore = co_await std::move(restore);
        written.place();
    }
    applyDeviceSettings(channels, emailEnabled);
}

} // namespace pelorin
