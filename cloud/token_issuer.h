#pragma once

#include "cloud/cloud_json.h"
#include "cloud/token_signer.h"

#include <QByteArray>
#include <QString>
#include <chrono>

namespace pelorin::cloud {

class TokenRevocations;

// Whom an ID token names.
struct TokenSubject {
    QString uid;
    QString email; // empty: the token carries no e-mail claims
    bool emailVerified = false;
    Json claims = Json::object(); // custom claims, e.g. {"admin": true}
};

// Mints ID tokens: compact JWT signed HS256 with the server's secret, issuer
// "https://securetoken.google.com/<project>", audience the project, times from the Clock.
class TokenIssuer {
public:
    // With revocations, every minted token is recorded there so that it can be expired early.
    TokenIssuer(QByteArray secret, QString project, TokenRevocations* revocations = nullptr);

    // Throws ArgumentError for an empty uid, a lifetime that is not positive, custom claims
    // that are not an object or that reuse a standard claim name.
    std::string mint(const TokenSubject& subject, std::chrono::seconds lifetime = std::chrono::hours(1)) const;

    const QString& project() const { return m_project; }

private:
    TokenSigner m_signer;
    QString m_project;
    TokenRevocations* m_revocations;
};

} // namespace pelorin::cloud
