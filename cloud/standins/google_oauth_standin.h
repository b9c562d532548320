#pragma once

#include "cloud/host_registry.h"
#include "cloud/standins/google_oauth_store.h"
#include "cloud/standins/standin_settings.h"

namespace pelorin::cloud {

// Google's OAuth 2.0 endpoints for installed applications: the authorization page
// (accounts.google.com/o/oauth2/v2/auth) and the token endpoint (oauth2.googleapis.com/token,
// with /revoke and /tokeninfo beside it).
//
// The page asks for an e-mail (offering the request's login_hint, else the configured one; it
// lists no accounts), signs that e-mail in (accounts are made on the fly) and
// redirects to the client's loopback redirect URI with "code" and the echoed "state". A plain
// form post completes it without a browser: POST the authorization parameters with "email"
// (or "decision=deny" to refuse) as application/x-www-form-urlencoded to the same path.
// Only http loopback redirect URIs (127.0.0.1, localhost, [::1]) are accepted, and PKCE with
// S256 is required.
class GoogleOAuthStandin {
public:
    GoogleOAuthStandin(GoogleOAuthStore& store, const StandinSettings& settings);

    static constexpr const char* authorizationHost = "accounts.google.com";
    static constexpr const char* tokenHost = "oauth2.googleapis.com";

    bool serveAuthorization(const HostRequest& request, httplib::Response& response);
    bool serveToken(const HostRequest& request, httplib::Response& response);

private:
    void token(const httplib::Request& request, httplib::Response& response);
    void revoke(const httplib::Request& request, httplib::Response& response);
    void tokenInfo(const httplib::Request& request, httplib::Response& response);

    GoogleOAuthStore& m_store;
    const StandinSettings& m_settings;
};

} // namespace pelorin::cloud
