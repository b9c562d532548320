#include "app/store/drive_backup_port.h"

#include "app/core/errors.h"

namespace pelorin {

DriveBackupPort& DriveBackupPort::instance()
{
    static DriveBackupPort port;
    return port;
}

QCoro::Task<QString> DriveBackupPort::backupToDrive(std::optional<QString> email)
{
    if (!m_runner)
        throw StateError(
            QStringLiteral("Backup failed: the drive backup service is not available."),
            QStringLiteral("Το αντίγραφο απέτυχε: η υπηρεσία αντιγράφων του Google Drive δεν είναι διαθέσιμη."));
    // A copy, so a runner replaced meanwhile does not pull the function out from under the call.
    Runner runner = m_runner;
    QCoro::Task<QString> backup = runner(std::move(email));
    co_return co_await std::move(backup);
}

DriveIdentity DriveBackupPort::identity() const
{
    return m_identity ? m_identity() : DriveIdentity{};
}

} // namespace pelorin
