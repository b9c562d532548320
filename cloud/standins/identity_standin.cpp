/*
 * Answers the account calls of the identity service, turning a Google access token into a
 * signed-in user with tokens. The path picks the call; the keyed-POST check and the JSON check are
 * made once, before one of three handlers gets the parsed body and fills the response. Sign-in
 * asks the Google store what the access token grants, then has the user store create or update the
 * user. The other two calls take the user from a verified ID token, not from an id in the body.
 * Only references are held here, so lasting state is in the stores.
 */
#include "cloud/standins/identity_standin.h"

#include "cloud/request_json.h"
#include "cloud/standins/vendor_http.h"

#include <QUrl>
#include <algorithm>
#include <optional>

namespace pelorin::cloud {

namespace {

// The identity service's errors carry their code word as the message.
void answerIdentityError(httplib::Response& response, const std::string& message)
{
    // The status is 400 for every refusal made through here, so a client can tell them apart only
    // by the message.
    vendor::answerJson(
        response, 400,
        Json{{"error",
              Json{{"code", 400},
                   {"message", message},
                   {"errors",
                    Json::array({Json{{"message", message}, {"domain", "global"}, {"reason", "invalid"}}})}}}});
}

// A missing member, one of another type and an empty string all come back empty, so callers need a
// single empty() test.
std::string stringMember(const Json& body, const char* name)
{
    const auto it = body.find(name);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The scope may have been requested by its short or its full name. hasScope compares whole
// space-separated words, so the full name does not count as "email" by merely containing it.
bool grantsEmail(const OAuthGrant& grant)
{
    return grant.hasScope(QStringLiteral("email"))
        || grant.hasScope(QStringLiteral("https://www.googleapis.com/auth/userinfo.email"));
}

std::string federatedId(const QString& googleSub)
{
    return "https://accounts.google.com/" + googleSub.toStdString();
}

} // namespace

// The five objects are kept by reference and must outlive this one.
IdentityStandin::IdentityStandin(IdentityUsers& users, GoogleOAuthStore& google, const TokenIssuer& issuer,
                                 const TokenVerifier& verifier, const StandinSettings& settings)
    : m_users(users), m_google(google), m_issuer(issuer), m_verifier(verifier), m_settings(settings)
{
}

// False means the path belongs to another service and the response is untouched. True means the
// request is finished, refused or not.
bool IdentityStandin::serve(const HostRequest& request, httplib::Response& response)
{
    const bool signIn = request.path == "/v1/accounts:signInWithIdp";
    const bool update = request.path == "/v1/accounts:update";
    if (!signIn && !update && request.path != "/v1/accounts:lookup")
        return false;
    if (!vendor::requireKeyedPost(request.http, m_settings.apiKey, response))
        return true;
    // The handlers look members up in body without testing its type again, so anything but an
    // object has to stop here.
    const Json body = parseRequestJson(request.http.body);
    if (!body.is_object()) {
        vendor::answerJson(response, 400,
                           vendor::apiError(400, "Invalid JSON payload received.", "INVALID_ARGUMENT", "invalid"));
        return true;
    }
    if (signIn)
        signInWithIdp(body, response);
    else if (update)
        updateAccount(body, response);
    else
        lookup(body, response);
    return true;
}

void IdentityStandin::signInWithIdp(const Json& body, httplib::Response& response)
{
    if (stringMember(body, "requestUri").empty())
        return answerIdentityError(response, "MISSING_REQUEST_URI");
    // postBody is form text inside the JSON, such as "providerId=google.com&access_token=abc". Its
    // size is bounded before it is parsed.
    const std::string postBody = stringMember(body, "postBody");
    if (postBody.empty() || postBody.size() > vendor::maxTextBytes)
        return answerIdentityError(response,
                                   "INVALID_IDP_RESPONSE : The supplied auth credential is malformed or has expired.");
    const auto credential = vendor::parseForm(postBody);
    const auto field = [&](const char* name) {
        const auto it = credential.find(name);
        return it == credential.end() ? std::string() : it->second;
    };
    if (field("providerId") != "google.com")
        return answerIdentityError(response, "INVALID_PROVIDER_ID : Provider Id is not supported.");
    // Only access tokens of the stand-in's own Google accounts are known here.
    const std::string accessToken = field("access_token");
    // One reading of the clock serves both the token's expiry check and the user's last sign-in
    // time.
    const qint64 now = vendor::nowMs();
    const auto grant = m_google.accessGrant(accessToken, now);
    if (!grant)
        return answerIdentityError(response,
                                   "INVALID_IDP_RESPONSE : The supplied auth credential is malformed or has expired.");

    // Without an e-mail scope the address is withheld; the empty string tells signInWithGoogle to
    // keep the one it has stored.
    const QString email = grantsEmail(*grant) ? grant->account.email : QString();
    IdentityUsers::SignIn signIn = m_users.signInWithGoogle(grant->account.sub, email, now);
    IdentityUser& user = signIn.user;
    // The flag comes with the row that the sign-in returns, so it can be tested only now. It must
    // stay ahead of the claims and tokens below, which a disabled user does not get.
    if (user.disabled)
        return answerIdentityError(response, "USER_DISABLED");
    // A listed e-mail gains its claim at every sign-in that finds it missing.
    bool claimsChanged = false;
    // Only a boolean true counts as having the claim; a false or a text "true" is replaced. The
    // user's e-mail is lower-cased before the comparison, so the listed addresses match only in
    // lower case. Claims are added here but not taken away when an address leaves the list.
    const auto grantListed = [&](const QStringList& emails, const char* claim) {
        const auto it = user.claims.find(claim);
        const bool has = it != user.claims.end() && it->is_boolean() && it->get<bool>();
        if (!user.email.isEmpty() && emails.contains(user.email.toLower()) && !has) {
            user.claims[claim] = true;
            claimsChanged = true;
        }
    };
    grantListed(m_settings.adminEmails, "pelorinAdmin");
    grantListed(m_settings.moderatorEmails, "marineCommunityModerator");
    // Both grants share one write, since setClaims replaces the whole object. user already holds
    // the new claims, so the ID token minted below carries them at this same sign-in.
    if (claimsChanged)
        m_users.setClaims(user.uid, user.claims);

    Json answer = Json::object();
    answer["kind"] = "identitytoolkit#VerifyAssertionResponse";
    answer["federatedId"] = federatedId(grant->account.sub);
    answer["providerId"] = "google.com";
    answer["localId"] = user.uid.toStdString();
    // The user's e-mail, which a sign-in without the e-mail scope does not take away.
    if (!user.email.isEmpty()) {
        answer["email"] = user.email.toStdString();
        answer["emailVerified"] = user.emailVerified;
    }
    // This part reports what the present access token grants, so it uses email and not user.email.
    // A returning user without the e-mail scope can have an address in the answer above but none
    // here.
    Json rawUserInfo = Json{{"id", grant->account.sub.toStdString()}};
    if (!email.isEmpty()) {
        rawUserInfo["email"] = email.toStdString();
        rawUserInfo["verified_email"] = true;
    }
    // Only a JSON true asks for tokens; the text "true" or a missing member yields an answer
    // without them.
    const auto returnSecureToken = body.find("returnSecureToken");
    if (returnSecureToken != body.end() && returnSecureToken->is_boolean() && returnSecureToken->get<bool>()) {
        answer["idToken"] = m_issuer.mint(user.tokenSubject(), m_settings.idTokenLifetime);
        answer["refreshToken"] = m_users.issueRefreshToken(user.uid);
        answer["expiresIn"] = std::to_string(m_settings.idTokenLifetime.count());
    }
    answer["oauthAccessToken"] = accessToken;
    // The value is JSON packed into a string, which the client has to parse a second time.
    answer["rawUserInfo"] = rawUserInfo.dump();
    if (signIn.isNewUser)
        answer["isNewUser"] = true;
    vendor::answerJson(response, 200, answer);
}

// The ID token alone decides whose data is returned, so the list of users holds exactly one entry,
// the caller.
void IdentityStandin::lookup(const Json& body, httplib::Response& response)
{
    const auto caller = m_verifier.verify(stringMember(body, "idToken"));
    if (!caller)
        return answerIdentityError(response, "INVALID_ID_TOKEN");
    // A token can verify although the store has no user for its uid, hence the separate error.
    const auto user = m_users.find(caller->uid);
    if (!user)
        return answerIdentityError(response, "USER_NOT_FOUND");

    Json entry = Json::object();
    entry["localId"] = user->uid.toStdString();
    // The array further down takes a copy of provider, so its e-mail must be filled in before
    // that.
    Json provider = Json{{"providerId", "google.com"},
                         {"federatedId", federatedId(user->googleSub)},
                         {"rawId", user->googleSub.toStdString()}};
    if (!user->email.isEmpty()) {
        entry["email"] = user->email.toStdString();
        entry["emailVerified"] = user->emailVerified;
        provider["email"] = user->email.toStdString();
    }
    entry["providerUserInfo"] = Json::array({provider});
    // Seconds here, milliseconds in createdAt: a createdMs of 1234567 gives "1234" and "1234567".
    entry["validSince"] = std::to_string(user->createdMs / 1000);
    if (user->disabled)
        entry["disabled"] = true;
    // Zero stands for never, so the member is left out instead of naming the epoch.
    if (user->lastSignInMs > 0)
        entry["lastLoginAt"] = std::to_string(user->lastSignInMs);
    entry["createdAt"] = std::to_string(user->createdMs);
    if (!user->claims.empty())
        entry["customAttributes"] = user->claims.dump();
    if (user->lastRefreshMs > 0)
        entry["lastRefreshAt"] = vendor::rfc3339Millis(user->lastRefreshMs);
    if (!user->photoUrl.isEmpty())
        entry["photoUrl"] = user->photoUrl.toStdString();
    vendor::answerJson(response, 200,
                       Json{{"kind", "identitytoolkit#GetAccountInfoResponse"}, {"users", Json::array({entry})}});
}

// Changes the caller's photo if asked and answers with the stored user. With neither member in the
// body nothing is written.
void IdentityStandin::updateAccount(const Json& body, httplib::Response& response)
{
    const auto caller = m_verifier.verify(stringMember(body, "idToken"));
    if (!caller)
        return answerIdentityError(response, "INVALID_ID_TOKEN");
    const auto photo = body.find("photoUrl");
    const auto remove = body.find("deleteAttribute");
    // Elements that are not strings simply compare unequal, so a mixed array does no harm.
    const bool removesPhoto = remove != body.end() && remove->is_array()
        && std::find(remove->begin(), remove->end(), "PHOTO_URL") != remove->end();
    // Three states: no value leaves the photo alone, an empty string removes it, any other text
    // replaces it. Removal wins when both members are sent, and photoUrl is then not examined.
    std::optional<QString> photoUrl;
    if (removesPhoto)
        photoUrl = QString();
    else if (photo != body.end()) {
        // Only a web address a client can show: http(s), one line, of a bounded length.
        const std::string url = photo->is_string() ? photo->get<std::string>() : std::string();
        // A photoUrl that is empty or not a string ends up as an empty URL and is refused, so
        // removal works only through deleteAttribute. The parsed form serves the checks; the text
        // is stored as it was sent.
        const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
        if (url.size() > vendor::maxTextBytes || !parsed.isValid()
            || (parsed.scheme() != QLatin1String("https") && parsed.scheme() != QLatin1String("http"))
            || parsed.host().isEmpty())
            return answerIdentityError(response, "INVALID_PHOTO_URL");
        photoUrl = QString::fromStdString(url);
    }
    if (photoUrl && !m_users.setPhotoUrl(caller->uid, *photoUrl))
        return answerIdentityError(response, "USER_NOT_FOUND");
    // Read again after the write, so the answer shows what the store now holds.
    const auto user = m_users.find(caller->uid);
    if (!user)
        return answerIdentityError(response, "USER_NOT_FOUND");
    Json answer = Json{{"kind", "identitytoolkit#SetAccountInfoResponse"}, {"localId", user->uid.toStdString()}};
    if (!user->email.isEmpty())
        answer["email"] = user->email.toStdString();
    if (!user->photoUrl.isEmpty())
        answer["photoUrl"] = user->photoUrl.toStdString();
    vendor::answerJson(response, 200, answer);
}

} // namespace pelorin::cloud
