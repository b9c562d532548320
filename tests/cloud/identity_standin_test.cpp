#include "app/core/errors.h"
#include "cloud/cloud_store.h"
#include "cloud/standins/identity_users.h"
#include "tests/cloud/cloud_test_client.h"
#include "tests/cloud/standin_test_client.h"
#include "tests/support/cloud_server.h"
#include "tests/support/test_environment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pelorin::test {

using cloud::Json;

class IdentityStandinTest : public TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        cloud::StandinSettings settings;
        settings.adminEmails = {QStringLiteral("admiral@example.com")};
        settings.moderatorEmails = {QStringLiteral("moderator@example.com"), QStringLiteral("admiral@example.com")};
        server = std::make_unique<CloudServer>(QStringLiteral("pelorin-local"), QByteArray(), settings);
    }
    void TearDown() override
    {
        server.reset();
        TestEnvironment::TearDown();
    }
    int port() const { return server->port(); }
    std::string secureTokenPath() const
    {
        return "/securetoken.googleapis.com/v1/token?key=" + cloud::StandinSettings().apiKey.toStdString();
    }
    std::optional<cloud::VerifiedCaller> verified(const StandinReply& reply, const char* member = "idToken") const
    {
        return server->service().tokenVerifier().verify(reply.body.value(member, ""));
    }

    std::unique_ptr<CloudServer> server;
};

TEST_F(IdentityStandinTest, ACompleteSignInReachesACallableFunction)
{
    // The browser part, by form post, then the code exchange with the PKCE verifier.
    const Pkce pkce;
    const StandinReply redirect = postForm(port(), authorizePath, authorizationFields(pkce, "owner@example.com"));
    ASSERT_EQ(redirect.status, 302) << redirect.text;
    const StandinReply tokens = exchangeCode(port(), redirectParameters(redirect.header("Location"))["code"],
                                             pkce.verifier);
    ASSERT_EQ(tokens.status, 200) << tokens.text;

    // The identity service signs the Google account in and makes its user.
    const StandinReply signIn = signInWithIdp(port(), tokens.body.at("access_token"));
    ASSERT_EQ(signIn.status, 200) << signIn.text;
    EXPECT_EQ(signIn.body.at("kind"), "identitytoolkit#VerifyAssertionResponse");
    EXPECT_EQ(signIn.body.at("providerId"), "google.com");
    EXPECT_EQ(signIn.body.at("email"), "owner@example.com");
    EXPECT_EQ(signIn.body.at("emailVerified"), true);
    EXPECT_EQ(signIn.body.at("expiresIn"), "3600");
    EXPECT_EQ(signIn.body.at("isNewUser"), true);
    EXPECT_EQ(signIn.body.at("oauthAccessToken"), tokens.body.at("access_token"));
    EXPECT_FALSE(signIn.body.contains("photoUrl"));
    const std::string uid = signIn.body.at("localId");
    EXPECT_EQ(uid.size(), 28u);
    const auto caller = verified(signIn);
    ASSERT_TRUE(caller);
    EXPECT_EQ(caller->uid.toStdString(), uid);
    EXPECT_EQ(caller->email, QStringLiteral("owner@example.com"));
    EXPECT_TRUE(caller->emailVerified);

    // The ID token opens the account's own functions.
    const CloudReply access = callCloudFunction(
        port(), (QLatin1Char('/') + server->functionsHost()).toStdString() + "/getAccountAccess", nullptr,
        QString::fromStdString(signIn.body.at("idToken").get<std::string>()));
    ASSERT_EQ(access.status, 200) << access.text;
    EXPECT_EQ(access.body.at("result"),
              (Json{{"uid", uid}, {"suspended", false}, {"isAdmin", false}, {"updatedAt", nullptr}}));

    // Signing in again finds the same user.
    const StandinReply again = signInWithIdp(port(), googleTokens(port(), "OWNER@example.com").accessToken);
    EXPECT_EQ(again.body.at("localId"), uid);
    EXPECT_FALSE(again.body.contains("isNewUser"));
}

TEST_F(IdentityStandinTest, CustomClaimsTravelInEveryIdToken)
{
    const StandinReply admiral = signInWithIdp(port(), googleTokens(port(), "Admiral@Example.com").accessToken);
    ASSERT_EQ(admiral.status, 200) << admiral.text;
    ASSERT_TRUE(verified(admiral));
    EXPECT_TRUE(verified(admiral)->hasTrueClaim("pelorinAdmin"));
    EXPECT_TRUE(verified(admiral)->hasTrueClaim("marineCommunityModerator"));
    const StandinReply moderator = signInWithIdp(port(), googleTokens(port(), "moderator@example.com").accessToken);
    EXPECT_EQ(verified(moderator)->claims, (Json{{"marineCommunityModerator", true}}));

    const StandinReply crew = signInWithIdp(port(), googleTokens(port(), "crew@example.com").accessToken);
    const QString crewUid = QString::fromStdString(crew.body.at("localId"));
    EXPECT_EQ(verified(crew)->claims, Json::object());

    // Claims set later reach the next refreshed token, as with the vendor.
    ASSERT_TRUE(server->service().standins().identityUsers().setClaims(crewUid,
                                                                       Json{{"pelorinAdmin", true}, {"tier", "gold"}}));
    const StandinReply refreshed = postForm(
        port(), secureTokenPath(), {{"grant_type", "refresh_token"}, {"refresh_token", crew.body.at("refreshToken")}});
    ASSERT_EQ(refreshed.status, 200) << refreshed.text;
    EXPECT_EQ(refreshed.body.at("user_id"), crewUid.toStdString());
    EXPECT_EQ(refreshed.body.at("refresh_token"), crew.body.at("refreshToken"));
    EXPECT_EQ(refreshed.body.at("expires_in"), "3600");
    EXPECT_EQ(refreshed.body.at("token_type"), "Bearer");
    EXPECT_EQ(refreshed.body.at("access_token"), refreshed.body.at("id_token"));
    EXPECT_EQ(verified(refreshed, "id_token")->claims, (Json{{"pelorinAdmin", true}, {"tier", "gold"}}));
    EXPECT_THROW(server->service().standins().identityUsers().setClaims(crewUid, Json{{"sub", "other"}}),
                 ArgumentError);

    const StandinReply lookup = postJson(port(), identityPath("lookup"),
                                         Json{{"idToken", refreshed.body.at("id_token")}});
    ASSERT_EQ(lookup.status, 200) << lookup.text;
    const Json& user = lookup.body.at("users").at(0);
    EXPECT_EQ(user.at("localId"), crewUid.toStdString());
    EXPECT_EQ(user.at("email"), "crew@example.com");
    EXPECT_EQ(user.at("providerUserInfo").at(0).at("providerId"), "google.com");
    EXPECT_EQ(Json::parse(user.at("customAttributes").get<std::string>()),
              (Json{{"pelorinAdmin", true}, {"tier", "gold"}}));
}

TEST_F(IdentityStandinTest, AUserSetsAndRemovesTheProfilePhoto)
{
    const StandinReply signIn = signInWithIdp(port(), googleTokens(port(), "crew@example.com").accessToken);
    const std::string idToken = signIn.body.at("idToken");
    const auto lookedUp = [&] {
        return postJson(port(), identityPath("lookup"), Json{{"idToken", idToken}}).body.at("users").at(0);
    };

    const StandinReply set = postJson(port(), identityPath("update"),
                                      Json{{"idToken", idToken}, {"photoUrl", "https://photos.example.com/a.jpg"}});
    ASSERT_EQ(set.status, 200) << set.text;
    EXPECT_EQ(set.body.at("photoUrl"), "https://photos.example.com/a.jpg");
    EXPECT_EQ(lookedUp().at("photoUrl"), "https://photos.example.com/a.jpg");

    for (const Json& photo : {Json("javascript:alert(1)"), Json("file:///etc/passwd"), Json("https://"), Json(7)}) {
        SCOPED_TRACE(photo.dump());
        const StandinReply refused = postJson(port(), identityPath("update"),
                                              Json{{"idToken", idToken}, {"photoUrl", photo}});
        EXPECT_EQ(refused.status, 400);
        EXPECT_EQ(refused.body["error"]["message"], "INVALID_PHOTO_URL");
    }
    EXPECT_EQ(
        postJson(port(), identityPath("update"), Json{{"idToken", "forged"}, {"photoUrl", "https://x.example/b.jpg"}})
            .body["error"]["message"],
        "INVALID_ID_TOKEN");
    EXPECT_EQ(lookedUp().at("photoUrl"), "https://photos.example.com/a.jpg");

    ASSERT_EQ(postJson(port(), identityPath("update"),
                       Json{{"idToken", idToken}, {"deleteAttribute", Json::array({"PHOTO_URL"})}})
                  .status,
              200);
    EXPECT_FALSE(lookedUp().contains("photoUrl"));
}

TEST_F(IdentityStandinTest, RefusalsUseTheServicesOwnWords)
{
    const GoogleTokens tokens = googleTokens(port(), "crew@example.com");
    const std::string withoutKey = "/identitytoolkit.googleapis.com/v1/accounts:signInWithIdp";
    const Json validBody{{"postBody", "access_token=" + tokens.accessToken + "&providerId=google.com"},
                         {"requestUri", "http://localhost"},
                         {"returnSecureToken", true}};
    struct Case {
        const char* label;
        std::string path;
        Json body;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"no API key", withoutKey, validBody, 403, ""},
        {"wrong API key", withoutKey + "?key=other", validBody, 400, "API key not valid. Please pass a valid API key."},
        {"unknown access token", identityPath("signInWithIdp"),
         Json{{"postBody", "access_token=ya29.forged&providerId=google.com"}, {"requestUri", "http://localhost"}}, 400,
         "INVALID_IDP_RESPONSE : The supplied auth credential is malformed or has expired."},
        {"other provider", identityPath("signInWithIdp"),
         Json{{"postBody", "access_token=" + tokens.accessToken + "&providerId=facebook.com"},
              {"requestUri", "http://localhost"}},
         400, "INVALID_PROVIDER_ID : Provider Id is not supported."},
        {"no request URI", identityPath("signInWithIdp"), Json{{"postBody", validBody["postBody"]}}, 400,
         "MISSING_REQUEST_URI"},
        {"lookup with a made-up token", identityPath("lookup"), Json{{"idToken", "a.b.c"}}, 400, "INVALID_ID_TOKEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const StandinReply reply = postJson(port(), c.path, c.body);
        EXPECT_EQ(reply.status, c.status) << reply.text;
        if (!c.message.empty()) {
            EXPECT_EQ(reply.body["error"].value("message", ""), c.message) << reply.text;
        }
        EXPECT_FALSE(reply.body.contains("idToken"));
    }

    const IdentitySession session = identitySession(port(), "crew@example.com");
    const struct {
        FormFields fields;
        const char* message;
    } refreshCases[] = {
        {{{"refresh_token", session.refreshToken}}, "MISSING_GRANT_TYPE"},
        {{{"grant_type", "password"}, {"refresh_token", session.refreshToken}}, "INVALID_GRANT_TYPE"},
        {{{"grant_type", "refresh_token"}}, "MISSING_REFRESH_TOKEN"},
        {{{"grant_type", "refresh_token"}, {"refresh_token", "AMf-made-up"}}, "INVALID_REFRESH_TOKEN"},
    };
    for (const auto& c : refreshCases) {
        SCOPED_TRACE(c.message);
        const StandinReply reply = postForm(port(), secureTokenPath(), c.fields);
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.body["error"].value("message", ""), c.message);
    }

    // A disabled user can neither sign in nor refresh.
    ASSERT_TRUE(server->service().standins().identityUsers().setDisabled(QString::fromStdString(session.uid), true));
    EXPECT_EQ(
        signInWithIdp(port(), googleTokens(port(), "crew@example.com").accessToken).body["error"].value("message", ""),
        "USER_DISABLED");
    EXPECT_EQ(
        postForm(port(), secureTokenPath(), {{"grant_type", "refresh_token"}, {"refresh_token", session.refreshToken}})
            .body["error"]
            .value("message", ""),
        "USER_DISABLED");
}

TEST_F(IdentityStandinTest, WithoutTheEmailScopeTheUserHasNoEmail)
{
    const std::string scope = std::string("openid ") + driveFileScope;
    const StandinReply signIn = signInWithIdp(port(), googleTokens(port(), "quiet@example.com", scope).accessToken);
    ASSERT_EQ(signIn.status, 200) << signIn.text;
    EXPECT_FALSE(signIn.body.contains("email"));
    ASSERT_TRUE(verified(signIn));
    EXPECT_TRUE(verified(signIn)->email.isEmpty());

    // An account that once gave its e-mail keeps it.
    ASSERT_EQ(signInWithIdp(port(), googleTokens(port(), "quiet@example.com").accessToken).body.value("email", ""),
              "quiet@example.com");
    const StandinReply later = signInWithIdp(port(), googleTokens(port(), "quiet@example.com", scope).accessToken);
    EXPECT_EQ(later.body.value("email", ""), "quiet@example.com");
    EXPECT_EQ(verified(later)->email, QStringLiteral("quiet@example.com"));
}

TEST_F(IdentityStandinTest, IdTokensExpireAndTheSecureTokenServiceRenewsThem)
{
    const IdentitySession session = identitySession(port(), "crew@example.com");
    const std::string function = (QLatin1Char('/') + server->functionsHost()).toStdString() + "/getAccountAccess";
    time().advance(std::chrono::seconds(3600));
    EXPECT_EQ(callCloudFunction(port(), function, nullptr, QString::fromStdString(session.idToken)).status, 401);

    const StandinReply refreshed = postJson(
        port(), secureTokenPath(), Json{{"grant_type", "refresh_token"}, {"refresh_token", session.refreshToken}});
    ASSERT_EQ(refreshed.status, 200) << refreshed.text;
    EXPECT_EQ(callCloudFunction(port(), function, nullptr,
                                QString::fromStdString(refreshed.body.at("id_token").get<std::string>()))
                  .status,
              200);
}

TEST_F(IdentityStandinTest, TheRequestLogHoldsNoCodesOrTokens)
{
    const Pkce pkce;
    const std::string code = authorizationCode(port(), pkce, "crew@example.com");
    const StandinReply tokens = exchangeCode(port(), code, pkce.verifier);
    const StandinReply signIn = signInWithIdp(port(), tokens.body.value("access_token", ""));
    ASSERT_EQ(signIn.status, 200) << signIn.text;
    postForm(port(), secureTokenPath(),
             {{"grant_type", "refresh_token"}, {"refresh_token", signIn.body.at("refreshToken")}});
    exchangeCode(port(), code, pkce.verifier);

    ASSERT_TRUE(waitUntil([&] { return server->requestLog().size() >= 5; }));
    const QStringList log = server->requestLog();
    for (const std::string& secret :
         {code, pkce.verifier, pkce.challenge, tokens.body.value("access_token", ""),
          tokens.body.value("refresh_token", ""), signIn.body.value("idToken", ""),
          signIn.body.value("refreshToken", ""), cloud::StandinSettings().apiKey.toStdString()}) {
        ASSERT_FALSE(secret.empty());
        for (const QString& line : log)
            EXPECT_FALSE(line.contains(QString::fromStdString(secret))) << line.toStdString();
    }
}

} // namespace pelorin::test

namespace pelorin::test {

TEST(IdentityUsersStore, AStoreFromBeforeThePhotoKeepsItsUsersAndTakesPhotos)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cloud.db"));
    {
        // The table as stores kept it before users had a photo, in a file without a layout version.
        Database old = Database::open(path);
        old.executeScript(QStringLiteral(
            "CREATE TABLE identity_users (uid TEXT PRIMARY KEY, email TEXT, email_verified INTEGER NOT NULL DEFAULT 0,"
            " google_sub TEXT NOT NULL UNIQUE, claims TEXT NOT NULL DEFAULT '{}', disabled INTEGER NOT NULL DEFAULT 0,"
            " created_ms INTEGER NOT NULL, last_sign_in_ms INTEGER, last_refresh_ms INTEGER);"
            "INSERT INTO identity_users (uid, email, email_verified, google_sub, claims, created_ms)"
            " VALUES ('uid-1', 'old@example.com', 1, 'sub-1', '{\"marineCommunityModerator\":true}', 5);"));
    }
    cloud::CloudStore store(path);
    cloud::IdentityUsers users(store);
    const std::optional<cloud::IdentityUser> user = users.find(QStringLiteral("uid-1"));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->email, QStringLiteral("old@example.com"));
    EXPECT_EQ(user->claims, (Json{{"marineCommunityModerator", true}}));
    EXPECT_TRUE(user->photoUrl.isEmpty());
    ASSERT_TRUE(users.setPhotoUrl(QStringLiteral("uid-1"), QStringLiteral("https://photos.example.com/old.jpg")));
    EXPECT_EQ(users.find(QStringLiteral("uid-1"))->photoUrl, QStringLiteral("https://photos.example.com/old.jpg"));
    EXPECT_FALSE(users.setPhotoUrl(QStringLiteral("nobody"), QStringLiteral("https://photos.example.com/x.jpg")));
}

} // namespace pelorin::test
