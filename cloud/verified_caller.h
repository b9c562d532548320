#pragma once

#include "cloud/cloud_json.h"

#include <QString>
#include <QtGlobal>
#include <string>

namespace pelorin::cloud {

// The signed-in account behind a request, as its verified ID token names it.
struct VerifiedCaller {
    QString uid;
    QString email; // empty when the account has none
    bool emailVerified = false;
    Json claims = Json::object(); // the custom claims only, as the token carries them
    qint64 issuedAt = 0; // seconds since the epoch
    qint64 expiresAt = 0;

    // True only when the custom claim is the boolean true (an "admin": "yes" grants nothing).
    bool hasTrueClaim(const std::string& name) const
    {
        const auto it = claims.find(name);
        return it != claims.end() && it->is_boolean() && it->get<bool>();
    }
};

} // namespace pelorin::cloud
