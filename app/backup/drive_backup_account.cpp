/*
 * Holds no state of its own: the account lives in GoogleSession, and set() stores it there before
 * resuming the scheduler, so resumed work finds the new account.
 */
#include "app/backup/drive_backup_account.h"

#include "app/account/google_session.h"
#include "app/backup/auto_backup_scheduler.h"

namespace pelorin {

void DriveBackupAccount::set(const std::optional<QString>& driveAccountEmail)
{
    GoogleSession::instance().remember(driveAccountEmail);
    AutoBackupScheduler::instance().resume();
}

void DriveBackupAccount::clearSignedOut()
{
    GoogleSession::instance().remember(std::nullopt);
}

std::optional<QString> DriveBackupAccount::current()
{
    return GoogleSession::instance().account();
}

} // namespace pelorin
