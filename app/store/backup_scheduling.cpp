// DatabaseService: the explicit and sign-out backups of the account's records.

#include "app/store/auto_backup_scheduler.h"
#include "app/store/database_service.h"

namespace pelorin {

QCoro::Task<QString> DatabaseService::triggerBackupAndWait()
{
    // On a shared boat the empty id means that no backup was made, and the account's scheduler is
    // left alone.
    if (sharedProjection())
        co_return QString();
    QCoro::Task<QString> backup = AutoBackupScheduler::instance().backupAndWait();
    co_return co_await std::move(backup);
}

QCoro::Task<> DatabaseService::pauseAutoBackupForSignOut()
{
    return AutoBackupScheduler::instance().pauseForSignOut();
}

// Call this only after pauseAutoBackupForSignOut() has completed, because the scheduler expects
// its requests to be stopped by then.
QCoro::Task<QString> DatabaseService::backupBeforeSignOut()
{
    return AutoBackupScheduler::instance().backupBeforeSignOut();
}

void DatabaseService::resumeAutoBackup()
{
    AutoBackupScheduler::instance().resume();
}

} // namespace pelorin
