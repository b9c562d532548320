/*
 * Runs the browser and HTTP side of an OAuth 2.0 authorization-code flow with PKCE.
 * serveAuthorization checks the client, the redirect URI and the remaining parameters in that
 * order, shows a sign-in form on GET, and on POST signs the e-mail in and redirects back with a
 * one-time code. serveToken routes by path to the handlers that exchange codes or refresh tokens,
 * revoke tokens and describe access tokens. Accounts, codes and tokens live in GoogleOAuthStore;
 * between requests this class keeps nothing but references to that store and to the settings, so
 * the form itself carries the authorization parameters from GET to POST.
 */
#include "cloud/standins/google_oauth_standin.h"

#include "cloud/standins/vendor_http.h"

#include <QByteArray>
#include <QHostAddress>
#include <QUrl>

#include <openssl/crypto.h>

#include <map>
#include <regex>

namespace pelorin::cloud {

namespace {

// How long a code may wait for its exchange.
constexpr qint64 oauthCodeLifetimeMs = 10 * 60 * 1000;

using OAuthFields = std::map<std::string, std::string>;

// A missing field and an empty one both read as an empty string, so the callers' empty() checks
// cover both cases.
std::string oauthField(const OAuthFields& fields, const char* name)
{
    const auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

// The parameters of an authorization request, from the query (GET) or the form (POST).
struct AuthorizationParameters {
    // from() fills these by position, so the order here and the order of its initializer must stay
    // the same. All are strings, so the compiler would accept a swap.
    std::string clientId, redirectUri, responseType, scope, state, codeChallenge, codeChallengeMethod, loginHint;

    static AuthorizationParameters from(const OAuthFields& fields)
    {
        return {oauthField(fields, "client_id"),
                oauthField(fields, "redirect_uri"),
                oauthField(fields, "response_type"),
                oauthField(fields, "scope"),
                oauthField(fields, "state"),
                oauthField(fields, "code_challenge"),
                oauthField(fields, "code_challenge_method"),
                oauthField(fields, "login_hint")};
    }
};

bool isLoopbackRedirect(const std::string& uri)
{
    if (uri.size() > 2048)
        return false;
    // StrictMode makes a malformed URI invalid where the default mode would try to repair it; the
    // string is later used as it was sent, so a repaired reading would not describe it.
    const QUrl url(QString::fromStdString(uri), QUrl::StrictMode);
    // A fragment must be refused because redirectWith appends to the end of the string: the code
    // would land behind the '#', which browsers do not send to the client's listener.
    if (!url.isValid() || url.scheme() != QLatin1String("http") || !url.userInfo().isEmpty() || url.hasFragment())
        return false;
    const QString host = url.host();
    if (host == QLatin1String("localhost"))
        return true;
    // A host that is not an IP literal gives a null address, which equals neither loopback address
    // and so is refused.
    const QHostAddress address(host);
    return address == QHostAddress::LocalHost || address == QHostAddress::LocalHostIPv6;
}

// RFC 7636: 43 to 128 characters of the unreserved set.
bool isPkceText(const std::string& text)
{
    // Used for both the challenge and the verifier. An S256 challenge just meets the lower bound:
    // 32 hash bytes are 256 bits, which take 43 Base64url characters without padding.
    static const std::regex pattern("^[A-Za-z0-9._~-]{43,128}$");
    return std::regex_match(text, pattern);
}

// The redirect URI with these parameters added to its query.
std::string redirectWith(const std::string& redirectUri,
                         const std::vector<std::pair<std::string, std::string>>& parameters)
{
    // The URI's own query is kept: "/cb" becomes "/cb?error=x&state=y", while "/cb?a=1" becomes
    // "/cb?a=1&error=x&state=y". Only values are percent-encoded, so names must be plain literals,
    // as the callers' are.
    std::string target = redirectUri;
    char separator = redirectUri.find('?') == std::string::npos ? '?' : '&';
    for (const auto& [name, value] : parameters) {
        target += separator + name + '=' + vendor::percentEncode(value);
        separator = '&';
    }
    return target;
}

// The target may hold an authorization code, hence no-store. The body repeats it as a link for a
// browser that does not follow the header, escaped because it contains text from the request.
void redirectTo(httplib::Response& response, const std::string& target)
{
    response.status = 302;
    response.set_header("Location", target);
    response.set_header("Cache-Control", "no-store");
    response.set_content("<!DOCTYPE html><title>Redirecting</title><a href=\"" + vendor::htmlEscape(target)
                             + "\">Continue</a>",
                         "text/html; charset=utf-8");
}

// Errors after the redirect URI was found good go back to the client, as the vendor's do.
bool redirectError(httplib::Response& response, const AuthorizationParameters& parameters, const std::string& error)
{
    std::vector<std::pair<std::string, std::string>> query{{"error", error}};
    // State is echoed only if the client sent one, so a client that sent none does not get an
    // empty parameter back.
    if (!parameters.state.empty())
        query.emplace_back("state", parameters.state);
    redirectTo(response, redirectWith(parameters.redirectUri, query));
    // The constant true means "request answered", which lets serveAuthorization return this call
    // directly.
    return true;
}

// Leaves the body element open; each caller appends its content and the closing tags.
std::string pageHead(const std::string& title)
{
    return "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + vendor::htmlEscape(title)
        + "</title><style>body{font-family:sans-serif;max-width:30em;margin:3em auto;padding:0 1em}"
          "button{display:block;margin:.4em 0;padding:.4em 1em}input[type=email]{width:100%;padding:.4em}"
          ".error{color:#b00020}</style></head><body>";
}

// Answers in place and never redirects, so it suits failures found before the redirect URI has
// been checked. Both texts are escaped here, and callers pass them raw.
void answerErrorPage(httplib::Response& response, int status, const std::string& error, const std::string& detail)
{
    response.status = status;
    response.set_content(pageHead("Error") + "<h1>Access blocked</h1><p class=\"error\">Error " + std::to_string(status)
                             + ": " + vendor::htmlEscape(error) + "</p><p>" + vendor::htmlEscape(detail)
                             + "</p></body></html>",
                         "text/html; charset=utf-8");
}

// The page asks for the e-mail and names no account: whoever opens it learns nothing of who
// else signed in here.
void answerSignInPage(httplib::Response& response, int status, const AuthorizationParameters& parameters,
                      const std::string& message, const std::string& typedEmail)
{
    // Values come from the request and are escaped for the attribute; names are literals and go in
    // unchanged.
    const auto hidden = [](const char* name, const std::string& value) {
        return "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" + vendor::htmlEscape(value) + "\">";
    };
    std::string page = pageHead("Sign in - Google Accounts") + "<h1>Sign in</h1><p>to continue to Pelorin</p>";
    if (!message.empty())
        page += "<p class=\"error\" role=\"alert\">" + vendor::htmlEscape(message) + "</p>";
    // The relative action resolves against /o/oauth2/v2/auth to the same path, so the form returns
    // to serveAuthorization.
    page += "<form method=\"post\" action=\"auth\">";
    // Each parameter that the POST checks again has to be repeated here; dropping one would make
    // the submitted form fail that check or lose the state. login_hint is left out because the
    // typed e-mail takes its place.
    page += hidden("client_id", parameters.clientId) + hidden("redirect_uri", parameters.redirectUri)
        + hidden("response_type", parameters.responseType) + hidden("scope", parameters.scope)
        + hidden("state", parameters.state) + hidden("code_challenge", parameters.codeChallenge)
        + hidden("code_challenge_method", parameters.codeChallengeMethod);
    // The typed text is put back so that it can be corrected after an error. formnovalidate lets
    // Cancel submit while the e-mail is empty or malformed, which the browser would otherwise
    // block.
    page += "<label>E-mail <input type=\"email\" name=\"email\" autocomplete=\"email\" value=\""
        + vendor::htmlEscape(typedEmail)
        + "\"></label>"
          "<button type=\"submit\" name=\"decision\" value=\"allow\">Continue</button>"
          "<button type=\"submit\" name=\"decision\" value=\"deny\" formnovalidate>Cancel</button>"
          "</form></body></html>";
    response.status = status;
    response.set_header("Cache-Control", "no-store");
    response.set_content(page, "text/html; charset=utf-8");
}

// Asks for one '@' with text on both sides and no spaces, angle brackets or quotes: "a@b" passes,
// "a@b@c" does not. The length is tested first, so the regular expression runs on at most 254
// bytes.
bool isPlausibleEmail(const std::string& email)
{
    static const std::regex pattern(R"(^[^\s@<>"']+@[^\s@<>"']+$)");
    return email.size() <= 254 && std::regex_match(email, pattern);
}

// The token endpoint's answers: {"error", "error_description"} with the status Google uses.
void answerOAuthError(httplib::Response& response, int status, const std::string& error, const std::string& description)
{
    vendor::answerJson(response, status, Json{{"error", error}, {"error_description", description}});
    response.set_header("Cache-Control", "no-cache, no-store, max-age=0, must-revalidate");
    response.set_header("Pragma", "no-cache");
}

void answerTokens(httplib::Response& response, const Json& body)
{
    vendor::answerJson(response, 200, body);
    response.set_header("Cache-Control", "no-cache, no-store, max-age=0, must-revalidate");
    response.set_header("Pragma", "no-cache");
}

// CRYPTO_memcmp takes one length for both buffers, so the sizes must be found equal first. Its
// running time does not depend on where the contents differ.
bool sameSecret(const std::string& given, const std::string& expected)
{
    return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

// Client credentials from an HTTP Basic header, which RFC 6749 prefers, else from the body.
std::pair<std::string, std::string> clientCredentials(const httplib::Request& request, const OAuthFields& fields)
{
    const std::string header = request.get_header_value("Authorization");
    // The scheme name is case-insensitive, and a size above 6 means that something follows "basic
    // ".
    if (header.size() > 6 && QByteArray::fromStdString(header.substr(0, 6)).toLower() == "basic ") {
        const QByteArray decoded = QByteArray::fromBase64(QByteArray::fromStdString(header.substr(6)));
        // The first colon splits ID from secret, and each half is percent-decoded afterwards, so
        // an encoded colon survives: "my%3Aid:s" gives ID "my:id" and secret "s". Without any
        // colon the header is ignored and the body fields are used.
        const qsizetype colon = decoded.indexOf(':');
        if (colon >= 0)
            return {QByteArray::fromPercentEncoding(decoded.left(colon)).toStdString(),
                    QByteArray::fromPercentEncoding(decoded.mid(colon + 1)).toStdString()};
    }
    return {oauthField(fields, "client_id"), oauthField(fields, "client_secret")};
}

} // namespace

// Both arguments are kept by reference and must outlive this object.
GoogleOAuthStandin::GoogleOAuthStandin(GoogleOAuthStore& store, const StandinSettings& settings)
    : m_store(store), m_settings(settings)
{
}

// Returns false only for a foreign path, leaving the response untouched; otherwise the response is
// filled in, errors included, and the result is true. GET and POST pass the same parameter checks,
// since the hidden form fields come back from the browser and may have changed.
bool GoogleOAuthStandin::serveAuthorization(const HostRequest& request, httplib::Response& response)
{
    if (request.path != "/o/oauth2/v2/auth")
        return false;
    const httplib::Request& http = request.http;
    OAuthFields fields;
    if (http.method == "GET") {
        // emplace does not overwrite, so a repeated query parameter keeps the value met first.
        for (const auto& [name, value] : http.params)
            fields.emplace(name, value);
    } else if (http.method == "POST" && vendor::hasMediaType(http, "application/x-www-form-urlencoded")) {
        fields = vendor::parseForm(http.body);
    } else {
        answerErrorPage(response, 405, "invalid_request", "The sign-in page takes GET, or POST with a form.");
        return true;
    }
    const AuthorizationParameters parameters = AuthorizationParameters::from(fields);

    // Until the client and its redirect are known to be good, errors stay on this page.
    if (parameters.clientId.empty() || QString::fromStdString(parameters.clientId) != m_settings.oauthClientId) {
        answerErrorPage(response, 401, "invalid_client", "The OAuth client was not found.");
        return true;
    }
    if (parameters.redirectUri.empty()) {
        answerErrorPage(response, 400, "invalid_request", "Missing required parameter: redirect_uri");
        return true;
    }
    // This must come before the first redirectError call, because that function sends the browser
    // to whatever URI the request named.
    if (!isLoopbackRedirect(parameters.redirectUri)) {
        answerErrorPage(response, 400, "redirect_uri_mismatch",
                        "This client may only redirect to an http loopback address (127.0.0.1, localhost or [::1]).");
        return true;
    }
    if (parameters.responseType != "code")
        return redirectError(response, parameters, "unsupported_response_type");
    // PKCE is mandatory: a missing challenge fails isPkceText, and "plain" or an absent method
    // fails the comparison with "S256". The size limits also bound what is echoed into the
    // redirect and stored with the code.
    if (parameters.scope.empty() || parameters.scope.size() > vendor::maxTextBytes
        || parameters.state.size() > vendor::maxTextBytes || !isPkceText(parameters.codeChallenge)
        || parameters.codeChallengeMethod != "S256")
        return redirectError(response, parameters, "invalid_request");

    if (http.method == "GET") {
        // The suggestion only prefills the field; nobody is signed in until the form is posted.
        const std::string suggested = parameters.loginHint.empty() ? m_settings.signInEmail.toStdString()
                                                                   : parameters.loginHint;
        answerSignInPage(response, 200, parameters, {}, suggested);
        return true;
    }
    // Tested before the e-mail, so that Cancel works with an empty field. Any other decision, or
    // none, goes on as consent, which lets a plain form post leave the field out.
    if (oauthField(fields, "decision") == "deny")
        return redirectError(response, parameters, "access_denied");

    const std::string email = QString::fromStdString(oauthField(fields, "email")).trimmed().toLower().toStdString();
    if (!isPlausibleEmail(email)) {
        answerSignInPage(response, 400, parameters, "Enter a valid e-mail address.", oauthField(fields, "email"));
        return true;
    }
    const GoogleAccount account = m_store.accountForEmail(QString::fromStdString(email));
    // What is stored with the code is what token() later compares with the exchange request:
    // client, redirect URI and challenge. The scope becomes that of the issued tokens.
    const AuthorizationRequest granted{
        QString::fromStdString(parameters.clientId), QString::fromStdString(parameters.redirectUri),
        QString::fromStdString(parameters.codeChallenge), QString::fromStdString(parameters.scope)};
    // The expiry is an absolute time in milliseconds, here 600000 ms from now.
    const std::string code = m_store.issueCode(account, granted, vendor::nowMs() + oauthCodeLifetimeMs);
    std::vector<std::pair<std::string, std::string>> query;
    if (!parameters.state.empty())
        query.emplace_back("state", parameters.state);
    query.emplace_back("code", code);
    query.emplace_back("scope", parameters.scope);
    redirectTo(response, redirectWith(parameters.redirectUri, query));
    return true;
}

// Routes by path alone; the handlers check the HTTP method themselves. False means that the path
// belongs to none of them.
bool GoogleOAuthStandin::serveToken(const HostRequest& request, httplib::Response& response)
{
    if (request.path == "/token") {
        token(request.http, response);
        return true;
    }
    if (request.path == "/revoke") {
        revoke(request.http, response);
        return true;
    }
    if (request.path == "/tokeninfo") {
        tokenInfo(request.http, response);
        return true;
    }
    return false;
}

// Checks run from the outside in: method, body, client ID, secret, then the grant. A code is
// therefore not looked up, and not used up, until the client has proved its secret.
void GoogleOAuthStandin::token(const httplib::Request& request, httplib::Response& response)
{
    if (request.method != "POST")
        return answerOAuthError(response, 405, "invalid_request", "The token endpoint takes POST.");
    const auto parsed = vendor::parseFields(request);
    if (!parsed)
        return answerOAuthError(response, 400, "invalid_request", "Invalid request body.");
    const OAuthFields& fields = *parsed;

    const auto [clientId, clientSecret] = clientCredentials(request, fields);
    if (clientId.empty())
        return answerOAuthError(response, 400, "invalid_request", "Could not determine client ID from request.");
    if (QString::fromStdString(clientId) != m_settings.oauthClientId)
        return answerOAuthError(response, 401, "invalid_client", "The OAuth client was not found.");
    if (!sameSecret(clientSecret, m_settings.oauthClientSecret.toStdString()))
        return answerOAuthError(response, 401, "invalid_client", "Unauthorized");

    const std::string grantType = oauthField(fields, "grant_type");
    // One reading of the clock serves both the code's expiry check and the new token's expiry. The
    // lifetime setting is in seconds and the store counts milliseconds, so 3600 becomes 3600000,
    // while expires_in below reports the seconds unchanged.
    const qint64 now = vendor::nowMs();
    const qint64 lifetimeMs = qint64(m_settings.accessTokenLifetime.count()) * 1000;
    if (grantType == "authorization_code") {
        const std::string code = oauthField(fields, "code");
        const std::string redirectUri = oauthField(fields, "redirect_uri");
        if (code.empty())
            return answerOAuthError(response, 400, "invalid_request", "Missing required parameter: code");
        if (redirectUri.empty())
            return answerOAuthError(response, 400, "invalid_request", "Missing parameter: redirect_uri");
        // Refuses an oversized code before any hashing or database work.
        if (code.size() > vendor::maxTextBytes)
            return answerOAuthError(response, 400, "invalid_grant", "Malformed auth code.");
        // Redeeming marks the code as used straight away. A mismatch found further down still
        // costs the client its code, and it must start again at the authorization page; the
        // missing-parameter checks above do not.
        const GoogleOAuthStore::RedeemedCode redeemed = m_store.redeemCode(code, now);
        switch (redeemed.state) {
        case GoogleOAuthStore::CodeState::Unknown:
            return answerOAuthError(response, 400, "invalid_grant", "Malformed auth code.");
        // For a reused code the store has by now also revoked the tokens issued from it.
        case GoogleOAuthStore::CodeState::AlreadyUsed:
        case GoogleOAuthStore::CodeState::Expired:
            return answerOAuthError(response, 400, "invalid_grant", "Bad Request");
        case GoogleOAuthStore::CodeState::Valid:
            break;
        }
        if (redeemed.request.clientId.toStdString() != clientId)
            return answerOAuthError(response, 400, "invalid_grant", "Bad Request");
        if (redeemed.request.redirectUri.toStdString() != redirectUri)
            return answerOAuthError(response, 400, "redirect_uri_mismatch", "Bad Request");
        const std::string verifier = oauthField(fields, "code_verifier");
        if (verifier.empty())
            return answerOAuthError(response, 400, "invalid_grant", "Missing code verifier.");
        // Proves that the caller began the flow: the Base64url SHA-256 of the verifier must equal
        // the challenge stored with the code.
        if (!isPkceText(verifier) || vendor::sha256Base64Url(verifier) != redeemed.request.codeChallenge.toStdString())
            return answerOAuthError(response, 400, "invalid_grant", "Invalid code verifier.");

        // The grant is built from what was stored with the code, so a scope sent with this request
        // has no effect. Passing codeHash on links the tokens to the code, which is how a second
        // redemption finds them.
        const OAuthGrant grant{redeemed.account, redeemed.request.clientId, redeemed.request.scope};
        const auto tokens = m_store.issueTokens(grant, now + lifetimeMs, redeemed.codeHash);
        return answerTokens(response,
                            Json{{"access_token", tokens.accessToken},
                                 {"expires_in", m_settings.accessTokenLifetime.count()},
                                 {"refresh_token", tokens.refreshToken},
                                 {"scope", grant.scope.toStdString()},
                                 {"token_type", "Bearer"}});
    }
    if (grantType == "refresh_token") {
        const std::string refreshToken = oauthField(fields, "refresh_token");
        if (refreshToken.empty())
            return answerOAuthError(response, 400, "invalid_request", "Missing required parameter: refresh_token");
        const auto grant = m_store.refreshGrant(refreshToken);
        // A token that is unknown, revoked, of the wrong kind or owned by another client gets the
        // same answer, which does not reveal which case applied.
        if (!grant || grant->clientId.toStdString() != clientId)
            return answerOAuthError(response, 400, "invalid_grant", "Token has been expired or revoked.");
        // The new access token is linked to the refresh token, so revoking the latter ends it too.
        // The answer has no refresh_token: the client keeps using the one it holds.
        const std::string accessToken = m_store.issueAccessToken(*grant, now + lifetimeMs, refreshToken);
        return answerTokens(response,
                            Json{{"access_token", accessToken},
                                 {"expires_in", m_settings.accessTokenLifetime.count()},
                                 {"scope", grant->scope.toStdString()},
                                 {"token_type", "Bearer"}});
    }
    if (grantType.empty())
        return answerOAuthError(response, 400, "invalid_request", "Missing required parameter: grant_type");
    answerOAuthError(response, 400, "unsupported_grant_type", "Invalid grant_type: " + vendor::echoed(grantType));
}

// Takes an access or a refresh token, from the body or else from the query. A body that cannot be
// parsed counts as one without a token.
void GoogleOAuthStandin::revoke(const httplib::Request& request, httplib::Response& response)
{
    if (request.method != "POST")
        return answerOAuthError(response, 405, "invalid_request", "The revocation endpoint takes POST.");
    const auto fields = vendor::parseFields(request);
    std::string token = fields ? oauthField(*fields, "token") : std::string();
    if (token.empty())
        token = request.get_param_value("token");
    // The tests short-circuit, so the store sees only a non-empty token of bounded size. Its false
    // result means that no such token is on record.
    if (token.empty() || token.size() > vendor::maxTextBytes || !m_store.revoke(token))
        return answerOAuthError(response, 400, "invalid_token", "Token expired or revoked");
    vendor::answerJson(response, 200, Json::object());
}

// What an access token was granted for; the e-mail only with an e-mail scope.
void GoogleOAuthStandin::tokenInfo(const httplib::Request& request, httplib::Response& response)
{
    // Only a POST body is parsed; for other methods the token comes from the query.
    const auto fields = request.method == "POST" ? vendor::parseFields(request) : std::nullopt;
    std::string token = fields ? oauthField(*fields, "access_token") : std::string();
    if (token.empty())
        token = request.get_param_value("access_token");
    // No check for empty or oversized tokens is needed here, because accessGrant answers those
    // with nullopt.
    const auto grant = m_store.accessGrant(token, vendor::nowMs());
    if (!grant)
        return answerOAuthError(response, 400, "invalid_token", "Invalid Value");
    Json info{{"aud", grant->clientId.toStdString()},
              {"azp", grant->clientId.toStdString()},
              {"sub", grant->account.sub.toStdString()},
              {"scope", grant->scope.toStdString()}};
    if (grant->hasScope(QStringLiteral("email"))
        || grant->hasScope(QStringLiteral("https://www.googleapis.com/auth/userinfo.email"))) {
        // email_verified is the text "true", not a JSON boolean, so a client has to compare
        // strings.
        info["email"] = grant->account.email.toStdString();
        info["email_verified"] = "true";
    }
    vendor::answerJson(response, 200, info);
}

} // namespace pelorin::cloud
