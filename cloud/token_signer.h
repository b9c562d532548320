#pragma once

#include <QByteArray>

#include <memory>
#include <string_view>

namespace pelorin::cloud {

// HS256 with one secret, keyed once: every call checks a token, and looking the algorithm up
// and setting the key again for each took more than the rest of the check. Safe to use from
// any thread.
class TokenSigner {
public:
    // Throws StateError when the system's cryptography cannot make the key.
    explicit TokenSigner(const QByteArray& secret);
    ~TokenSigner();
    TokenSigner(const TokenSigner&) = delete;
    TokenSigner& operator=(const TokenSigner&) = delete;

    // base64url(HMAC-SHA256(secret, signingInput)), without padding.
    QByteArray sign(std::string_view signingInput) const;

private:
    struct Keyed;
    std::unique_ptr<Keyed> m_keyed;
};

} // namespace pelorin::cloud
