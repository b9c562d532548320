#pragma once

#include "cloud/host_registry.h"
#include "cloud/standins/identity_users.h"
#include "cloud/standins/standin_settings.h"
#include "cloud/token_issuer.h"

namespace pelorin::cloud {

// The secure-token service (securetoken.googleapis.com/v1/token): a new ID token for a refresh
// token, carrying the user's custom claims as they are now. Needs the API key of the settings.
class SecureTokenStandin {
public:
    SecureTokenStandin(IdentityUsers& users, const TokenIssuer& issuer, const StandinSettings& settings);

    static constexpr const char* host = "securetoken.googleapis.com";
    bool serve(const HostRequest& request, httplib::Response& response);

private:
    IdentityUsers& m_users;
    const TokenIssuer& m_issuer;
    const StandinSettings& m_settings;
};

} // namespace pelorin::cloud
