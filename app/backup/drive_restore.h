#pragma once

#include "app/backup/backup_restore.h"
#include "app/backup/google_drive_service.h"
#include "app/backup/restore_preview.h"
#include "app/core/json_value.h"

#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The downloads of the drive's current and previous backups, and the restore of the account's
// records from a backup document. An object keeps what its last restore did.
class DriveRestore {
public:
    using Account = DriveFolders::Account;

    // The current backup with the drive version it was downloaded at.
    struct CurrentBackup {
        RestorePreview::Backup backup;
        RemoteBackupVersion version;
    };

    // None when the drive has no current backup.
    static QCoro::Task<std::optional<CurrentBackup>> downloadCurrentBackup(Account account = std::nullopt);
    // None when the drive has no previous backup; two or more fail.
    static QCoro::Task<std::optional<RestorePreview::Backup>> downloadPreviousBackup(Account account = std::nullopt);

    // Restores the account's records from a backup document. Without a previewed document it
    // reads the drive's current backup and records the baseline; false when there is none.
    QCoro::Task<bool> restoreFromDrive(Account account = std::nullopt,
                                       std::optional<JsonValue> previewedBackup = std::nullopt);
    // Restores a downloaded current backup as the sign-in restore does: only while the drive
    // still holds that version ("Drive changed during restore; retry." otherwise), and then
    // records it as this machine's baseline and marks the database restored.
    QCoro::Task<> restoreCurrentBackup(Account account, CurrentBackup previewed);
    // Restores the account's records from a backup document's text while reading it: the
    // attachments staged and checked first, then every row written as it is read, in one
    // transaction. A document the backup did not write in its own order, or one the restore
    // refuses, is read whole and restored, or refused with its reason, as a previewed one is.
    QCoro::Task<> restoreDocumentText(DocumentText text);
    // What the last restore through this object did.
    const RestoreSummary& lastRestore() const { return m_lastRestore; }

private:
    struct CurrentText {
        DocumentText text;
        RemoteBackupVersion version;
    };
    static QCoro::Task<std::optional<CurrentText>> downloadCurrentText(Account account);
    QCoro::Task<> restoreDocument(JsonValue document);

    RestoreSummary m_lastRestore;
};

} // namespace pelorin
