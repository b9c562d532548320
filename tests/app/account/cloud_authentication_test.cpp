/*
 * Follows a signed-in session through reloading, token renewal, changed claims, signing out and a
 * disabled account. The tests check that CloudAuthentication, CurrentUser and the token store
 * agree after a change and that the signals fire once for it. An ID token is reused until shortly
 * before it expires, so a test moves the fixture's clock or forces a refresh to reach the server,
 * and renewals are counted in the server's request log.
 */
#include "app/account/browser_sign_in.h"
#include "app/account/cloud_authentication.h"
#include "app/account/google_token_refresher.h"
#include "app/account/web_auth_token_store.h"
#include "app/account/current_user.h"
#include "app/core/errors.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

class CloudAuthenticationTest : public test::CloudFixture {
protected:
    int secureTokenCalls() const
    {
        return int(server().requestLog().filter(QStringLiteral("POST /securetoken.googleapis.com/v1/token")).size());
    }
};

} // namespace

TEST_F(CloudAuthenticationTest, SignInAndOutDriveTheCurrentUserAndTheEvents)
{
    auto& auth = CloudAuthentication::instance();
    int stateEvents = 0;
    int userEvents = 0;
    // The context of both connections. It is declared after the counters and so destroyed before
    // them, which drops the connections while the counters the lambdas refer to still exist.
    QObject listener;
    QObject::connect(&auth, &CloudAuthentication::authStateChanged, &listener, [&] { ++stateEvents; });
    QObject::connect(&auth, &CloudAuthentication::userChanged, &listener, [&] { ++userEvents; });

    // The address goes in with capitals and is expected back in lower case.
    const UserCredential credential = signIn(QStringLiteral("Ann@Example.com"));
    ASSERT_TRUE(auth.currentUser().has_value());
    const CloudUser& user = *auth.currentUser();
    EXPECT_EQ(*credential.user, user);
    EXPECT_FALSE(user.uid.isEmpty());
    EXPECT_EQ(user.email, QStringLiteral("ann@example.com"));
    ASSERT_EQ(user.providers.size(), 1u);
    EXPECT_EQ(user.providers[0].providerId, QStringLiteral("google.com"));
    EXPECT_TRUE(credential.isNewUser);
    EXPECT_EQ(CurrentUser::instance().uid(), user.uid);
    EXPECT_EQ(CurrentUser::instance().email(), user.email);
    EXPECT_EQ(stateEvents, 1);
    EXPECT_EQ(userEvents, 1);

    // Reading the same record again changes nothing.
    test::taskResult(auth.reload());
    EXPECT_EQ(userEvents, 1);

    auth.signOut();
    EXPECT_FALSE(auth.currentUser().has_value());
    EXPECT_FALSE(CurrentUser::instance().isSignedIn());
    EXPECT_FALSE(WebAuthTokenStore::instance().hasToken());
    EXPECT_FALSE(GoogleTokenRefresher::instance().canRefresh());
    // Without a user this gives an empty result rather than an error, whereas reload further down
    // does fail.
    EXPECT_FALSE(test::taskResult(auth.idToken(false)).has_value());
    EXPECT_EQ(stateEvents, 2);
    EXPECT_EQ(userEvents, 2);

    // Run through a probe, so that the expected failure can be read as text.
    auto probe = test::startTask(auth.reload());
    ASSERT_TRUE(test::waitUntil([&] { return probe->done; }));
    EXPECT_EQ(test::errorTextOf(probe->error), QStringLiteral("Bad state: Sign in first."));
}

TEST_F(CloudAuthenticationTest, ASignOutElsewhereEndsTheSession)
{
    signIn(QStringLiteral("ann@example.com"));
    // Signs out through CurrentUser instead of CloudAuthentication. The session has to follow in
    // this direction too, or idToken could go on handing out tokens after the user is gone.
    CurrentUser::instance().setSignedOut();
    EXPECT_FALSE(CloudAuthentication::instance().currentUser().has_value());
    EXPECT_FALSE(test::taskResult(CloudAuthentication::instance().idToken(false)).has_value());
}

TEST_F(CloudAuthenticationTest, CustomClaimsArriveWithAForcedRefresh)
{
    auto& auth = CloudAuthentication::instance();
    const QString uid = signIn(QStringLiteral("ann@example.com")).user->uid;
    EXPECT_FALSE(test::taskResult(auth.idTokenResult()).hasTrueClaim(QStringLiteral("pelorinAdmin")));

    ASSERT_TRUE(server().service().standins().identityUsers().setClaims(uid, cloud::Json{{"pelorinAdmin", true}}));
    // The claims are part of the token already issued, so the change on the server stays unseen
    // until a new token is fetched.
    EXPECT_FALSE(test::taskResult(auth.idTokenResult()).hasTrueClaim(QStringLiteral("pelorinAdmin")));
    const IdTokenResult forced = test::taskResult(auth.idTokenResult(true));
    EXPECT_TRUE(forced.hasTrueClaim(QStringLiteral("pelorinAdmin")));
    EXPECT_EQ(forced.claims.value(QStringLiteral("user_id")).toString(), uid);
    // The expiry can be compared to the second because the time comes from the test clock.
    EXPECT_EQ(forced.expiresAt, Clock::instance().nowUtc().addSecs(3600));
    // The server logs a request after answering it.
    EXPECT_TRUE(test::waitUntil([&] { return secureTokenCalls() == 1; }));

    // Only the JSON value true makes an administrator.
    ASSERT_TRUE(server().service().standins().identityUsers().setClaims(uid, cloud::Json{{"pelorinAdmin", "true"}}));
    EXPECT_FALSE(test::taskResult(auth.idTokenResult(true)).hasTrueClaim(QStringLiteral("pelorinAdmin")));
}

TEST_F(CloudAuthenticationTest, AnIdTokenIsRenewedShortlyBeforeItExpiresAndOnlyOnce)
{
    auto& auth = CloudAuthentication::instance();
    signIn(QStringLiteral("ann@example.com"));
    const QString first = *test::taskResult(auth.idToken(false));
    // A token lasts 60 minutes. At 54 it is still reused and at 56 it is renewed, so the test
    // places the limit between the two without fixing the exact margin.
    time().advance(std::chrono::minutes(54));
    EXPECT_EQ(*test::taskResult(auth.idToken(false)), first);
    time().advance(std::chrono::minutes(2));

    // Two callers at once share one renewal.
    auto a = test::startTask(auth.idToken(false));
    // Started before the first call is waited for, so that both ask for a token while the old one
    // is due for renewal.
    auto b = test::startTask(auth.idToken(false));
    ASSERT_TRUE(test::waitUntil([&] { return a->done && b->done; }));
    ASSERT_FALSE(a->error);
    ASSERT_FALSE(b->error);
    // The first star opens the task's result, the second the optional token inside it.
    EXPECT_NE(**a->value, first);
    EXPECT_EQ(**a->value, **b->value);
    // The server logs a request after answering it.
    test::waitUntil([&] { return secureTokenCalls() > 0; });
    EXPECT_EQ(secureTokenCalls(), 1);
}

TEST_F(CloudAuthenticationTest, ADisabledUserIsSignedOutWhenTheTokenIsRenewed)
{
    auto& auth = CloudAuthentication::instance();
    const QString uid = signIn(QStringLiteral("ann@example.com")).user->uid;
    // This changes only the server's record. The client learns of it at the next renewal, which
    // the forced refresh brings about at once.
    ASSERT_TRUE(server().service().standins().identityUsers().setDisabled(uid, true));
    auto probe = test::startTask(auth.idTokenResult(true));
    ASSERT_TRUE(test::waitUntil([&] { return probe->done; }));
    EXPECT_EQ(test::errorTextOf(probe->error), QStringLiteral("USER_DISABLED"));
    // The failed renewal has to end the session in both places, not just fail this one call.
    EXPECT_FALSE(auth.currentUser().has_value());
    EXPECT_FALSE(CurrentUser::instance().isSignedIn());

    // A disabled user cannot sign in again either; the service's message stands as it is.
    writeStandInOAuthConfiguration();
    // The sign-in below goes through the browser, so it needs the configuration file and a browser
    // in its initial state.
    browser().reset();
    auto again = test::startTask(BrowserSignIn::signInWindows());
    ASSERT_TRUE(test::waitUntil([&] { return again->done; }));
    EXPECT_EQ(test::errorTextOf(again->error), QStringLiteral("USER_DISABLED"));
    // A Greek welcome screen says what the code means.
    EXPECT_EQ(test::errorTextOf(again->error, QStringLiteral("el")),
              QString::fromUtf8("Ο λογαριασμός έχει απενεργοποιηθεί."));
    // The refused sign-in must not leave a Google token in the store.
    EXPECT_FALSE(WebAuthTokenStore::instance().hasToken());
}
