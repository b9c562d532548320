#include "cloud/id_token.h"

#include <algorithm>
#include <array>

namespace pelorin::cloud::id_token {

QByteArray encodeBase64Url(const QByteArray& bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

namespace {

// Each character's six bits, or -1 outside the base64url alphabet.
constexpr std::array<signed char, 256> base64UrlValues = [] {
    std::array<signed char, 256> values{};
    values.fill(-1);
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    for (size_t i = 0; i < alphabet.size(); ++i)
        values[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    return values;
}();

} // namespace

// Every call's token goes through here twice, so it decodes in one pass over the text.
std::optional<QByteArray> decodeBase64Url(std::string_view text)
{
    if (text.size() % 4 == 1)
        return std::nullopt;
    QByteArray decoded(qsizetype(text.size() * 3 / 4), Qt::Uninitialized);
    char* out = decoded.data();
    unsigned bits = 0;
    int held = 0;
    for (const char c : text) {
        const int value = base64UrlValues[static_cast<unsigned char>(c)];
        if (value < 0)
            return std::nullopt;
        bits = (bits << 6) | unsigned(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            *out++ = char((bits >> held) & 0xff);
        }
    }
    return decoded;
}

QString issuerFor(const QString& project)
{
    return QStringLiteral("https://securetoken.google.com/") + project;
}

bool isStandardClaim(const std::string& name)
{
    // In order, so that each of a token's claims is looked up, not compared with every name.
    static constexpr std::string_view standard[] = {
        "acr", "amr",      "at_hash", "aud", "auth_time", "azp",  "c_hash", "cnf",   "email",        "email_verified",
        "exp", "firebase", "iat",     "iss", "jti",       "name", "nbf",    "nonce", "phone_number", "picture",
        "sub", "user_id",
    };
    static_assert(std::is_sorted(std::begin(standard), std::end(standard)));
    return std::binary_search(std::begin(standard), std::end(standard), std::string_view(name));
}

} // namespace pelorin::cloud::id_token
