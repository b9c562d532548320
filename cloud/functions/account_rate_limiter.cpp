/*
 * Limits calls per account by keeping the times of admitted calls in a queue for each uid, oldest
 * first, and counting those still inside the window.
 */
#include "cloud/functions/account_rate_limiter.h"

namespace pelorin::cloud {

AccountRateLimiter::AccountRateLimiter(int limit, qint64 windowMs) : m_limit(limit), m_windowMs(windowMs)
{
}

bool AccountRateLimiter::admit(const QString& uid, qint64 nowMs)
{
    std::lock_guard lock(m_mutex);
    forgetQuietAccounts(nowMs);
    std::deque<qint64>& calls = m_recentCalls[uid];
    // With a window of 1000 ms, a call at 0 still counts at 999 and drops out at 1000.
    while (!calls.empty() && nowMs - calls.front() >= m_windowMs)
        calls.pop_front();
    if (int(calls.size()) >= m_limit)
        return false;
    calls.push_back(nowMs);
    return true;
}

std::size_t AccountRateLimiter::trackedAccountsForTesting() const
{
    std::lock_guard lock(m_mutex);
    return m_recentCalls.size();
}

// Expects m_mutex to be held already, as admit does; the mutex is not recursive, so locking here
// would deadlock.
void AccountRateLimiter::forgetQuietAccounts(qint64 nowMs)
{
    if (nowMs < m_nextSweepMs)
        return;
    std::erase_if(m_recentCalls, [this, nowMs](const auto& entry) {
        return entry.second.empty() || nowMs - entry.second.back() >= m_windowMs;
    });
    m_nextSweepMs = nowMs + m_windowMs;
}

} // namespace pelorin::cloud
