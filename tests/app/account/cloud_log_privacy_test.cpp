/*
 * Checks that neither the application's captured log lines nor the server's request log gives away
 * sign-in secrets. The test runs failing and successful sign-ins and calls, collects the codes,
 * state and tokens they used, and then searches each line for those values and for telltale words.
 * Failures are provoked on purpose, since error messages are a likely place for a request to be
 * quoted.
 */
#include "app/account/account_access_service.h"
#include "app/account/browser_sign_in.h"
#include "app/account/cloud_authentication.h"
#include "app/account/web_auth_token_store.h"
#include "app/account/drive_api.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/support/debug_capture.h"
#include "tests/support/task_result.h"

#include <QUrlQuery>

using namespace pelorin;

namespace {

class CloudLogPrivacyTest : public test::CloudFixture { };

} // namespace

TEST_F(CloudLogPrivacyTest, NoLineCarriesATokenACodeOrAnAuthorizationHeader)
{
    // Capturing starts before the first sign-in, so the lines of the failed exchange are searched
    // as well.
    test::DebugCapture capture;
    QStringList secrets;

    // A failed sign-in, then a complete one.
    writeStandInOAuthConfiguration();
    server().service().faults().failNext({"oauth2.googleapis.com", "/token", "POST"}, 400);
    auto failed = test::startTask(BrowserSignIn::signInWindows());
    ASSERT_TRUE(test::waitUntil([&] { return failed->done; }));
    ASSERT_TRUE(failed->error);
    // Read now, because signIn resets the test browser and its redirect with it. The code was
    // issued although its exchange failed.
    secrets << QUrlQuery(browser().redirect).queryItemValue(QStringLiteral("code"));

    signIn(QStringLiteral("ann@example.com"));
    secrets << QUrlQuery(browser().redirect).queryItemValue(QStringLiteral("code"))
            << QUrlQuery(browser().redirect).queryItemValue(QStringLiteral("state"))
            << *WebAuthTokenStore::instance().accessToken()
            << *test::taskResult(CloudAuthentication::instance().idToken(false));

    // Failed calls: a drive error, a refused callable, a refused refresh.
    server().service().faults().failNext({"www.googleapis.com", "/drive/v3/about", "GET"}, 500);
    DriveApi drive(*GoogleAuthClient::forSession());
    auto driveCall = test::startTask(drive.userEmail());
    auto callable = test::startTask(AccountAccessService::instance().listAccounts());
    ASSERT_TRUE(test::waitUntil([&] { return driveCall->done && callable->done; }));
    ASSERT_TRUE(driveCall->error);
    ASSERT_TRUE(callable->error);
    // With the access tokens expired, the next drive call needs a refresh, and that refresh is
    // answered with 401.
    server().service().standins().expireAccessTokens();
    server().service().faults().failNext({"oauth2.googleapis.com", "/token", "POST"}, 401);
    auto refused = test::startTask(drive.userEmail());
    ASSERT_TRUE(test::waitUntil([&] { return refused->done; }));
    ASSERT_TRUE(refused->error);

    ASSERT_FALSE(capture.lines().isEmpty());
    // An empty secret would be found in every line and a very short one by chance, so the search
    // needs values of real length.
    for (const QString& secret : secrets)
        ASSERT_GE(secret.size(), 20) << "every secret was seen";
    QStringList lines = capture.lines();
    lines << server().requestLog();
    for (const QString& line : lines) {
        for (const QString& secret : secrets)
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
        // The words cover credentials that were not collected above, such as the refresh token,
        // whatever their value.
        for (const char* word : {"Authorization", "Bearer", "access_token", "refresh_token", "id_token", "code="})
            EXPECT_FALSE(line.contains(QLatin1String(word), Qt::CaseInsensitive)) << line.toStdString();
    }
}
