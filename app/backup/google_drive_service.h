#pragma once

#include "app/backup/backup_records.h"
#include "app/backup/backup_result.h"
#include "app/backup/drive_api.h"
#include "app/core/json_value.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

namespace pelorin {

class BackupQueue;

// The drive's current backup file as the backup search found it.
struct RemoteBackupVersion {
    QString id;
    QString version;
    QString modifiedTime; // "" when the drive gave none
};

// The metadata and content hash of a drive file whose content was read back and matched.
struct VerifiedRemoteContent {
    DriveFile metadata; // id, version, modifiedTime
    QString contentHash;
};

// The client of the user's cloud drive for the whole-account backup: folders, the current and
// previous backup files, the verified upload and the restore. Objects hold nothing: every
// operation builds a fresh authorised drive client, and the backup queue is process-wide.
// The account arguments are the platform sign-in account, which is always none on the desktop.
class GoogleDriveService {
public:
    using Account = std::optional<QString>;

    // Drive names every part of the program agrees on.
    static inline const QString kAppFolderName = QStringLiteral("Pelorin - DO NOT DELETE");
    static inline const QString kBackupsFolderName = QStringLiteral("Backups");
    static inline const QString kRemindersFolderName = QStringLiteral("Reminders");
    static inline const QString kBackupFileName = QStringLiteral("Pelorin_Backup.json");
    static inline const QString kPreviousBackupFileName = QStringLiteral("Pelorin_Backup_Previous.json");
    static inline const QString kJsonMimeType = QStringLiteral("application/json");

    // The restored mark of this machine's database for an account uid (a boolean preference).
    static QString databaseReadyKey(const QString& uid);

    // The one current backup, none when the drive has none; two or more fail.
    QCoro::Task<std::optional<RemoteBackupVersion>> getRemoteBackupVersion(Account account = std::nullopt);
    // The drive user's e-mail, trimmed.
    QCoro::Task<QString> getAuthorizedDriveEmail(Account account = std::nullopt);
    // A move of the current backup into "Backups", which gives the file a new drive version.
    struct BackupMove {
        QString fileId;
        QString fromVersion;
        QString toVersion;
    };
    // Moves the current backup into "Backups"; false when there is no current backup. When it
    // moved the file and nothing else changed it meanwhile, `moved` receives the versions.
    QCoro::Task<bool> organizeExistingBackup(Account account = std::nullopt, std::optional<BackupMove>* moved = nullptr);

    QCoro::Task<DriveApi> _getDriveApi(Account account = std::nullopt);
    // Calls for the same (parent, name) run one after another in the process, so two of them
    // never both create the folder.
    QCoro::Task<QString> _findOrCreateFolder(DriveApi& drive, QString name, std::optional<QString> parentId = std::nullopt);
    QCoro::Task<QString> _ensureAppFolder(DriveApi& drive);
    QCoro::Task<QString> _ensureBackupsFolder(DriveApi& drive);
    QCoro::Task<QString> _ensureRemindersFolder(DriveApi& drive);

    // Queues a verified backup of the whole account and answers the current file's id. Requests
    // still waiting for their turn share the next attempt and its outcome. `email` none: the
    // token store's e-mail when the attempt starts.
    QCoro::Task<QString> backupToDrive(Account account = std::nullopt, std::optional<QString> email = std::nullopt,
                                       bool forceOverwrite = false);
    // One attempt, outside the queue; every error becomes a failure result.
    QCoro::Task<BackupResult> backupToDriveSafe(Account account, QString email, bool forceOverwrite);
    // Reads the file back (up to three times) and compares its SHA-256; none when it does not
    // match or keeps changing while read. Raises when the drive stays unreachable.
    QCoro::Task<std::optional<VerifiedRemoteContent>> _verifyRemoteContent(Account account, QString fileId,
                                                                           QString expectedHash);

    // Restores the account's records from a backup document. Without a previewed document it
    // reads the drive's current backup and records the baseline; false when there is none.
    QCoro::Task<bool> restoreFromDrive(Account account = std::nullopt,
                                       std::optional<JsonValue> previewedBackup = std::nullopt);
    // What the last restore through this service did.
    const RestoreSummary& lastRestore() const { return m_lastRestore; }
    QCoro::Task<std::optional<JsonValue>> downloadBackup(Account account = std::nullopt);
    // The current backup with the drive version it was downloaded at; none when there is none.
    struct CurrentBackup {
        JsonValue document;
        RemoteBackupVersion version;
    };
    QCoro::Task<std::optional<CurrentBackup>> downloadCurrentBackup(Account account = std::nullopt);
    // Restores a downloaded current backup as the sign-in restore does: only while the drive
    // still holds that version ("Drive changed during restore; retry." otherwise), and then
    // records it as this machine's baseline and marks the database restored.
    QCoro::Task<bool> restoreCurrentBackup(Account account, CurrentBackup previewed);
    QCoro::Task<std::optional<JsonValue>> downloadPreviousBackup(Account account = std::nullopt);

    // Removes every backup copy of the signed-in account: the snapshots in the cloud document
    // database (verified gone), then the backup, previous-backup and reminders files of the
    // drive (to the trash). One reset at a time in the process.
    QCoro::Task<> clearOperationalCloudBackups(Account account = std::nullopt);

    // Private snapshots of other features (the maritime CV, or the listing drafts), one JSON
    // file per cloud user, saved against the version the caller last read. Answers the drive
    // version after the save; throws MaritimeCvVersionConflict when the drive holds other data
    // at another version.
    QCoro::Task<QString> saveMaritimeCvData(Account account, JsonValue data, QString email,
                                            std::optional<QString> expectedVersion, QString uid,
                                            bool listingDrafts = false);
    struct PrivateSnapshot {
        JsonValue data;
        QString version;
    };
    // None when the user has no snapshot.
    QCoro::Task<std::optional<PrivateSnapshot>> readMaritimeCvData(Account account, QString email, QString uid,
                                                                   bool listingDrafts = false);
    QCoro::Task<QString> uploadMaritimeCvPdf(Account account, QByteArray pdf, QString fileName);
    QCoro::Task<QByteArray> downloadMaritimeCvPdf(Account account, QString fileId);
    // For good, not into the trash.
    QCoro::Task<> deleteMaritimeCvPdf(Account account, QString fileId);
    // The boat, year and month folders of a receipt dated `date`; answers the month folder's id.
    QCoro::Task<QString> ensureReceiptFolders(Account account, QString boatName, QString boatUuid, QDate date);
    QCoro::Task<QString> uploadExpenseReceipt(Account account, QString boatName, QString boatUuid, QByteArray bytes,
                                              QString fileName, QString mediaType, QDate date);

    // Connects the database's automatic, manual and sign-out backups to the backup queue.
    static void connectDatabaseBackups();
    // Forgets the process-wide state (the backup queue and the folder chains) between tests.
    static void resetForTesting();

private:
    static BackupQueue& backupQueue();
    QCoro::Task<DriveApi> _verifiedCvDrive(Account account, QString email);
    QCoro::Task<std::optional<DriveFile>> _findPrivateSnapshot(DriveApi& drive, QString uid, QString fileName);
    QCoro::Task<PrivateSnapshot> _readPrivateSnapshotFile(DriveApi& drive, DriveFile file, QString uid);

    RestoreSummary m_lastRestore;
};

} // namespace pelorin
