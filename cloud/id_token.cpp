#include "cloud/id_token.h"

#include "cloud/token_signer.h"

namespace pelorin::cloud::id_token {

QByteArray encodeBase64Url(const QByteArray& bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

std::optional<QByteArray> decodeBase64Url(std::string_view text)
{
    for (const char c : text) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_';
        if (!ok)
            return std::nullopt;
    }
    if (text.size() % 4 == 1)
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(QByteArray(text.data(), qsizetype(text.size())),
                                                  QByteArray::Base64UrlEncoding
                                                      | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

QByteArray signature(const QByteArray& secret, const QByteArray& signingInput)
{
    return TokenSigner(secret).sign(std::string_view(signingInput.constData(), size_t(signingInput.size())));
}

QString issuerFor(const QString& project)
{
    return QStringLiteral("https://securetoken.google.com/") + project;
}

bool isStandardClaim(const std::string& name)
{
    static const char* const standard[] = {
        "acr",
        "amr",
        "at_hash",
        "aud",
        "auth_time",
        "azp",
        "cnf",
        "c_hash",
        "exp",
        "firebase",
        "iat",
        "iss",
        "jti",
        "nbf",
        "nonce",
        "sub",
        "user_id",
        "email",
        "email_verified",
        "name",
        "picture",
        "phone_number",
    };
    for (const char* claim : standard) {
        if (name == claim)
            return true;
    }
    return false;
}

} // namespace pelorin::cloud::id_token
