#include "cloud/token_verifier.h"

#include "app/core/clock.h"
#include "cloud/cloud_json.h"
#include "cloud/id_token.h"
#include "cloud/token_revocations.h"

#include <openssl/crypto.h>

#include <limits>
#include <vector>

namespace pelorin::cloud {

namespace {

std::optional<Json> decodeTokenPart(std::string_view part)
{
    const auto bytes = id_token::decodeBase64Url(part);
    if (!bytes)
        return std::nullopt;
    Json value = Json::parse(bytes->constData(), bytes->constData() + bytes->size(), nullptr, false);
    if (!value.is_object())
        return std::nullopt;
    return value;
}

std::optional<std::string> stringClaim(const Json& payload, const char* name)
{
    const auto it = payload.find(name);
    if (it == payload.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// Whole seconds since the epoch, as the issuer writes them.
std::optional<qint64> timeClaim(const Json& payload, const char* name)
{
    const auto it = payload.find(name);
    if (it == payload.end() || !it->is_number_integer())
        return std::nullopt;
    if (it->is_number_unsigned() && it->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return it->get<qint64>();
}

bool headerAccepted(std::string_view part)
{
    const auto header = decodeTokenPart(part);
    if (!header || stringClaim(*header, "alg") != "HS256")
        return false;
    return !header->contains("typ") || stringClaim(*header, "typ") == "JWT";
}

// The header every token of ours has, known good without reading it again on each call.
std::string_view issuedHeader()
{
    static const QByteArray encoded = id_token::encodeBase64Url(QByteArrayLiteral(R"({"alg":"HS256","typ":"JWT"})"));
    return {encoded.constData(), size_t(encoded.size())};
}

} // namespace

TokenVerifier::TokenVerifier(QByteArray secret, QString project, const TokenRevocations* revocations)
    : m_signer(secret), m_project(std::move(project)), m_revocations(revocations)
{
}

std::optional<VerifiedCaller> TokenVerifier::verify(std::string_view token) const
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = token.find('.', start);
        parts.push_back(token.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    if (parts.size() != 3 || parts[0].empty() || parts[1].empty() || parts[2].empty())
        return std::nullopt;

    if (parts[0] != issuedHeader() && !headerAccepted(parts[0]))
        return std::nullopt;

    const QByteArray expected = m_signer.sign(token.substr(0, parts[0].size() + 1 + parts[1].size()));
    if (size_t(expected.size()) != parts[2].size()
        || CRYPTO_memcmp(expected.constData(), parts[2].data(), parts[2].size()) != 0)
        return std::nullopt;
    if (m_revocations && m_revocations->isExpired(parts[2]))
        return std::nullopt;

    const auto payload = decodeTokenPart(parts[1]);
    if (!payload)
        return std::nullopt;
    if (stringClaim(*payload, "iss") != id_token::issuerFor(m_project).toStdString()
        || stringClaim(*payload, "aud") != m_project.toStdString())
        return std::nullopt;
    const auto subject = stringClaim(*payload, "sub");
    if (!subject || subject->empty() || subject->size() > 128)
        return std::nullopt;
    if (payload->contains("user_id") && stringClaim(*payload, "user_id") != subject)
        return std::nullopt;

    const qint64 now = Clock::instance().nowUtc().toSecsSinceEpoch();
    const auto issuedAt = timeClaim(*payload, "iat");
    const auto expiresAt = timeClaim(*payload, "exp");
    const auto authTime = timeClaim(*payload, "auth_time");
    if (!issuedAt || !expiresAt || !authTime || *issuedAt > now || *authTime > now || *expiresAt <= now)
        return std::nullopt;

    VerifiedCaller caller;
    caller.uid = QString::fromStdString(*subject);
    if (payload->contains("email")) {
        const auto email = stringClaim(*payload, "email");
        if (!email)
            return std::nullopt;
        caller.email = QString::fromStdString(*email);
    }
    if (payload->contains("email_verified")) {
        const Json& verified = payload->at("email_verified");
        if (!verified.is_boolean())
            return std::nullopt;
        caller.emailVerified = verified.get<bool>();
    }
    caller.issuedAt = *issuedAt;
    caller.expiresAt = *expiresAt;
    for (const auto& [name, value] : payload->items()) {
        if (!id_token::isStandardClaim(name))
            caller.claims[name] = value;
    }
    return caller;
}

} // namespace pelorin::cloud
