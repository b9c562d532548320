// DatabaseService: the automatic backup of the account's records and the sign-out backup.

#include "app/store/database_service.h"

#include "app/account/google_session.h"

namespace pelorin {

void DatabaseService::triggerBackup()
{
    m_backup.trigger();
}

QCoro::Task<QString> DatabaseService::triggerBackupAndWait()
{
    return m_backup.backupAndWait();
}

QCoro::Task<> DatabaseService::pauseAutoBackupForSignOut()
{
    return m_backup.pauseForSignOut();
}

QCoro::Task<QString> DatabaseService::backupBeforeSignOut()
{
    return m_backup.backupBeforeSignOut();
}

void DatabaseService::resumeAutoBackup()
{
    m_backup.resume();
}

void DatabaseService::setBackupAccount(const std::optional<QString>& driveAccountEmail)
{
    GoogleSession::instance().remember(driveAccountEmail);
    m_backup.resume();
}

void DatabaseService::clearSignedOutBackupAccount()
{
    GoogleSession::instance().remember(std::nullopt);
}

std::optional<QString> DatabaseService::driveBackupAccount() const
{
    return GoogleSession::instance().account();
}

} // namespace pelorin
