#pragma once

#include "cloud/token_claims_memo.h"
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
// past, not expired (times from the Clock) and, with revocations, not expired early. The
// signature, the revocations and the times are checked on every call; what the payload says is
// read once per token.
class TokenVerifier {
public:
    TokenVerifier(QByteArray secret, QString project, const TokenRevocations* revocations = nullptr);

    // The caller the token names, or nullopt when the token is not valid now.
    std::optional<VerifiedCaller> verify(std::string_view token) const;

private:
    // The payload's claims when they are well formed and name this project's issuer and
    // audience and a subject; the times are not compared with now here.
    std::optional<SignedClaims> signedClaims(std::string_view payloadPart) const;

    TokenSigner m_signer;
    std::string m_issuer;
    std::string m_audience;
    const TokenRevocations* m_revocations;
    // A memo of reads: verify() stays const and may run on any thread.
    mutable TokenClaimsMemo m_memo;
};

} // namespace pelorin::cloud
