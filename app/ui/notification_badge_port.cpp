#include "app/ui/notification_badge_port.h"

#include "app/core/errors.h"

namespace pelorin {

NotificationBadgePort& NotificationBadgePort::instance()
{
    static NotificationBadgePort port;
    return port;
}

QCoro::Task<int> NotificationBadgePort::count() const
{
    if (!m_counter)
        throw StateError(QStringLiteral("No notification count is connected."));
    QCoro::Task<int> counting = m_counter();
    co_return co_await std::move(counting);
}

} // namespace pelorin
