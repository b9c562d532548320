#include "app/store/backup_request_port.h"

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

} // namespace pelorin
