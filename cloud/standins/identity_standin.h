#pragma once

#include "cloud/host_registry.h"
#include "cloud/standins/google_oauth_store.h"
#include "cloud/standins/identity_users.h"
#include "cloud/standins/standin_settings.h"
#include "cloud/token_issuer.h"
#include "cloud/token_verifier.h"

namespace pelorin::cloud {

// The identity service (identitytoolkit.googleapis.com/v1): accounts:signInWithIdp with a Google
// OAuth access token of the stand-in (the user is created or found by the Google account and
// gets an ID token with its custom claims and a refresh token), accounts:lookup by ID token and
// accounts:update of the user's profile photo ("photoUrl", or "deleteAttribute": ["PHOTO_URL"]).
// Every call needs the API key of the settings.
class IdentityStandin {
public:
    IdentityStandin(IdentityUsers& users, GoogleOAuthStore& google, const TokenIssuer& issuer,
                    const TokenVerifier& verifier, const StandinSettings& settings);

    static constexpr const char* host = "identitytoolkit.googleapis.com";
    bool serve(const HostRequest& request, httplib::Response& response);

private:
    void signInWithIdp(const Json& body, httplib::Response& response);
    void lookup(const Json& body, httplib::Response& response);
    void updateAccount(const Json& body, httplib::Response& response);

    IdentityUsers& m_users;
    GoogleOAuthStore& m_google;
    const TokenIssuer& m_issuer;
    const TokenVerifier& m_verifier;
    const StandinSettings& m_settings;
};

} // namespace pelorin::cloud
