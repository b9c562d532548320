#pragma once

#include "app/core/json_value.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace pelorin {

// One sign-in provider linked to the user (e.g. "google.com").
struct CloudUserProvider {
    QString providerId;
    QString uid;
    QString email;
    QString displayName;
    QString photoUrl;

    bool operator==(const CloudUserProvider&) const = default;
};

// The signed-in user of the cloud authentication.
struct CloudUser {
    QString uid; // never empty
    QString email;
    QString displayName;
    QString photoUrl;
    bool emailVerified = false;
    std::vector<CloudUserProvider> providers;

    bool operator==(const CloudUser&) const = default;
};

// What a sign-in answers.
struct UserCredential {
    std::optional<CloudUser> user;
    QString providerId;
    bool isNewUser = false;
};

// The ID token with what it says about the user.
struct IdTokenResult {
    QString token;
    // Every claim of the token, custom ones included (e.g. "pelorinAdmin").
    JsonValue claims = JsonValue::object();
    QDateTime issuedAt;
    QDateTime expiresAt;
    QString signInProvider;

    // True only when the claim is the JSON value true.
    bool hasTrueClaim(const QString& name) const
    {
        const JsonValue* claim = claims.find(name);
        return claim && claim->isBool() && claim->toBool();
    }
};

} // namespace pelorin
