#include "app/boats/community_status_port.h"

#include "app/core/errors.h"

namespace pelorin {

CommunityStatusPort& CommunityStatusPort::instance()
{
    static CommunityStatusPort port;
    return port;
}

QCoro::Task<CommunityStatusPort::Status> CommunityStatusPort::status()
{
    if (!m_reader)
        throw StateError(QStringLiteral("The community registration is not available."),
                         QStringLiteral("Η εγγραφή στην κοινότητα δεν είναι διαθέσιμη."));
    // A copy, so a reader replaced meanwhile does not pull the function out from under the call.
    const Reader reader = m_reader;
    QCoro::Task<Status> read = reader();
    co_return co_await std::move(read);
}

} // namespace pelorin
