#pragma once

#include "cloud/cloud_store.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

namespace pelorin::cloud {

// A Google account of the stand-in: made on the fly the first time its e-mail signs in.
struct GoogleAccount {
    QString sub; // the account's stable id, 21 digits
    QString email; // lower case
};

// What an authorization code or a token was granted for.
struct OAuthGrant {
    GoogleAccount account;
    QString clientId;
    QString scope; // space-separated, as requested
    bool hasScope(const QString& name) const { return scope.split(QLatin1Char(' ')).contains(name); }
};

struct AuthorizationRequest {
    QString clientId;
    QString redirectUri;
    QString codeChallenge; // S256
    QString scope;
};

// The Google accounts, authorization codes and OAuth tokens of the stand-in, in the server's
// store. Codes and tokens are kept only as their SHA-256, never as given out.
class GoogleOAuthStore {
public:
    explicit GoogleOAuthStore(CloudStore& store);

    // The account of this e-mail (trimmed, lower-cased), created when new.
    GoogleAccount accountForEmail(const QString& email);

    // A fresh single-use code for the account and request, valid until expiresMs.
    std::string issueCode(const GoogleAccount& account, const AuthorizationRequest& request, qint64 expiresMs);

    enum class CodeState { Valid, Unknown, AlreadyUsed, Expired };
    struct RedeemedCode {
        CodeState state = CodeState::Unknown;
        AuthorizationRequest request;
        GoogleAccount account;
        std::string codeHash;
    };
    // Marks the code used whatever comes of it. A code used a second time also revokes every
    // token issued from it, as a stolen code must not keep its tokens alive.
    RedeemedCode redeemCode(const std::string& code, qint64 nowMs);

    struct IssuedTokens {
        std::string accessToken;
        std::string refreshToken;
    };
    // The tokens of a redeemed code: a refresh token and an access token valid until accessExpiresMs.
    IssuedTokens issueTokens(const OAuthGrant& grant, qint64 accessExpiresMs, const std::string& codeHash);
    // A new access token from a refresh token (revoking that refresh token revokes this one too).
    std::string issueAccessToken(const OAuthGrant& grant, qint64 expiresMs, const std::string& refreshToken);

    // The grant of an access token that is valid at nowMs.
    std::optional<OAuthGrant> accessGrant(const std::string& accessToken, qint64 nowMs);
    // The grant of a refresh token that was not revoked.
    std::optional<OAuthGrant> refreshGrant(const std::string& refreshToken);

    // Revokes an access or refresh token (a refresh token takes its access tokens along);
    // false when the token is unknown.
    bool revoke(const std::string& token);
    // Every access token stops working now; refresh tokens keep working.
    void expireAccessTokens(qint64 nowMs);

private:
    std::string storeToken(const char* kind, const OAuthGrant& grant, std::optional<qint64> expiresMs,
                           const std::string& codeHash, const std::string& refreshHash = {});
    std::optional<OAuthGrant> grantFor(const std::string& tokenHash, const char* kind, std::optional<qint64> nowMs);

    CloudStore& m_store;
};

} // namespace pelorin::cloud
