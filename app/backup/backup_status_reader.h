#pragma once

#include "app/account/document_database.h"
#include "app/backup/google_drive_service.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The current drive backup and how this machine's verified baseline compares with it.
struct DriveBackupDetails {
    std::optional<RemoteBackupVersion> remote;
    std::optional<QString> syncNotice;
};

// The newest snapshot in the cloud document database, or the notice why there is none.
struct CloudSnapshotCheck {
    std::optional<DocumentSnapshot> snapshot;
    std::optional<QString> notice;
};

// What the backup screen reads about where the account's backups stand.
namespace BackupStatusReader {

// A drive account of the session, or a non-empty access token of the browser sign-in.
bool driveAccessAvailable();
// Failures pass on (the screen shows them as its drive notice).
QCoro::Task<DriveBackupDetails> readDriveDetails(QString language);
// Read from the server, newest by createdAt; failures pass on.
QCoro::Task<CloudSnapshotCheck> checkCloudSnapshot(QString language);

} // namespace BackupStatusReader

} // namespace pelorin
