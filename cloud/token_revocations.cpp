/*
 * Tracks minted tokens by signature: recordIssued() drops ended entries and adds to m_live, and
 * expireAll() moves what is there to m_expired, the only map isExpired() reads.
 */
#include "cloud/token_revocations.h"

#include "app/core/clock.h"

namespace pelorin::cloud {

void TokenRevocations::recordIssued(const std::string& signature, qint64 expiresAt)
{
    std::lock_guard lock(m_mutex);
    forgetEnded(Clock::instance().nowUtc().toSecsSinceEpoch());
    m_live[signature] = expiresAt;
}

void TokenRevocations::expireAll()
{
    std::lock_guard lock(m_mutex);
    // merge leaves behind signatures m_expired already has, hence the clear.
    m_expired.merge(m_live);
    m_live.clear();
}

bool TokenRevocations::isExpired(std::string_view signature) const
{
    std::lock_guard lock(m_mutex);
    return m_expired.find(signature) != m_expired.end();
}

void TokenRevocations::forgetEnded(qint64 now)
{
    for (auto* tokens : {&m_live, &m_expired}) {
        for (auto it = tokens->begin(); it != tokens->end();)
            it = it->second <= now ? tokens->erase(it) : std::next(it);
    }
}

} // namespace pelorin::cloud
