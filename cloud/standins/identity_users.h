#pragma once

#include "cloud/account_directory.h"
#include "cloud/cloud_json.h"
#include "cloud/cloud_store.h"
#include "cloud/token_issuer.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace pelorin::cloud {

// One user of the cloud authentication service.
struct IdentityUser {
    QString uid;
    QString email; // empty when the provider gave none
    bool emailVerified = false;
    QString googleSub; // the linked Google account
    Json claims = Json::object(); // custom claims, carried in every ID token
    bool disabled = false;
    qint64 createdMs = 0;
    qint64 lastSignInMs = 0; // 0: never
    qint64 lastRefreshMs = 0; // 0: never
    QString photoUrl; // empty when the user set none

    bool isAdministrator() const;
    // What Pelorin's functions see of this user.
    AccountRecord account() const;
    // Whom this user's ID tokens name.
    TokenSubject tokenSubject() const { return {uid, email, emailVerified, claims}; }
};

// The users of the authentication stand-in and their refresh tokens, in the server's store.
// Refresh tokens are kept only as their SHA-256. Pelorin's functions see them as an
// AccountDirectory.
class IdentityUsers final : public AccountDirectory {
public:
    explicit IdentityUsers(CloudStore& store);

    struct SignIn {
        IdentityUser user;
        bool isNewUser = false;
    };
    // The user linked to this Google account, created on first sign-in; its e-mail follows the
    // Google account and its last sign-in becomes nowMs.
    SignIn signInWithGoogle(const QString& googleSub, const QString& email, qint64 nowMs);

    std::optional<IdentityUser> find(const QString& uid);
    // By e-mail, not case sensitive.
    std::optional<IdentityUser> findByEmail(const QString& email);
    // Users in the order they were created, starting after the given uid (from the start
    // without one), at most limit of them.
    std::vector<IdentityUser> list(const std::optional<QString>& afterUid, int limit);

    std::optional<AccountRecord> findAccount(const QString& uid) override;
    std::optional<AccountRecord> findAccountByEmail(const QString& email) override;
    std::vector<AccountRecord> listAccounts(const std::optional<QString>& afterUid, int limit) override;

    // Throws ArgumentError for claims that are not an object or that use a name the token
    // format reserves; false for an unknown uid.
    bool setClaims(const QString& uid, const Json& claims);
    bool setDisabled(const QString& uid, bool disabled);
    // An empty URL removes the photo; false for an unknown uid.
    bool setPhotoUrl(const QString& uid, const QString& photoUrl);

    std::string issueRefreshToken(const QString& uid);
    // The uid behind a refresh token, marking the refresh time; nullopt for an unknown token.
    std::optional<QString> useRefreshToken(const std::string& refreshToken, qint64 nowMs);

private:
    CloudStore& m_store;
};

} // namespace pelorin::cloud
