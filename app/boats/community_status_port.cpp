#include "app/boats/community_status_port.h"

#include "app/core/errors.h"

namespace pelorin {

CommunityStatusPort& CommunityStatusPort::instance()
{
    static CommunityStatusPort port;
    return port;
}

namespace {

void requireCommunity(bool connected)
{
    if (!connected)
        throw StateError(QStringLiteral("The community registration is not available."),
                         QStringLiteral("Η εγγραφή στην κοινότητα δεν είναι διαθέσιμη."));
}

} // namespace

QCoro::Task<CommunityStatusPort::Status> CommunityStatusPort::status()
{
    requireCommunity(bool(m_reader));
    // A copy, so a reader replaced meanwhile does not pull the function out from under the call.
    const Reader reader = m_reader;
    QCoro::Task<Status> read = reader();
    co_return co_await std::move(read);
}

QCoro::Task<> CommunityStatusPort::start()
{
    requireCommunity(bool(m_starter));
    const Starter starter = m_starter;
    QCoro::Task<> starting = starter();
    co_await std::move(starting);
}

} // namespace pelorin
