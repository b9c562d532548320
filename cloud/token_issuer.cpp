/*
 * Builds an ID token in one pass: the arguments are checked, the payload is filled, and header and
 * payload are encoded, joined by a dot and signed. With revocations, the signature is recorded
 * before the token is returned, so no caller holds a token that expireAll() would miss.
 */
#include "cloud/token_issuer.h"

#include "app/core/clock.h"
#include "app/core/errors.h"
#include "cloud/id_token.h"
#include "cloud/token_revocations.h"

#include <openssl/rand.h>

namespace pelorin::cloud {

TokenIssuer::TokenIssuer(QByteArray secret, QString project, TokenRevocations* revocations)
    : m_signer(secret), m_project(std::move(project)), m_revocations(revocations)
{
}

std::string TokenIssuer::mint(const TokenSubject& subject, std::chrono::seconds lifetime) const
{
    if (subject.uid.isEmpty())
        throw ArgumentError(QStringLiteral("An ID token needs a uid."));
    if (lifetime.count() <= 0)
        throw ArgumentError(QStringLiteral("An ID token needs a positive lifetime."));
    if (!subject.claims.is_object() && !subject.claims.is_null())
        throw ArgumentError(QStringLiteral("Custom claims must be an object."));

    // One clock reading serves all three times: at 1000 with the default lifetime, iat and
    // auth_time are 1000 and exp is 4600.
    const qint64 now = Clock::instance().nowUtc().toSecsSinceEpoch();
    const std::string uid = subject.uid.toStdString();
    Json payload = Json::object();
    payload["iss"] = id_token::issuerFor(m_project).toStdString();
    payload["aud"] = m_project.toStdString();
    payload["auth_time"] = now;
    payload["user_id"] = uid;
    payload["sub"] = uid;
    payload["iat"] = now;
    payload["exp"] = now + qint64(lifetime.count());
    // Tokens minted in the same second for the same subject still differ, so that one of them
    // can be expired early without the other.
    QByteArray nonce(16, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), int(nonce.size())) != 1)
        throw StateError(QStringLiteral("No random bytes are available."));
    payload["jti"] = id_token::encodeBase64Url(nonce).toStdString();
    if (!subject.email.isEmpty()) {
        payload["email"] = subject.email.toStdString();
        payload["email_verified"] = subject.emailVerified;
    }
    // Null claims pass the check above and add nothing here.
    if (subject.claims.is_object()) {
        for (const auto& [name, value] : subject.claims.items()) {
            // The assignment below replaces an existing value, so a reserved name would let a
            // custom claim override one set above.
            if (id_token::isStandardClaim(name))
                throw ArgumentError(QStringLiteral("Reserved claim name: ") + QString::fromStdString(name));
            payload[name] = value;
        }
    }

    // Dumps to the same text that the verifier's issuedHeader() encodes, which lets it accept the
    // header without parsing.
    const Json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    const QByteArray signingInput = id_token::encodeBase64Url(QByteArray::fromStdString(header.dump())) + '.'
        + id_token::encodeBase64Url(QByteArray::fromStdString(payload.dump()));
    const QByteArray signature = m_signer.sign(std::string_view(signingInput.constData(), size_t(signingInput.size())));
    // Recorded in its base64url form, the same text the verifier cuts from the token's third part
    // to ask isExpired().
    if (m_revocations)
        m_revocations->recordIssued(signature.toStdString(), payload["exp"].get<qint64>());
    return (signingInput + '.' + signature).toStdString();
}

} // namespace pelorin::cloud
