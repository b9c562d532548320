#pragma once

#include "app/account/drive_folders.h"

#include <qcoro/qcorotask.h>

namespace pelorin {

// The full reset of the signed-in account's backup copies in the cloud.
class CloudBackupReset {
public:
    using Account = DriveFolders::Account;

    // Removes every backup copy of the signed-in account: the snapshots in the cloud document
    // database (verified gone), then the backup, previous-backup and reminders files of the
    // drive (to the trash). One reset at a time in the process.
    static QCoro::Task<> clearOperationalCloudBackups(Account account = std::nullopt);
};

} // namespace pelorin
