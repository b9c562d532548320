#include "app/core/errors.h"
#include "tests/cloud/cloud_test_client.h"
#include "tests/cloud/standin_test_client.h"
#include "tests/support/cloud_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace pelorin::test {

using cloud::Json;

namespace {
// The vendor's host is the first path segment, since requests for all hosts go to the one local
// port.
const std::string driveFiles = "/www.googleapis.com/drive/v3/files";
}

class FaultHooksTest : public TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        server = std::make_unique<CloudServer>();
        drive = googleTokens(server->port(), "owner@example.com");
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // usable token.
        ASSERT_FALSE(drive.accessToken.empty());
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the server goes before the environment it was
        // started in.
        server.reset();
        TestEnvironment::TearDown();
    }
    cloud::FaultHooks& faults() { return server->service().faults(); }
    StandinReply listFiles(const std::string& token)
    {
        return standinRequest(server->port(), "GET", driveFiles, {}, {}, bearer(token));
    }

    std::unique_ptr<CloudServer> server;
    GoogleTokens drive;
};

TEST_F(FaultHooksTest, AFailureAnswersTheNextMatchingCallsOnly)
{
    // The capitals check that hosts match whatever their case. With a count of 2, the first two
    // listings get 503 and the third gets 200.
    faults().failNext({"WWW.googleapis.com", "/drive/v3/files", "GET"}, 503, 2);
    // Without a method the fault fits the function call as it is, and without a count it serves
    // one call: 500, then 200.
    faults().failNext({server->functionsHost().toStdString(), "/getAccountAccess"}, 500);

    // Another method or path is not matched.
    EXPECT_EQ(standinRequest(server->port(), "GET", "/www.googleapis.com/drive/v3/about?fields=user", {}, {},
                             bearer(drive.accessToken))
                  .status,
              200);
    for (int i = 0; i < 2; ++i) {
        const StandinReply failed = listFiles(drive.accessToken);
        EXPECT_EQ(failed.status, 503);
        // failNext is given only a status; the error body in the vendor's form is made from it,
        // with 503 named UNAVAILABLE.
        EXPECT_EQ(failed.body,
                  (Json{{"error", {{"code", 503}, {"message", "Injected failure."}, {"status", "UNAVAILABLE"}}}}));
    }
    EXPECT_EQ(listFiles(drive.accessToken).status, 200);

    const std::string function = (QLatin1Char('/') + server->functionsHost()).toStdString() + "/getAccountAccess";
    const QString idToken = server->issueIdToken(QStringLiteral("uid-1"));
    EXPECT_EQ(callCloudFunction(server->port(), function, nullptr, idToken).status, 500);
    EXPECT_EQ(callCloudFunction(server->port(), function, nullptr, idToken).status, 200);

    // Aimed at one operation of a function: the others pass untouched.
    faults().failNext({server->functionsHost().toStdString(), "/getAccountAccess", "", R"("op":"second")"}, 500);
    // The fourth member is text looked for in the request. The call with "first" lacks it and
    // leaves the fault armed, the next one takes it, and the last finds it spent.
    EXPECT_EQ(callCloudFunction(server->port(), function, Json{{"op", "first"}}, idToken).status, 200);
    EXPECT_EQ(callCloudFunction(server->port(), function, Json{{"op", "second"}}, idToken).status, 500);
    EXPECT_EQ(callCloudFunction(server->port(), function, Json{{"op", "second"}}, idToken).status, 200);

    // Here the test supplies the body as well as the status, and the reply is still marked as
    // JSON.
    faults().answerNext({"oauth2.googleapis.com", "/token", "POST"}, 200, R"({"token_type":"Bearer"})");
    const StandinReply answered = postForm(server->port(), tokenPath, {{"grant_type", "refresh_token"}});
    EXPECT_EQ(answered.status, 200);
    EXPECT_EQ(answered.body, (Json{{"token_type", "Bearer"}}));
    EXPECT_EQ(answered.header("Content-Type"), "application/json");

    faults().failNext({"oauth2.googleapis.com", "/token"}, 400);
    faults().clear();
    EXPECT_EQ(postForm(server->port(), tokenPath, {{"grant_type", "refresh_token"}}).status, 400);
    // Bad arming throws at once: a fault needs a host, and failNext takes no success status such
    // as 200, which answerNext accepts.
    EXPECT_THROW(faults().failNext({"", "/"}, 500), ArgumentError);
    EXPECT_THROW(faults().failNext({"www.googleapis.com", "/"}, 200), ArgumentError);
}

TEST_F(FaultHooksTest, ADelayedCallWaitsUntilReleased)
{
    // Five minutes is far beyond the run of the test, so the call can only finish in time by being
    // released.
    faults().delayNext({"www.googleapis.com", "/drive/v3/files"}, std::chrono::minutes(5));
    // Written by the calling thread and read by this one; 0 means no reply has come yet.
    std::atomic<int> status = 0;
    std::thread caller([&] { status = listFiles(drive.accessToken).status; });
    // Makes sure the other thread's call has taken the delay. Without this wait the listing below
    // could be the one held, and would block this thread.
    ASSERT_TRUE(waitUntil([&] { return faults().heldCount() == 1; }));
    EXPECT_EQ(status.load(), 0);
    // Other calls are not held behind it.
    EXPECT_EQ(listFiles(drive.accessToken).status, 200);
    faults().releaseHeld();
    caller.join();
    EXPECT_EQ(status.load(), 200);
    EXPECT_EQ(faults().heldCount(), 0);

    // Stopping the server lets a held call go.
    faults().delayNext({"www.googleapis.com", "/drive/v3/files"}, std::chrono::minutes(5));
    std::thread late([&] { listFiles(drive.accessToken); });
    ASSERT_TRUE(waitUntil([&] { return faults().heldCount() == 1; }));
    server.reset();
    late.join();
}

TEST_F(FaultHooksTest, AVersionChangesBetweenTwoCalls)
{
    const StandinReply created = standinRequest(server->port(), "POST", driveFiles + "?fields=id,version",
                                                Json{{"name", "Pelorin_Backup.json"}}.dump(), "application/json",
                                                bearer(drive.accessToken));
    const std::string id = created.body.at("id");
    const std::string metadata = driveFiles + "/" + id + "?fields=version";
    // The action runs once the matching read has its answer, so the reads give 1, 2 and 2: the
    // first still sees the old version, and the third finds the action spent.
    faults().afterNext({"www.googleapis.com", "/drive/v3/files/" + id, "GET"},
                       [&] { server->service().standins().driveFiles().bumpVersion(QString::fromStdString(id)); });

    EXPECT_EQ(standinRequest(server->port(), "GET", metadata, {}, {}, bearer(drive.accessToken)).body,
              (Json{{"version", "1"}}));
    EXPECT_EQ(standinRequest(server->port(), "GET", metadata, {}, {}, bearer(drive.accessToken)).body,
              (Json{{"version", "2"}}));
    EXPECT_EQ(standinRequest(server->port(), "GET", metadata, {}, {}, bearer(drive.accessToken)).body,
              (Json{{"version", "2"}}));
}

TEST_F(FaultHooksTest, ExpiredTokensAreRenewedThroughTheirRefreshTokens)
{
    const StandinReply signIn = signInWithIdp(server->port(), drive.accessToken);
    ASSERT_EQ(signIn.status, 200) << signIn.text;
    const std::string idToken = signIn.body.at("idToken");
    const std::string uid = signIn.body.at("localId");
    const std::string function = (QLatin1Char('/') + server->functionsHost()).toStdString() + "/getAccountAccess";
    const std::string document
        = "/firestore.googleapis.com/v1/projects/pelorin-local/databases/(default)/documents/maritime_cv_backups/"
        + uid;
    // Issued by the server directly rather than by a sign-in, to show that expiry reaches such
    // tokens too.
    const QString testToken = server->issueIdToken(QStringLiteral("uid-9"));

    // Only tokens already given out are affected; those renewed below work at once.
    server->service().expireAllTokens();

    EXPECT_EQ(listFiles(drive.accessToken).status, 401);
    EXPECT_EQ(callCloudFunction(server->port(), function, nullptr, QString::fromStdString(idToken)).status, 401);
    EXPECT_EQ(callCloudFunction(server->port(), function, nullptr, testToken).status, 401);
    EXPECT_EQ(standinRequest(server->port(), "GET", document, {}, {}, bearer(idToken)).status, 401);

    // Refresh tokens outlive the expiry, so the Drive one still buys a new access token.
    const StandinReply access = postForm(server->port(), tokenPath,
                                         {{"client_id", cloud::StandinSettings().oauthClientId.toStdString()},
                                          {"grant_type", "refresh_token"},
                                          {"refresh_token", drive.refreshToken}});
    ASSERT_EQ(access.status, 200) << access.text;
    EXPECT_EQ(listFiles(access.body.at("access_token")).status, 200);

    // ID tokens are renewed at another endpoint, with the API key in the query. Its reply says
    // id_token where the sign-in said idToken.
    const StandinReply renewed = postForm(
        server->port(), "/securetoken.googleapis.com/v1/token?key=" + cloud::StandinSettings().apiKey.toStdString(),
        {{"grant_type", "refresh_token"}, {"refresh_token", signIn.body.at("refreshToken")}});
    ASSERT_EQ(renewed.status, 200) << renewed.text;
    const std::string freshIdToken = renewed.body.at("id_token");
    EXPECT_EQ(callCloudFunction(server->port(), function, nullptr, QString::fromStdString(freshIdToken)).status, 200);
    // 404 shows that the new token was accepted and the lookup made: no document was ever written
    // for this uid.
    EXPECT_EQ(standinRequest(server->port(), "GET", document, {}, {}, bearer(freshIdToken)).status, 404);
}

} // namespace pelorin::test
