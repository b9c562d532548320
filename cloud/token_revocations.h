#pragma once

#include <QtGlobal>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace pelorin::cloud {

// The ID tokens that were made to stop working before their time: the issuer records every
// token it mints, and expireAll() turns all of them that are still alive into refused ones.
// Tokens minted afterwards work as usual. Safe to use from any thread.
class TokenRevocations {
public:
    void recordIssued(const std::string& signature, qint64 expiresAt);
    void expireAll();
    bool isExpired(std::string_view signature) const;

private:
    // Tokens past their own expiry are refused anyway and are forgotten.
    void forgetEnded(qint64 now);

    mutable std::mutex m_mutex;
    std::map<std::string, qint64, std::less<>> m_live; // signature -> exp
    std::map<std::string, qint64, std::less<>> m_expired; // signature -> exp
};

} // namespace pelorin::cloud
