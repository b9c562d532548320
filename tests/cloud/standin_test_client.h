/*
 * Lets tests talk to the local copies of the vendor services over real HTTP and walks the sign-in
 * flow for them. Everything goes through standinRequest, with thin wrappers for form and JSON
 * bodies. A session is built in steps: a PKCE pair, the authorization code from a redirect, Google
 * tokens for that code, and an identity session for the access token. A refused step yields empty
 * strings instead of an exception, so callers check the result. The client ID and API key are the
 * defaults of StandinSettings, so the server must run with those.
 */
#pragma once

#include "cloud/cloud_json.h"
#include "cloud/standins/standin_settings.h"
#include "cloud/standins/vendor_http.h"

#include <httplib.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pelorin::test {

// Plain HTTP towards the stand-ins, the way a vendor's client speaks to the real services.
struct StandinReply {
    int status = 0; // 0: no answer at all
    std::string text;
    cloud::Json body; // discarded when the answer is not JSON
    httplib::Headers headers;

    std::string header(const char* name) const
    {
        // The header map ignores case in names. A missing header and an empty one both come back
        // as an empty string.
        const auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

using FormFields = std::vector<std::pair<std::string, std::string>>;

// Names and values are encoded one by one, so a "&" or "=" inside a value does not split the
// field: the pair b and "x&y" becomes "b=x%26y".
inline std::string formBody(const FormFields& fields)
{
    std::string body;
    for (const auto& [name, value] : fields) {
        // The first pair leaves at least its "=" in the body, so the emptiness test places the
        // separator correctly even when a name is empty.
        if (!body.empty())
            body += '&';
        body += cloud::vendor::percentEncode(name);
        body += '=';
        body += cloud::vendor::percentEncode(value);
    }
    return body;
}

inline StandinReply standinRequest(int port, const std::string& method, const std::string& path,
                                   const std::string& body = {}, const std::string& contentType = {},
                                   httplib::Headers headers = {})
{
    // A new client for each request keeps the calls independent of one another and lets several
    // threads call this at once.
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(std::chrono::seconds(60));
    client.set_write_timeout(std::chrono::seconds(60));
    httplib::Request request;
    request.method = method;
    request.path = path;
    request.headers = std::move(headers);
    if (!contentType.empty())
        request.headers.emplace("Content-Type", contentType);
    request.body = body;
    const httplib::Result result = client.send(request);
    StandinReply reply;
    // Without an answer the reply keeps status 0 and a null body, so a comparison with the
    // expected status fails in the test instead of an exception ending it.
    if (!result)
        return reply;
    reply.status = result->status;
    reply.text = result->body;
    // The last argument turns parse exceptions off: text that is not JSON gives a discarded value,
    // while the raw text stays available.
    reply.body = cloud::Json::parse(result->body, nullptr, false);
    reply.headers = result->headers;
    return reply;
}

inline httplib::Headers bearer(const std::string& token)
{
    return {{"Authorization", "Bearer " + token}};
}

inline StandinReply postForm(int port, const std::string& path, const FormFields& fields, httplib::Headers headers = {})
{
    return standinRequest(port, "POST", path, formBody(fields), "application/x-www-form-urlencoded",
                          std::move(headers));
}

inline StandinReply postJson(int port, const std::string& path, const cloud::Json& body, httplib::Headers headers = {})
{
    return standinRequest(port, "POST", path, body.dump(), "application/json", std::move(headers));
}

// The query parameters of a redirect target.
inline std::map<std::string, std::string> redirectParameters(const std::string& location)
{
    const size_t query = location.find('?');
    return query == std::string::npos ? std::map<std::string, std::string>()
                                      : cloud::vendor::parseForm(location.substr(query + 1));
}

inline constexpr const char* driveFileScope = "https://www.googleapis.com/auth/drive.file";
inline const std::string signInScope = std::string("openid email profile ") + driveFileScope;
// The code is read from the Location header and the redirect is not followed, so nothing has to
// listen on this port.
inline const std::string loopbackRedirect = "http://127.0.0.1:50123/";
inline const std::string authorizePath = "/accounts.google.com/o/oauth2/v2/auth";
inline const std::string tokenPath = "/oauth2.googleapis.com/token";

// A PKCE verifier with its S256 challenge.
struct Pkce {
    std::string verifier = cloud::vendor::randomBase64Url(32);
    // Members are initialised in the order of their declaration, so the verifier must stay above
    // the challenge that is computed from it.
    std::string challenge = cloud::vendor::sha256Base64Url(verifier);
};

// The authorization request's fields, as the sign-in page's form posts them.
inline FormFields authorizationFields(const Pkce& pkce, const std::string& email,
                                      const std::string& scope = signInScope,
                                      const std::string& redirect = loopbackRedirect)
{
    return {{"client_id", cloud::StandinSettings().oauthClientId.toStdString()},
            {"redirect_uri", redirect},
            {"response_type", "code"},
            {"scope", scope},
            {"state", "state-123"},
            {"code_challenge", pkce.challenge},
            {"code_challenge_method", "S256"},
            {"email", email}};
}

// Signs the e-mail in on the page (by form post) and answers the code of the redirect.
inline std::string authorizationCode(int port, const Pkce& pkce, const std::string& email,
                                     const std::string& scope = signInScope)
{
    const StandinReply reply = postForm(port, authorizePath, authorizationFields(pkce, email, scope));
    // A redirect without a code gives an empty string too, because the map's operator[] adds an
    // empty entry for the missing name.
    return reply.status == 302 ? redirectParameters(reply.header("Location"))["code"] : std::string();
}

// The redirect must repeat the one of the authorization request, and the verifier must be the one
// whose challenge was sent there; OAuth and PKCE tie the code to both.
inline StandinReply exchangeCode(int port, const std::string& code, const std::string& verifier,
                                 const std::string& redirect = loopbackRedirect)
{
    return postForm(port, tokenPath,
                    {{"client_id", cloud::StandinSettings().oauthClientId.toStdString()},
                     {"code", code},
                     {"code_verifier", verifier},
                     {"redirect_uri", redirect},
                     {"grant_type", "authorization_code"}});
}

// A Google access token (and refresh token) for the e-mail, through the whole OAuth flow.
struct GoogleTokens {
    std::string accessToken;
    std::string refreshToken;
};
inline GoogleTokens googleTokens(int port, const std::string& email, const std::string& scope = signInScope)
{
    // One pair serves both steps. A refused sign-in sends an empty code on to the exchange, whose
    // status then decides.
    const Pkce pkce;
    const StandinReply reply = exchangeCode(port, authorizationCode(port, pkce, email, scope), pkce.verifier);
    if (reply.status != 200)
        return {};
    // A member that is missing becomes an empty string, but value throws if the body is not a JSON
    // object.
    return {reply.body.value("access_token", ""), reply.body.value("refresh_token", "")};
}

inline std::string identityPath(const std::string& method)
{
    return "/identitytoolkit.googleapis.com/v1/accounts:" + method
        + "?key=" + cloud::StandinSettings().apiKey.toStdString();
}

inline StandinReply signInWithIdp(int port, const std::string& accessToken)
{
    // The postBody is itself a form packed into a JSON string, which is why the token and the
    // provider are joined by "&" here.
    return postJson(port, identityPath("signInWithIdp"),
                    cloud::Json{{"postBody", "access_token=" + accessToken + "&providerId=google.com"},
                                {"requestUri", "http://localhost"},
                                {"returnIdpCredential", true},
                                {"returnSecureToken", true}});
}

// A signed-in user of the identity service: its uid, ID token and refresh token.
struct IdentitySession {
    std::string uid;
    std::string idToken;
    std::string refreshToken;
};
inline IdentitySession identitySession(int port, const std::string& email)
{
    // If the Google step fails, an empty access token is sent on, and the refusal of that request
    // gives the empty session.
    const StandinReply reply = signInWithIdp(port, googleTokens(port, email).accessToken);
    if (reply.status != 200)
        return {};
    return {reply.body.value("localId", ""), reply.body.value("idToken", ""), reply.body.value("refreshToken", "")};
}

} // namespace pelorin::test
