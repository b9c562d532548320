/*
 * Keeps one process-wide counter callback and the table names that can alter its result, and lets
 * callers test a change notice or await a number.
 */
#include "app/ui/notification_badge_port.h"

#include "app/core/errors.h"

#include <algorithm>

namespace pelorin {

NotificationBadgePort& NotificationBadgePort::instance()
{
    static NotificationBadgePort port;
    return port;
}

bool NotificationBadgePort::concerns(const QStringList& tables) const
{
    return std::any_of(tables.begin(), tables.end(),
                       [this](const QString& table) { return m_notices.contains(table); });
}

QCoro::Task<int> NotificationBadgePort::count() const
{
    // Thrown inside a coroutine, this error reaches the caller when it awaits the task, not at the
    // call.
    if (!m_counter)
        throw StateError(QStringLiteral("No notification count is connected."));
    QCoro::Task<int> counting = m_counter();
    co_return co_await std::move(counting);
}

} // namespace pelorin
