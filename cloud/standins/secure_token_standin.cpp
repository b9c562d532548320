/*
 * Trades a refresh token for a fresh ID token, stopping at the first check that fails: path,
 * method and API key, body, grant type, refresh token, user. A wrong path returns false with the
 * response untouched; from then on the result is true even for an error, since true means the
 * request was answered. Refresh tokens and user records both come from the shared IdentityUsers,
 * and the issuer signs for the record found there.
 */
#include "cloud/standins/secure_token_standin.h"

#include "cloud/standins/vendor_http.h"

namespace pelorin::cloud {

namespace {

// Answers the service's error; true, as the request was served.
bool answerSecureTokenError(httplib::Response& response, const std::string& message)
{
    vendor::answerJson(response, 400, vendor::apiError(400, message, "INVALID_ARGUMENT"));
    return true;
}

// Accepts either spelling of a field; the snake form wins when both are sent, even if its value is
// empty. A field sent under neither name comes back empty, so the caller reports it as missing.
std::string secureTokenField(const std::map<std::string, std::string>& fields, const char* snake, const char* camel)
{
    for (const char* name : {snake, camel}) {
        const auto it = fields.find(name);
        if (it != fields.end())
            return it->second;
    }
    return {};
}

} // namespace

SecureTokenStandin::SecureTokenStandin(IdentityUsers& users, const TokenIssuer& issuer, const StandinSettings& settings)
    : m_users(users), m_issuer(issuer), m_settings(settings)
{
}

bool SecureTokenStandin::serve(const HostRequest& request, httplib::Response& response)
{
    if (request.path != "/v1/token")
        return false;
    if (!vendor::requireKeyedPost(request.http, m_settings.apiKey, response))
        return true;
    const auto fields = vendor::parseFields(request.http);
    if (!fields)
        return answerSecureTokenError(response, "INVALID_ARGUMENT");
    const std::string grantType = secureTokenField(*fields, "grant_type", "grantType");
    const std::string refreshToken = secureTokenField(*fields, "refresh_token", "refreshToken");
    if (grantType.empty())
        return answerSecureTokenError(response, "MISSING_GRANT_TYPE");
    if (grantType != "refresh_token")
        return answerSecureTokenError(response, "INVALID_GRANT_TYPE");
    if (refreshToken.empty())
        return answerSecureTokenError(response, "MISSING_REFRESH_TOKEN");

    const auto uid = m_users.useRefreshToken(refreshToken, vendor::nowMs());
    if (!uid)
        return answerSecureTokenError(response, "INVALID_REFRESH_TOKEN");
    const auto user = m_users.find(*uid);
    if (!user)
        return answerSecureTokenError(response, "USER_NOT_FOUND");
    if (user->disabled)
        return answerSecureTokenError(response, "USER_DISABLED");

    // The one token goes out as both access_token and id_token, while the caller's refresh token
    // goes back unchanged. The lifetime is sent as text: 3600 seconds becomes "3600".
    const std::string idToken = m_issuer.mint(user->tokenSubject(), m_settings.idTokenLifetime);
    vendor::answerJson(response, 200,
                       Json{{"access_token", idToken},
                            {"expires_in", std::to_string(m_settings.idTokenLifetime.count())},
                            {"token_type", "Bearer"},
                            {"refresh_token", refreshToken},
                            {"id_token", idToken},
                            {"user_id", user->uid.toStdString()},
                            {"project_id", m_issuer.project().toStdString()}});
    return true;
}

} // namespace pelorin::cloud
