#include "app/backup/drive_restore.h"

#include "app/account/current_user.h"
#include "app/account/web_auth_token_store.h"
#include "app/backup/backup_content.h"
#include "app/backup/backup_records.h"
#include "app/backup/backup_sync_state.h"
#include "app/backup/drive_account_identity.h"
#include "app/backup/file_system_error.h"
#include "app/backup/staged_attachment_sweep.h"
#include "app/boats/document_records.h"
#include "app/boats/expiry_notification_service.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/paths.h"
#include "app/core/preferences.h"
#include "app/store/account_database.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

namespace pelorin {

namespace {

const QString kVhfPreference = QStringLiteral("pelorin_vhf_custom_v2");

JsonValue decodeBackupObject(const QByteArray& bytes, const QString& notAnObject)
{
    JsonValue document = JsonValue::parse(bytes);
    if (!document.isObject())
        throw FormatError(notAnObject);
    return document;
}

// The service records' metadata, for support: the document is not changed.
void logServiceRecordMetadata(const JsonValue& document)
{
    const JsonValue* records = document.find(QStringLiteral("serviceRecords"));
    if (!records || records->isNull())
        return;
    if (!records->isArray())
        throw FormatError(QStringLiteral("Backup serviceRecords is not a list."), QStringLiteral("Το serviceRecords του αντιγράφου δεν είναι λίστα."));
    int withMetadata = 0;
    for (const JsonValue& record : records->items()) {
        if (!record.isObject())
            continue;
        const JsonValue* metadata = record.find(QStringLiteral("metadata"));
        if (!metadata || metadata->isNull())
            continue;
        if (!metadata->isString())
            throw FormatError(QStringLiteral("Backup service record metadata is not a text."), QStringLiteral("Τα στοιχεία εργασίας συντήρησης του αντιγράφου δεν είναι κείμενο."));
        if (metadata->toString().isEmpty())
            continue;
        if (++withMetadata <= 3) {
            const JsonValue key = record.value(QStringLiteral("service_key"));
            debugLine(QStringLiteral("  🔍 %1: metadata=%2")
                          .arg(key.isString() ? key.toString() : QString::fromUtf8(key.serialize()),
                               metadata->toString()));
        }
    }
    debugLine(QStringLiteral("🔄 RESTORE: serviceRecords=%1, με metadata=%2").arg(records->size()).arg(withMetadata));
}

QString restoreMemberText(const JsonValue& row, const QString& key)
{
    const JsonValue* value = row.find(key);
    if (!value || value->isNull())
        return {};
    return value->isString() ? value->toString() : QString::fromUtf8(value->serialize());
}

// The attachment file's extension: the name's own when it is short and plain, else by type.
QString restoredExtension(const JsonValue& record)
{
    static const QRegularExpression plain(QStringLiteral("^\\.[a-z0-9]{1,8}$"));
    const QString name = restoreMemberText(record, QStringLiteral("attachment_name"));
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString extension = name.mid(dot).toLower();
        if (plain.match(extension).hasMatch())
            return extension;
    }
    return restoreMemberText(record, QStringLiteral("attachment_type")) == QLatin1String("pdf") ? QStringLiteral(".pdf")
                                                                                                 : QStringLiteral(".jpg");
}

// The attachment files one restore wrote, staged under ".temp" by the final names their
// records give. They take those names only after the records committed; otherwise the staging
// folder goes. A process ended in between leaves them to the start-up sweep.
class RestoredFiles {
public:
    ~RestoredFiles()
    {
        if (!m_staging.isEmpty())
            StagedAttachmentSweep::removeStagingFolder(m_staging);
    }

    // The staging folder, made at the first file.
    QString folder(const QString& restoredFolder)
    {
        if (m_staging.isEmpty())
            m_staging = StagedAttachmentSweep::makeStagingFolder(restoredFolder, QStringLiteral("restore"));
        return m_staging;
    }
    void add(qsizetype position, const QString& stagedPath, const QString& finalPath)
    {
        m_positions.insert(position);
        m_placements.emplace_back(stagedPath, finalPath);
    }
    bool staged(qsizetype position) const { return m_positions.contains(position); }

    // After the commit: a file that cannot be moved now is left for the start-up sweep.
    void place()
    {
        bool allPlaced = true;
        for (const auto& [stagedPath, finalPath] : m_placements) {
            QFile file(stagedPath);
            if (!file.rename(finalPath)) {
                allPlaced = false;
                debugLine(QStringLiteral("⚠️ Restored attachment left staged until the next start: ") + file.errorString());
            }
        }
        if (allPlaced)
            StagedAttachmentSweep::removeStagingFolder(m_staging);
        m_staging.clear();
    }

private:
    QString m_staging;
    QSet<qsizetype> m_positions;
    std::vector<std::pair<QString, QString>> m_placements;
};

// Takes the attachment bytes out of the document records, one record at a time: each is
// checked, decoded and staged, and its text dropped before the next, so no more than one
// decoded file is held at once. A failure leaves the staged files to be taken away again.
void writeAttachmentFiles(BackupRows& records, RestoredFiles& written)
{
    QString folder;
    QString staging;
    const qint64 micros = Clock::instance().nowUtc().toMSecsSinceEpoch() * 1000;
    for (qsizetype position = 0; position < qsizetype(records.size()); ++position) {
        JsonValue& record = records[size_t(position)];
        const QString key = record.contains(QStringLiteral("document_key"))
            ? restoreMemberText(record, QStringLiteral("document_key"))
            : QStringLiteral("unknown");
        const JsonValue* data = record.find(QStringLiteral("attachment_data"));
        const bool hasData = data && data->isString() && !data->toUtf8().isEmpty();
        if (!restoreMemberText(record, QStringLiteral("attachment_path")).trimmed().isEmpty() && !hasData)
            throw StateError(QStringLiteral("Restore blocked: missing attachment bytes for ") + key,
                             QStringLiteral("Η επαναφορά μπλοκαρίστηκε: λείπουν τα δεδομένα του συνημμένου ") + key);
        if (!data)
            continue;
        if (!hasData)
            throw FormatError(QStringLiteral("Invalid attachment data for ") + key);
        const auto decoded = QByteArray::fromBase64Encoding(data->toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw FormatError(QStringLiteral("Invalid Base64 attachment data for ") + key);
        if (decoded.decoded.isEmpty())
            throw FormatError(QStringLiteral("Empty attachment for ") + key);
        record.remove(QStringLiteral("attachment_data"));

        if (staging.isEmpty()) {
            folder = AppPaths::ensureFolder(QDir(AppPaths::documents()).filePath(QStringLiteral("documents")));
            staging = written.folder(folder);
        }
        const QString name = QStringLiteral("restored_%1_%2%3").arg(micros).arg(position).arg(restoredExtension(record));
        const QString path = QDir(staging).filePath(name);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(decoded.decoded) != decoded.decoded.size() || !file.commit())
            throw FileSystemError(QStringLiteral("Could not write a restored attachment."),
                                  QStringLiteral("Δεν ήταν δυνατή η εγγραφή ενός συνημμένου της επαναφοράς."), path);
        written.add(position, path, QDir(folder).filePath(name));
        record.insert(QStringLiteral("attachment_path"), QStringLiteral("documents/") + name);
    }
}

// Every attachment a record names is there, or staged by this restore.
QCoro::Task<> requireAttachmentFiles(const BackupRows& records, const RestoredFiles& written)
{
    for (qsizetype position = 0; position < qsizetype(records.size()); ++position) {
        if (written.staged(position))
            continue;
        const JsonValue& record = records[size_t(position)];
        const JsonValue* path = record.find(QStringLiteral("attachment_path"));
        if (!path || path->isNull())
            continue;
        if (!path->isString())
            throw FormatError(QStringLiteral("Backup attachment_path is not a text."), QStringLiteral("Το attachment_path του αντιγράφου δεν είναι κείμενο."));
        if (path->toString().isEmpty())
            continue;
        // A named value: GCC 12 destroys a converted temporary argument of an awaited call twice.
        const std::optional<QString> stored = path->toString();
        if (!co_await DocumentRecords::resolveAttachmentPath(stored))
            throw FileSystemError(QStringLiteral("Restore attachment missing; database not updated"),
                                  QStringLiteral("Λείπει συνημμένο της επαναφοράς· η βάση δεδομένων δεν άλλαξε"), path->toString());
    }
}

// A restore that went through stays restored when the baseline cannot be recorded.
QCoro::Task<> saveRestoredBaseline(RemoteBackupVersion version)
{
    try {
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

} // namespace

QCoro::Task<std::optional<JsonValue>> DriveRestore::downloadBackup(Account account)
{
    std::optional<CurrentBackup> current = co_await downloadCurrentBackup(account);
    if (!current)
        co_return std::nullopt;
    co_return std::move(current->document);
}

QCoro::Task<std::optional<DriveRestore::CurrentBackup>> DriveRestore::downloadCurrentBackup(Account account)
{
    const std::optional<RemoteBackupVersion> current = co_await GoogleDriveService::getRemoteBackupVersion(account);
    if (!current)
        co_return std::nullopt;
    DriveApi drive = co_await DriveFolders::getDriveApi(account);
    const QByteArray bytes = co_await drive.download(current->id);
    co_return CurrentBackup{decodeBackupObject(bytes, QStringLiteral("The drive backup is not a JSON object.")), *current};
}

QCoro::Task<bool> DriveRestore::restoreCurrentBackup(Account account, CurrentBackup previewed)
{
    const std::optional<RemoteBackupVersion> now = co_await GoogleDriveService::getRemoteBackupVersion(account);
    if (!now || now->id != previewed.version.id || now->version != previewed.version.version)
        throw StateError(QStringLiteral("Drive changed during restore; retry."), QStringLiteral("Το Google Drive άλλαξε κατά την επαναφορά· δοκίμασε ξανά."));
    const QString uid = CurrentUser::instance().uid();
    const bool restored = co_await restoreFromDrive(account, std::move(previewed.document));
    if (!restored)
        co_return false;
    // What the sign-in restore records, so this machine's next backup may replace that version.
    co_await saveRestoredBaseline(previewed.version);
    if (!uid.isEmpty())
        Preferences::instance().setBool(GoogleDriveService::databaseReadyKey(uid), true);
    co_return true;
}

QCoro::Task<std::optional<JsonValue>> DriveRestore::downloadPreviousBackup(Account account)
{
    DriveApi drive = co_await DriveFolders::getDriveApi(account);
    const DriveListRequest request = DriveApi::namedFiles(GoogleDriveService::kPreviousBackupFileName, QStringLiteral("nextPageToken,files(id,name)"));
    const DriveFileList found = co_await drive.list(request);
    if (!found.nextPageToken.isEmpty() || found.files.size() >= 2)
        throw StateError(QStringLiteral("Multiple Previous backups: selection blocked."), QStringLiteral("Πολλά προηγούμενα αντίγραφα: η επιλογή μπλοκαρίστηκε."));
    if (found.files.empty())
        co_return std::nullopt;
    if (found.files.front().id.isEmpty())
        throw StateError(QStringLiteral("Previous backup has no file ID."), QStringLiteral("Το προηγούμενο αντίγραφο δεν έχει αναγνωριστικό αρχείου."));
    const QByteArray bytes = co_await drive.download(found.files.front().id);
    co_return decodeBackupObject(bytes, QStringLiteral("Invalid Previous backup JSON."));
}

QCoro::Task<bool> DriveRestore::restoreFromDrive(Account account, std::optional<JsonValue> previewedBackup)
{
    debugLine(QStringLiteral("🔄 RESTORE: start"));
    std::optional<RemoteBackupVersion> versionA;
    std::optional<JsonValue> document = std::move(previewedBackup);
    const bool fromDrive = !document;
    if (fromDrive) {
        versionA = co_await GoogleDriveService::getRemoteBackupVersion(account);
        document = co_await downloadBackup(account);
        if (versionA) {
            const std::optional<RemoteBackupVersion> versionB = co_await GoogleDriveService::getRemoteBackupVersion(account);
            if (!versionB || versionB->id != versionA->id || versionB->version != versionA->version)
                throw StateError(QStringLiteral("Drive changed during restore; retry."), QStringLiteral("Το Google Drive άλλαξε κατά την επαναφορά· δοκίμασε ξανά."));
        }
    }
    if (!document) {
        debugLine(QStringLiteral("⚠️ RESTORE: backup == null"));
        co_return false;
    }
    if (!document->isObject())
        throw FormatError(QStringLiteral("The backup is not a JSON object."), QStringLiteral("Το αντίγραφο ασφαλείας δεν έχει έγκυρη μορφή."));

    // Everything is checked before the database is touched; the files wait staged until it was.
    logServiceRecordMetadata(*document);
    // Kept aside: the lists move out of the document into the content.
    const JsonValue channels = document->value(QStringLiteral("vhfChannels"));
    const JsonValue emailEnabled = document->value(QStringLiteral("emailEnabled"));
    BackupContent content = BackupContent::fromDocument(std::move(*document));

    {
        RestoredFiles written;
        writeAttachmentFiles(content.documentRecords, written);
        co_await requireAttachmentFiles(content.documentRecords, written);
        content.webAttachments.clear();
        QCoro::Task<RestoreSummary> restore = BackupRecords::restoreBackup(AccountDatabase::instance(), std::move(content));
        m_lastRestore = co_await std::move(restore);
        written.place();
    }

    if (channels.isArray())
        Preferences::instance().setString(kVhfPreference, QString::fromUtf8(channels.serialize()));
    ExpiryNotificationService::instance().setEmailEnabled(emailEnabled.isBool() && emailEnabled.toBool());
    if (fromDrive && versionA)
        co_await saveRestoredBaseline(*versionA);
    co_return true;
}

} // namespace pelorin
