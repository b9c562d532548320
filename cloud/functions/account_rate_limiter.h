#pragma once

#include <QString>
#include <deque>
#include <map>
#include <mutex>

namespace pelorin::cloud {

// At most `limit` calls per account within a sliding window. An account is forgotten once its
// last call has left the window, so accounts that called once long ago take no memory.
// Safe to use from several worker threads.
class AccountRateLimiter {
public:
    AccountRateLimiter(int limit, qint64 windowMs);

    // Counts a call by uid at nowMs; false, counting nothing, when the account has already made
    // `limit` calls within the window.
    bool admit(const QString& uid, qint64 nowMs);

    std::size_t trackedAccountsForTesting() const;

private:
    // Drops the accounts whose last call left the window; at most once a window, so a call
    // costs no walk over every account.
    void forgetQuietAccounts(qint64 nowMs);

    const int m_limit;
    const qint64 m_windowMs;
    mutable std::mutex m_mutex;
    std::map<QString, std::deque<qint64>> m_recentCalls; // per account, call times in ms
    qint64 m_nextSweepMs = 0;
};

} // namespace pelorin::cloud
