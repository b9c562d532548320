#include "app/store/backup_request_port.h"

#include "app/core/errors.h"

namespace pelorin {

BackupRequestPort& BackupRequestPort::instance()
{
    static BackupRequestPort port;
    return port;
}

void BackupRequestPort::request() const
{
    if (m_requester)
        m_requester();
}

QCoro::Task<> BackupRequestPort::awaitBackup() const
{
    if (!m_awaiter)
        throw StateError(QStringLiteral("The backup is not available."),
                         QStringLiteral("Το backup δεν είναι διαθέσιμο."));
    // A copy, so an awaiter replaced meanwhile does not pull the function out from under the call.
    const Awaiter awaiter = m_awaiter;
    QCoro::Task<> backup = awaiter();
    co_await std::move(backup);
}

} // namespace pelorin
