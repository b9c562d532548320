#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

// What the ID-token issuer and verifier share: compact JWT form,
// base64url without padding (HS256 over "header.payload" is TokenSigner's).
namespace pelorin::cloud::id_token {

QByteArray encodeBase64Url(const QByteArray& bytes);
// Strict: only the base64url alphabet, no padding; nullopt otherwise.
std::optional<QByteArray> decodeBase64Url(std::string_view text);

// "https://securetoken.google.com/<project>"
QString issuerFor(const QString& project);

// Claims the token format itself defines; custom claims may not use these names.
bool isStandardClaim(const std::string& name);

} // namespace pelorin::cloud::id_token
