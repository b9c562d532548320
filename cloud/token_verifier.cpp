/*
 * Decides whether a token is valid now and whom it names. verify() splits the token, accepts its
 * header, checks signature and revocations, then takes the claims from the memo or reads them with
 * signedClaims(), and compares the times last. The payload is parsed only after the signature has
 * matched, so the memo holds nothing but claims from tokens signed with this secret. Every refusal
 * is the same nullopt, without a reason.
 */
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
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so is refused below.
    Json value = Json::parse(bytes->constData(), bytes->constData() + bytes->size(), nullptr, false);
    if (!value.is_object())
        return std::nullopt;
    return value;
}

// Returns null both for a missing claim and for one that is not a string. The pointer leads into
// payload and is valid only as long as that is.
const std::string* stringClaim(const Json& payload, const char* name)
{
    const auto it = payload.find(name);
    if (it == payload.end() || !it->is_string())
        return nullptr;
    return &it->get_ref<const std::string&>();
}

// Whole seconds since the epoch, as the issuer writes them.
std::optional<qint64> timeClaim(const Json& payload, const char* name)
{
    const auto it = payload.find(name);
    if (it == payload.end() || !it->is_number_integer())
        return std::nullopt;
    // A value above the signed maximum, such as 9223372036854775808, would turn negative in the
    // conversion and pass for a time long ago.
    if (it->is_number_unsigned() && it->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return it->get<qint64>();
}

bool stringClaimIs(const Json& payload, const char* name, std::string_view value)
{
    const std::string* const claim = stringClaim(payload, name);
    return claim && *claim == value;
}

bool headerAccepted(std::string_view part)
{
    const auto header = decodeTokenPart(part);
    if (!header || !stringClaimIs(*header, "alg", "HS256"))
        return false;
    // The type may be left out, but one that is present must be JWT.
    return !header->contains("typ") || stringClaimIs(*header, "typ", "JWT");
}

// The header every token of ours has, known good without reading it again on each call.
std::string_view issuedHeader()
{
    static const QByteArray encoded = id_token::encodeBase64Url(QByteArrayLiteral(R"({"alg":"HS256","typ":"JWT"})"));
    return {encoded.constData(), size_t(encoded.size())};
}

} // namespace

TokenVerifier::TokenVerifier(QByteArray secret, QString project, const TokenRevocations* revocations)
    : m_signer(secret), m_issuer(id_token::issuerFor(project).toStdString()), m_audience(project.toStdString()),
      m_revocations(revocations)
{
}

std::optional<VerifiedCaller> TokenVerifier::verify(std::string_view token) const
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    // Empty parts are kept so that the check below can refuse them: "a..c" gives "a", "" and "c",
    // and "a.b." ends with an empty third part.
    while (true) {
        const size_t dot = token.find('.', start);
        parts.push_back(token.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    if (parts.size() != 3 || parts[0].empty() || parts[1].empty() || parts[2].empty())
        return std::nullopt;

    // The comparison settles the usual header; only a different spelling, such as another key
    // order, is decoded and parsed.
    if (parts[0] != issuedHeader() && !headerAccepted(parts[0]))
        return std::nullopt;

    // The signature covers the first two parts and the dot between them: with parts of 3 and 5
    // characters, the first 9 characters of the token.
    const QByteArray expected = m_signer.sign(token.substr(0, parts[0].size() + 1 + parts[1].size()));
    // The lengths must agree first, because CRYPTO_memcmp reads the same number of bytes from both
    // sides.
    if (size_t(expected.size()) != parts[2].size()
        || CRYPTO_memcmp(expected.constData(), parts[2].data(), parts[2].size()) != 0)
        return std::nullopt;
    if (m_revocations && m_revocations->isExpired(parts[2]))
        return std::nullopt;

    const qint64 now = Clock::instance().now().toSecsSinceEpoch();
    std::optional<SignedClaims> claims = m_memo.find(token);
    if (!claims) {
        claims = signedClaims(parts[1]);
        if (!claims)
            return std::nullopt;
        // Stored before the times are compared, so a token refused now for a future iat is already
        // read when it becomes valid.
        m_memo.remember(token, *claims, now);
    }
    const VerifiedCaller& caller = claims->caller;
    // With now at 1000, an iat of 1000 passes, an exp of 1000 is refused and an exp of 1001
    // passes.
    if (caller.issuedAt > now || claims->authTime > now || caller.expiresAt <= now)
        return std::nullopt;
    // The claims are this call's own copy, so moving from them leaves the memo's entry intact.
    return std::move(claims->caller);
}

std::optional<SignedClaims> TokenVerifier::signedClaims(std::string_view payloadPart) const
{
    const auto payload = decodeTokenPart(payloadPart);
    if (!payload)
        return std::nullopt;
    const std::string* const issuer = stringClaim(*payload, "iss");
    const std::string* const audience = stringClaim(*payload, "aud");
    if (!issuer || *issuer != m_issuer || !audience || *audience != m_audience)
        return std::nullopt;
    const std::string* const subject = stringClaim(*payload, "sub");
    // The limit counts bytes of UTF-8, not characters.
    if (!subject || subject->empty() || subject->size() > 128)
        return std::nullopt;
    // A missing user_id is accepted, but one that is present must be a string equal to sub.
    if (const auto userId = payload->find("user_id");
        userId != payload->end() && !(userId->is_string() && userId->get_ref<const std::string&>() == *subject))
        return std::nullopt;

    const auto issuedAt = timeClaim(*payload, "iat");
    const auto expiresAt = timeClaim(*payload, "exp");
    const auto authTime = timeClaim(*payload, "auth_time");
    if (!issuedAt || !expiresAt || !authTime)
        return std::nullopt;

    SignedClaims claims;
    VerifiedCaller& caller = claims.caller;
    caller.uid = QString::fromStdString(*subject);
    // Absent e-mail claims leave the caller's defaults, while one of the wrong type refuses the
    // whole token.
    if (const auto email = payload->find("email"); email != payload->end()) {
        if (!email->is_string())
            return std::nullopt;
        caller.email = QString::fromStdString(email->get_ref<const std::string&>());
    }
    if (const auto verified = payload->find("email_verified"); verified != payload->end()) {
        if (!verified->is_boolean())
            return std::nullopt;
        caller.emailVerified = verified->get<bool>();
    }
    caller.issuedAt = *issuedAt;
    caller.expiresAt = *expiresAt;
    claims.authTime = *authTime;
    for (const auto& [name, value] : payload->items()) {
        if (!id_token::isStandardClaim(name))
            caller.claims[name] = value;
    }
    return claims;
}

} // namespace pelorin::cloud
