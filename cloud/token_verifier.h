#pragma once

#include "cloud/token_signer.h"
#include "cloud/verified_caller.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <string_view>

namespace pelorin::cloud {

class TokenRevocations;

// Checks ID tokens minted by TokenIssuer with the same secret: HS256 signature (compared in
// constant time), issuer and audience of this project, a subject, issued and signed-in in the
// past, not expired (times from the Clock) and, with revocations, not expired early.
class TokenVerifier {
public:
    TokenVerifier(QByteArray secret, QString project, const TokenRevocations* revocations = nullptr);

    // The caller the token names, or nullopt when the token is not valid now.
    std::optional<VerifiedCaller> verify(std::string_view token) const;

private:
    TokenSigner m_signer;
    QString m_project;
    const TokenRevocations* m_revocations;
};

} // namespace pelorin::cloud
