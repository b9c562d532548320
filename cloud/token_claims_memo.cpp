/*
 * Finds and stores claims under one mutex, and hands them out as copies, so a caller's result
 * outlives an eviction.
 */
#include "cloud/token_claims_memo.h"

namespace pelorin::cloud {

std::optional<SignedClaims> TokenClaimsMemo::find(std::string_view token) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_claims.find(token);
    if (found == m_claims.end())
        return std::nullopt;
    return found->second;
}

void TokenClaimsMemo::remember(std::string_view token, const SignedClaims& claims, qint64 now)
{
    if (token.size() > maxTokenBytes)
        return;
    std::lock_guard lock(m_mutex);
    if (m_claims.size() >= maxTokens)
        std::erase_if(m_claims, [now](const auto& entry) { return entry.second.caller.expiresAt <= now; });
    if (m_claims.size() >= maxTokens)
        m_claims.clear();
    // When two threads read the same new token, the second emplace leaves the first entry in
    // place.
    m_claims.emplace(std::string(token), claims);
}

} // namespace pelorin::cloud
