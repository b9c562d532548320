#pragma once

#include "app/backup/backup_result.h"
#include "app/account/drive_folders.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The drive's current backup file as the backup search found it.
struct RemoteBackupVersion {
    QString id;
    QString version;
    QString modifiedTime; // "" when the drive gave none
};

// The whole-account backup file on the user's drive: the lookup of the current file, its move
// into "Backups" and its verified replacement through the process-wide backup queue. Every
// operation builds a fresh authorised drive client; the class holds nothing.
class GoogleDriveService {
public:
    using Account = DriveFolders::Account;

    static inline const QString kBackupFileName = QStringLiteral("Pelorin_Backup.json");
    static inline const QString kPreviousBackupFileName = QStringLiteral("Pelorin_Backup_Previous.json");
    static inline const QString kJsonMimeType = QStringLiteral("application/json");

    // The one current backup, none when the drive has none; two or more fail.
    static QCoro::Task<std::optional<RemoteBackupVersion>> getRemoteBackupVersion(Account account = std::nullopt);
    // The drive user's e-mail, trimmed.
    static QCoro::Task<QString> getAuthorizedDriveEmail(Account account = std::nullopt);

    // A move of the current backup into "Backups", which gives the file a new drive version.
    struct BackupMove {
        QString fileId;
        QString fromVersion;
        QString toVersion;
    };
    // The current backup lies in "Backups".
    struct OrganizedBackup {
        // The versions of this call's move, when nothing else changed the file meanwhile; none
        // when it lay there already or another change came between.
        std::optional<BackupMove> move;
    };
    // Moves the current backup into "Backups"; none when there is no current backup.
    static QCoro::Task<std::optional<OrganizedBackup>> organizeExistingBackup(Account account = std::nullopt);

    // Queues a verified backup of the whole account and answers the current file's id. Requests
    // still waiting for their turn share the next attempt and its outcome. `email` none: the
    // token store's e-mail when the attempt starts.
    static QCoro::Task<QString> backupToDrive(Account account = std::nullopt,
                                              std::optional<QString> email = std::nullopt, bool forceOverwrite = false);
    // One attempt, outside the queue; every error becomes a failure result.
    static QCoro::Task<BackupResult> backupToDriveSafe(Account account, QString email, bool forceOverwrite);

    // Connects the database's automatic, manual and sign-out backups to the backup queue.
    static void connectDatabaseBackups();
    // Forgets the process-wide state (the backup queue and the folder chains) between tests.
    static void resetForTesting();
};

} // namespace pelorin
