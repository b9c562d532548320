#include "tests/cloud/standin_test_client.h"
#include "tests/support/cloud_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

namespace pelorin::test {

using cloud::Json;

class GoogleOAuthStandinTest : public TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        server = std::make_unique<CloudServer>();
    }
    void TearDown() override
    {
        server.reset();
        TestEnvironment::TearDown();
    }
    int port() const { return server->port(); }

    static void expectOAuthError(const StandinReply& reply, int status, const char* error)
    {
        EXPECT_EQ(reply.status, status) << reply.text;
        EXPECT_EQ(reply.body.value("error", ""), error) << reply.text;
        EXPECT_FALSE(reply.body.contains("access_token")) << reply.text;
    }

    std::unique_ptr<CloudServer> server;
};

TEST_F(GoogleOAuthStandinTest, ThePageSignsInAndRedirectsToTheLoopbackWithCodeAndState)
{
    const Pkce pkce;
    FormFields query = authorizationFields(pkce, "");
    query.pop_back();
    query.emplace_back("login_hint", "\"><script>x</script>");
    const StandinReply page = standinRequest(port(), "GET", authorizePath + "?" + formBody(query));
    ASSERT_EQ(page.status, 200) << page.text;
    EXPECT_NE(page.text.find("<form method=\"post\" action=\"auth\">"), std::string::npos);
    EXPECT_NE(page.text.find("value=\"" + pkce.challenge + "\""), std::string::npos);
    // What the page echoes is escaped.
    EXPECT_EQ(page.text.find("<script>"), std::string::npos);
    EXPECT_NE(page.text.find("&lt;script&gt;"), std::string::npos);

    const StandinReply signIn = postForm(port(), authorizePath, authorizationFields(pkce, "  Skipper@Example.com "));
    ASSERT_EQ(signIn.status, 302) << signIn.text;
    const std::string location = signIn.header("Location");
    EXPECT_TRUE(location.starts_with(loopbackRedirect + "?state=state-123&code=")) << location;
    auto parameters = redirectParameters(location);
    EXPECT_EQ(parameters["state"], "state-123");
    EXPECT_EQ(parameters["scope"], signInScope);
    ASSERT_FALSE(parameters["code"].empty());

    const StandinReply tokens = exchangeCode(port(), parameters["code"], pkce.verifier);
    ASSERT_EQ(tokens.status, 200) << tokens.text;
    EXPECT_EQ(tokens.body.at("token_type"), "Bearer");
    EXPECT_EQ(tokens.body.at("expires_in"), 3599);
    EXPECT_EQ(tokens.body.at("scope"), signInScope);
    EXPECT_FALSE(tokens.body.value("access_token", "").empty());
    EXPECT_FALSE(tokens.body.value("refresh_token", "").empty());
    EXPECT_NE(tokens.header("Cache-Control").find("no-store"), std::string::npos);

    // The account was made on the fly, lower case; the next visitor of the page is not told of it.
    const StandinReply again = standinRequest(port(), "GET", authorizePath + "?" + formBody(query));
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.text.find("skipper@example.com"), std::string::npos);
    EXPECT_EQ(again.text.find("name=\"account\""), std::string::npos);
    // The drive knows the token's account.
    const StandinReply about = standinRequest(port(), "GET",
                                              "/www.googleapis.com/drive/v3/about?fields=user(emailAddress)", {}, {},
                                              bearer(tokens.body.at("access_token").get<std::string>()));
    EXPECT_EQ(about.body, (Json{{"user", {{"emailAddress", "skipper@example.com"}}}}));
}

TEST_F(GoogleOAuthStandinTest, TheTypedEmailOrARefusalEndsInTheRedirect)
{
    const Pkce pkce;
    ASSERT_FALSE(authorizationCode(port(), pkce, "first@example.com").empty());
    ASSERT_FALSE(authorizationCode(port(), pkce, " Second@Example.com ").empty());

    FormFields refused = authorizationFields(pkce, "first@example.com");
    refused.emplace_back("decision", "deny");
    const StandinReply denial = postForm(port(), authorizePath, refused);
    ASSERT_EQ(denial.status, 302);
    EXPECT_EQ(denial.header("Location"), loopbackRedirect + "?error=access_denied&state=state-123");

    const StandinReply badEmail = postForm(port(), authorizePath, authorizationFields(pkce, "not an e-mail"));
    EXPECT_EQ(badEmail.status, 400);
    EXPECT_NE(badEmail.text.find("Enter a valid e-mail address."), std::string::npos);
    EXPECT_EQ(badEmail.text.find("first@example.com"), std::string::npos);
    EXPECT_EQ(badEmail.text.find("second@example.com"), std::string::npos);
}

TEST_F(GoogleOAuthStandinTest, ThePageOffersTheHintedOrTheConfiguredEmail)
{
    cloud::StandinSettings settings;
    settings.signInEmail = QStringLiteral("demo@pelorin.local");
    server = std::make_unique<CloudServer>(QStringLiteral("pelorin-local"), QByteArray(), settings);
    const Pkce pkce;
    FormFields query = authorizationFields(pkce, "");
    query.pop_back();
    const std::string emailInput = "name=\"email\" autocomplete=\"email\" value=\"";
    const StandinReply configured = standinRequest(port(), "GET", authorizePath + "?" + formBody(query));
    EXPECT_NE(configured.text.find(emailInput + "demo@pelorin.local\""), std::string::npos) << configured.text;
    query.emplace_back("login_hint", "skipper@example.com");
    const StandinReply hinted = standinRequest(port(), "GET", authorizePath + "?" + formBody(query));
    EXPECT_NE(hinted.text.find(emailInput + "skipper@example.com\""), std::string::npos) << hinted.text;
}

TEST_F(GoogleOAuthStandinTest, BadAuthorizationRequestsNeverRedirectElsewhere)
{
    const Pkce pkce;
    struct Case {
        const char* label;
        std::string field;
        std::string value;
        int status; // the page's status when there is no redirect
        std::string redirectError; // else the error the redirect carries
    };
    const Case cases[] = {
        {"unknown client", "client_id", "someone-else.apps", 401, ""},
        {"no redirect", "redirect_uri", "", 400, ""},
        {"https redirect", "redirect_uri", "https://127.0.0.1:5000/", 400, ""},
        {"remote redirect", "redirect_uri", "http://evil.example.com/", 400, ""},
        {"look-alike host", "redirect_uri", "http://127.0.0.1.evil.example.com/", 400, ""},
        {"user info", "redirect_uri", "http://user@127.0.0.1:5000/", 400, ""},
        {"token response", "response_type", "token", 302, "unsupported_response_type"},
        {"plain PKCE", "code_challenge_method", "plain", 302, "invalid_request"},
        {"short challenge", "code_challenge", "abc", 302, "invalid_request"},
        {"no scope", "scope", "", 302, "invalid_request"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FormFields fields = authorizationFields(pkce, "crew@example.com");
        for (auto& [name, value] : fields) {
            if (name == c.field)
                value = c.value;
        }
        for (const std::string method : {"GET", "POST"}) {
            const StandinReply reply = method == "GET"
                ? standinRequest(port(), "GET", authorizePath + "?" + formBody(fields))
                : postForm(port(), authorizePath, fields);
            EXPECT_EQ(reply.status, c.status) << method;
            if (c.redirectError.empty()) {
                EXPECT_TRUE(reply.header("Location").empty()) << method;
            } else {
                EXPECT_TRUE(reply.header("Location").starts_with(loopbackRedirect)) << method;
                EXPECT_EQ(redirectParameters(reply.header("Location"))["error"], c.redirectError) << method;
            }
        }
    }
    // localhost and [::1] are loopback too.
    for (const std::string redirect : {"http://localhost:4000/cb", "http://[::1]:4000/"}) {
        const StandinReply reply = postForm(port(), authorizePath,
                                            authorizationFields(pkce, "crew@example.com", signInScope, redirect));
        EXPECT_EQ(reply.status, 302) << redirect;
        EXPECT_TRUE(reply.header("Location").starts_with(redirect + "?state=")) << redirect;
    }
}

TEST_F(GoogleOAuthStandinTest, TheCodeIsBoundToItsVerifierRedirectAndSingleUse)
{
    struct Case {
        const char* label;
        std::function<StandinReply(const std::string& code, const Pkce& pkce)> exchange;
        int status;
        const char* error;
    };
    const std::string clientId = cloud::StandinSettings().oauthClientId.toStdString();
    const Case cases[] = {
        {"another verifier", [&](auto& code, auto&) { return exchangeCode(port(), code, Pkce().verifier); }, 400, "invalid_grant"},
        {"no verifier", [&](auto& code, auto&) { return exchangeCode(port(), code, ""); }, 400, "invalid_grant"},
        {"the challenge as verifier", [&](auto& code, auto& pkce) { return exchangeCode(port(), code, pkce.challenge); }, 400, "invalid_grant"},
        {"another redirect", [&](auto& code, auto& pkce) { return exchangeCode(port(), code, pkce.verifier, "http://127.0.0.1:50124/"); },
            400, "redirect_uri_mismatch"},
        {"unknown code", [&](auto&, auto& pkce) { return exchangeCode(port(), "4/made-up", pkce.verifier); }, 400, "invalid_grant"},
        {"unknown client", [&](auto& code, auto& pkce) {
             return postForm(port(), tokenPath, {{"client_id", "other"}, {"code", code}, {"code_verifier", pkce.verifier},
                                                    {"redirect_uri", loopbackRedirect}, {"grant_type", "authorization_code"}});
         }, 401, "invalid_client"},
        {"a secret the client does not have", [&](auto& code, auto& pkce) {
             return postForm(port(), tokenPath, {{"client_id", clientId}, {"client_secret", "guess"}, {"code", code},
                                                    {"code_verifier", pkce.verifier}, {"redirect_uri", loopbackRedirect},
                                                    {"grant_type", "authorization_code"}});
         }, 401, "invalid_client"},
        {"no grant type", [&](auto& code, auto& pkce) {
             return postForm(port(), tokenPath, {{"client_id", clientId}, {"code", code}, {"code_verifier", pkce.verifier}});
         }, 400, "invalid_request"},
        {"another grant type", [&](auto&, auto&) {
             return postForm(port(), tokenPath, {{"client_id", clientId}, {"grant_type", "password"}});
         }, 400, "unsupported_grant_type"},
        {"expired code", [&](auto& code, auto& pkce) {
             time().advance(std::chrono::minutes(11));
             return exchangeCode(port(), code, pkce.verifier);
         }, 400, "invalid_grant"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Pkce pkce;
        const std::string code = authorizationCode(port(), pkce, "crew@example.com");
        ASSERT_FALSE(code.empty());
        expectOAuthError(c.exchange(code, pkce), c.status, c.error);
    }
}

TEST_F(GoogleOAuthStandinTest, AReusedCodeFailsAndRevokesWhatItGave)
{
    const Pkce pkce;
    const std::string code = authorizationCode(port(), pkce, "crew@example.com");
    const StandinReply first = exchangeCode(port(), code, pkce.verifier);
    ASSERT_EQ(first.status, 200) << first.text;
    const std::string accessToken = first.body.at("access_token");
    const std::string refreshToken = first.body.at("refresh_token");
    const std::string about = "/www.googleapis.com/drive/v3/about?fields=user";
    EXPECT_EQ(standinRequest(port(), "GET", about, {}, {}, bearer(accessToken)).status, 200);

    expectOAuthError(exchangeCode(port(), code, pkce.verifier), 400, "invalid_grant");
    EXPECT_EQ(standinRequest(port(), "GET", about, {}, {}, bearer(accessToken)).status, 401);
    expectOAuthError(postForm(port(), tokenPath,
                              {{"client_id", cloud::StandinSettings().oauthClientId.toStdString()},
                               {"grant_type", "refresh_token"},
                               {"refresh_token", refreshToken}}),
                     400, "invalid_grant");
}

TEST_F(GoogleOAuthStandinTest, AccessTokensExpireAndTheRefreshGrantRenewsThem)
{
    const GoogleTokens tokens = googleTokens(port(), "crew@example.com");
    const std::string about = "/www.googleapis.com/drive/v3/about?fields=user(emailAddress)";
    const std::string clientId = cloud::StandinSettings().oauthClientId.toStdString();
    time().advance(std::chrono::seconds(3598));
    EXPECT_EQ(standinRequest(port(), "GET", about, {}, {}, bearer(tokens.accessToken)).status, 200);
    time().advance(std::chrono::seconds(1));
    const StandinReply expired = standinRequest(port(), "GET", about, {}, {}, bearer(tokens.accessToken));
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.body["error"]["status"], "UNAUTHENTICATED");

    const StandinReply refreshed = postForm(
        port(), tokenPath,
        {{"client_id", clientId}, {"grant_type", "refresh_token"}, {"refresh_token", tokens.refreshToken}});
    ASSERT_EQ(refreshed.status, 200) << refreshed.text;
    EXPECT_FALSE(refreshed.body.contains("refresh_token"));
    EXPECT_EQ(refreshed.body.at("expires_in"), 3599);
    const std::string renewed = refreshed.body.at("access_token");
    EXPECT_NE(renewed, tokens.accessToken);
    EXPECT_EQ(standinRequest(port(), "GET", about, {}, {}, bearer(renewed)).body["user"]["emailAddress"],
              "crew@example.com");

    // The JSON form of the grant works too; a made-up refresh token does not.
    EXPECT_EQ(
        postJson(port(), tokenPath,
                 Json{{"client_id", clientId}, {"grant_type", "refresh_token"}, {"refresh_token", tokens.refreshToken}})
            .status,
        200);
    expectOAuthError(postForm(port(), tokenPath,
                              {{"client_id", clientId}, {"grant_type", "refresh_token"}, {"refresh_token", "1//nope"}}),
                     400, "invalid_grant");

    // Revoking the refresh token ends its access tokens as well.
    EXPECT_EQ(postForm(port(), "/oauth2.googleapis.com/revoke", {{"token", tokens.refreshToken}}).status, 200);
    EXPECT_EQ(standinRequest(port(), "GET", about, {}, {}, bearer(renewed)).status, 401);
}

TEST_F(GoogleOAuthStandinTest, TokenInfoNamesTheAccountOfALiveAccessTokenOnly)
{
    const GoogleTokens tokens = googleTokens(port(), "crew@example.com");
    const std::string info = "/oauth2.googleapis.com/tokeninfo";
    const StandinReply answered = postForm(port(), info, {{"access_token", tokens.accessToken}});
    ASSERT_EQ(answered.status, 200) << answered.text;
    EXPECT_EQ(answered.body.at("email"), "crew@example.com");
    EXPECT_EQ(answered.body.at("aud"), cloud::StandinSettings().oauthClientId.toStdString());
    EXPECT_EQ(standinRequest(port(), "GET", info + "?access_token=" + tokens.accessToken, {}, {}, {}).body.at("email"),
              "crew@example.com");

    expectOAuthError(postForm(port(), info, {{"access_token", "ya29.nope"}}), 400, "invalid_token");
    expectOAuthError(postForm(port(), info, {}), 400, "invalid_token");
    time().advance(std::chrono::seconds(3599));
    expectOAuthError(postForm(port(), info, {{"access_token", tokens.accessToken}}), 400, "invalid_token");
}

TEST_F(GoogleOAuthStandinTest, AClientWithASecretMustSendIt)
{
    cloud::StandinSettings settings;
    settings.oauthClientSecret = QStringLiteral("s3cret-value");
    settings.accessTokenLifetime = std::chrono::seconds(60);
    server = std::make_unique<CloudServer>(QStringLiteral("pelorin-local"), QByteArray(), settings);
    const std::string clientId = settings.oauthClientId.toStdString();

    for (const std::string secret : {"", "s3cret-valuf", "s3cret-value-longer"}) {
        const Pkce pkce;
        FormFields fields{{"client_id", clientId},
                          {"code", authorizationCode(port(), pkce, "crew@example.com")},
                          {"code_verifier", pkce.verifier},
                          {"redirect_uri", loopbackRedirect},
                          {"grant_type", "authorization_code"}};
        if (!secret.empty())
            fields.emplace_back("client_secret", secret);
        expectOAuthError(postForm(port(), tokenPath, fields), 401, "invalid_client");
    }
    const Pkce pkce;
    const std::string code = authorizationCode(port(), pkce, "crew@example.com");
    const StandinReply viaBody = postForm(port(), tokenPath,
                                          {{"client_id", clientId},
                                           {"client_secret", "s3cret-value"},
                                           {"code", code},
                                           {"code_verifier", pkce.verifier},
                                           {"redirect_uri", loopbackRedirect},
                                           {"grant_type", "authorization_code"}});
    ASSERT_EQ(viaBody.status, 200) << viaBody.text;
    EXPECT_EQ(viaBody.body.at("expires_in"), 60);

    // HTTP Basic client authentication, as RFC 6749 prefers it.
    const std::string basic
        = QByteArray(QByteArray::fromStdString(clientId) + ":s3cret-value").toBase64().toStdString();
    const StandinReply viaHeader = postForm(
        port(), tokenPath,
        {{"grant_type", "refresh_token"}, {"refresh_token", viaBody.body.at("refresh_token").get<std::string>()}},
        {{"Authorization", "Basic " + basic}});
    EXPECT_EQ(viaHeader.status, 200) << viaHeader.text;
}

} // namespace pelorin::test
