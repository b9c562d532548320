/*
 * Runs the desktop's browser sign-in from start to finish against the fixture's server, with a
 * scripted TestBrowser in place of the person and the browser. A test writes the OAuth
 * configuration, sets the browser's behaviour, starts signInWindows as a task and waits until its
 * probe is done. It then compares the error text, the number of launches, the page shown or the
 * stored session. Time limits are reached by advancing the fixture's clock. The singletons and the
 * browser keep their state between the rows of a table, so a row must first restore what an
 * earlier one changed.
 */
#include "app/account/browser_sign_in.h"
#include "app/account/cloud_authentication.h"
#include "app/account/google_session.h"
#include "app/account/web_auth_token_store.h"
#include "app/core/cloud_endpoints.h"
#include "app/account/current_user.h"
#include "app/core/errors.h"
#include "app/core/preferences.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/support/task_result.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

using namespace pelorin;

namespace {

// The two texts the local listener can show in the browser. They are written out here, so a change
// of wording in the flow makes these tests fail.
const QString kReceived = QStringLiteral("Authorization received. Return to Pelorin.");
const QString kNotCompleted = QStringLiteral("Authorization was not completed.");

class BrowserSignInTest : public test::CloudFixture {
protected:
    // True when nothing listens on the port any more.
    static bool refusesConnections(quint16 port)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        // Only a refused connection counts as proof that the port is closed; a time-out or another
        // socket error returns false. The wait blocks for up to 2000 ms of real time.
        return !socket.waitForConnected(2000) && socket.error() == QAbstractSocket::ConnectionRefusedError;
    }
};

} // namespace

TEST_F(BrowserSignInTest, EveryOutcomeOfTheFlow)
{
    // One way in which the flow can end. finalStatus stays empty where the browser gets no page,
    // either because it never answers or because it never opens.
    struct Row {
        const char* name;
        // The test passes itself in, which lets lambdas without captures reach its server and
        // browser. It needs to set only what differs from a complete sign-in.
        std::function<void(BrowserSignInTest&)> arrange;
        const char* error; // empty: signed in
        // Also true for the row in which opening fails, since the attempt itself counts as a
        // launch.
        bool browserOpened;
        std::optional<int> finalStatus; // what the redirect's page answered
    };
    // A denial and a failed exchange are still answered with 200. The status says that the
    // redirect was recognised as belonging to this flow, not that the sign-in succeeded.
    const Row rows[] = {
        {"complete sign-in", [](BrowserSignInTest&) {}, "", true, 200},
        {"denied", [](BrowserSignInTest& t) { t.browser().behaviour = test::TestBrowser::Behaviour::Deny; },
         "Bad state: Google authorization was canceled or denied.", true, 200},
        {"token endpoint 400",
         [](BrowserSignInTest& t) { t.server().service().faults().failNext({"oauth2.googleapis.com", "/token", "POST"}, 400); },
         "Bad state: Google token exchange failed (400).", true, 200},
        {"time-out", [](BrowserSignInTest& t) { t.browser().behaviour = test::TestBrowser::Behaviour::StaysIdle; },
         "Google sign-in timed out: the browser did not answer within 300 seconds.", true, std::nullopt},
        {"missing configuration", [](BrowserSignInTest&) { QFile::remove(BrowserSignIn::configurationPath()); },
         "Bad state: Windows OAuth configuration is missing.", false, std::nullopt},
        {"browser not opened", [](BrowserSignInTest& t) { t.browser().behaviour = test::TestBrowser::Behaviour::DoesNotOpen; },
         "Bad state: Could not open the browser.", true, std::nullopt},
        {"missing access token",
         [](BrowserSignInTest& t) {
             // The exchange answers 200 here, so the status check passes and the absent
             // access_token has to be noticed in the body.
             t.server().service().faults().answerNext({"oauth2.googleapis.com", "/token", "POST"}, 200,
                                                      R"({"token_type":"Bearer","expires_in":3599})");
         },
         "Bad state: Missing Google access token.", true, 200},
        {"missing e-mail",
         [](BrowserSignInTest& t) {
             // The exchange succeeds in this row too, and the flow ends only at the missing
             // address. No other row uses this account.
             t.browser().withoutEmailScope = true;
             t.browser().email = QStringLiteral("quiet@example.com");
         },
         "Bad state: Google account email missing.", true, 200},
        {"stray requests, then the redirect", [](BrowserSignInTest& t) { t.browser().sendStrayRequestsFirst = true; }, "", true, 200},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An earlier row may have left a session, a changed browser or, after the missing
        // configuration, no file. All of this is put right before arrange runs, as arrange may
        // remove the file again and therefore has to come last.
        CloudAuthentication::instance().signOut();
        browser().reset();
        writeStandInOAuthConfiguration();
        row.arrange(*this);

        // Started without waiting for the result, so that the clock can be moved while the flow is
        // still open.
        auto probe = test::startTask(BrowserSignIn::signInWindows());
        if (browser().behaviour == test::TestBrowser::Behaviour::StaysIdle) {
            // The clock may move only after the launch; before that, the wait for the browser has
            // not begun.
            ASSERT_TRUE(test::waitUntil([&] { return browser().launches == 1; }));
            time().advance(std::chrono::seconds(299));
            // At 299 of 300 seconds the flow must still be waiting. This short wait gives an early
            // end the chance to show itself, and its result is ignored because running out is the
            // expected case. The one second added next reaches the limit.
            test::waitUntil([&] { return probe->done; }, 50);
            EXPECT_FALSE(probe->done);
            time().advance(std::chrono::seconds(1));
        }
        ASSERT_TRUE(test::waitUntil([&] { return probe->done; }));
        // With no error the text is empty, which is what the rows for a complete sign-in expect.
        EXPECT_EQ(test::errorTextOf(probe->error), QString::fromUtf8(row.error));
        EXPECT_EQ(browser().launches, row.browserOpened ? 1 : 0);
        if (row.finalStatus) {
            // The flow can be done before the browser has read its page, so finalPage may be
            // looked at only after this second wait.
            ASSERT_TRUE(test::waitUntil([&] { return browser().finished; }));
            EXPECT_EQ(browser().finalPage.status, *row.finalStatus);
            // The text depends on the code in the redirect, not on the outcome: when the token
            // exchange fails with 400, the browser has already been told kReceived.
            const bool carriesCode = QUrlQuery(browser().redirect).hasQueryItem(QStringLiteral("code"));
            EXPECT_EQ(QString::fromUtf8(browser().finalPage.body), carriesCode ? kReceived : kNotCompleted);
        }
        // The listener is gone on every path once the flow has ended.
        if (row.browserOpened) {
            // The port is known from the redirect address given to the browser, so this can be
            // checked only in rows with a launch.
            EXPECT_TRUE(refusesConnections(browser().redirectPort()));
        }

        // The error text is a C string; an empty one starts with its closing zero, which makes
        // this true.
        const bool signedIn = !*row.error;
        auto& store = WebAuthTokenStore::instance();
        // A flow that fails late, after the code was accepted, must not leave a token behind
        // either.
        EXPECT_EQ(store.hasToken(), signedIn);
        if (signedIn) {
            // The outer optional tells that the task returned a result, the inner one whether that
            // result holds a credential. The test for cancelling depends on the same difference.
            EXPECT_EQ((*probe->value)->user->email, QStringLiteral("ann@example.com"));
            EXPECT_EQ(store.email(), QStringLiteral("ann@example.com"));
            EXPECT_EQ(CurrentUser::instance().uid(), (*probe->value)->user->uid);
            EXPECT_TRUE(GoogleSession::instance().headers().has_value());
        }
    }
}

TEST_F(BrowserSignInTest, CancelWhileTheBrowserIsOutEndsWithoutAnAccountAndClosesTheListener)
{
    writeStandInOAuthConfiguration();
    browser().behaviour = test::TestBrowser::Behaviour::StaysIdle;
    // Declared before the probe and so destroyed after it, because the flow is given this object's
    // address.
    BrowserSignInControl control;
    std::vector<bool> waiting;
    QObject::connect(&control, &BrowserSignInControl::waitingForBrowserChanged,
                     [&](bool now) { waiting.push_back(now); });
    control.cancel(); // nothing runs yet: nothing to call off
    // The early cancel must not be remembered: this flow still gets as far as opening the browser.
    auto probe = test::startTask(BrowserSignIn::signInWindows(BrowserSignIn::kBrowserTimeout, &control));
    // The launch alone is not enough, since a cancel takes effect only while the control reports
    // that it is waiting.
    ASSERT_TRUE(test::waitUntil([&] { return browser().launches == 1 && control.isWaitingForBrowser(); }));
    EXPECT_FALSE(probe->done);

    control.cancel();
    ASSERT_TRUE(test::waitUntil([&] { return probe->done; }));
    EXPECT_FALSE(probe->error) << test::errorTextOf(probe->error).toStdString();
    ASSERT_TRUE(probe->value.has_value());
    // Calling off is not an error. The task returns normally, but with no credential inside.
    EXPECT_FALSE(probe->value->has_value());
    // One change to waiting and one back. The cancel before the start adds no entry.
    EXPECT_EQ(waiting, (std::vector<bool>{true, false}));
    EXPECT_TRUE(refusesConnections(browser().redirectPort()));
    EXPECT_FALSE(WebAuthTokenStore::instance().hasToken());
    EXPECT_FALSE(CurrentUser::instance().isSignedIn());

    // The time-out of the abandoned wait no longer fires into anything; a new sign-in works.
    time().advance(BrowserSignIn::kBrowserTimeout);
    browser().reset();
    // Uses the same control again, which shows that an earlier cancel does not stick to it.
    const std::optional<UserCredential> again = test::taskResult(
        BrowserSignIn::signInWindows(BrowserSignIn::kBrowserTimeout, &control));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->user->email, QStringLiteral("ann@example.com"));
}

TEST_F(BrowserSignInTest, AnUnreachableSignInServiceIsReportedBeforeTheBrowserOpens)
{
    const QString unreachable = QStringLiteral("The sign-in service cannot be reached. Check your connection.");
    // A loopback port nobody listens on.
    quint16 closedPort = 0;
    {
        // Port 0 lets the system pick a free port. The server closes at the end of this block, so
        // a later connection to that port is refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    const QString authorizeKey = QStringLiteral("cloud/endpoint/")
        + CloudEndpoints::name(CloudEndpoint::OAuthAuthorize);
    struct Case {
        const char* name;
        std::function<void(BrowserSignInTest&)> arrange;
    };
    const Case cases[] = {
        {"connection refused",
         [&](BrowserSignInTest&) {
             Preferences::instance().setString(authorizeKey, QStringLiteral("http://127.0.0.1:%1/o/oauth2/v2/auth").arg(closedPort));
         }},
        {"no answer in time",
         [](BrowserSignInTest& t) {
             // The answer is held back for longer than the short wait in the loop, so this case is
             // still open when the clock is moved.
             t.server().service().faults().delayNext({"accounts.google.com", "/o/oauth2/v2/auth", "GET"}, std::chrono::milliseconds(1500));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        browser().reset();
        writeStandInOAuthConfiguration();
        c.arrange(*this);
        auto probe = test::startTask(BrowserSignIn::signInWindows());
        // A refused connection ends the flow by itself, a delayed answer does not. Either is
        // allowed here, so the result is unused and the clock is advanced only if the flow is
        // still running.
        test::waitUntil([&] { return probe->done; }, 200);
        if (!probe->done)
            time().advance(BrowserSignIn::kReachTimeout);
        ASSERT_TRUE(test::waitUntil([&] { return probe->done; }));
        EXPECT_EQ(test::errorTextOf(probe->error), unreachable);
        // The service is tried before the launch, so nobody is sent to a page that cannot load.
        EXPECT_EQ(browser().launches, 0);
        EXPECT_FALSE(WebAuthTokenStore::instance().hasToken());
        // Otherwise the closed port would stay in force for the next case and for the final
        // sign-in.
        Preferences::instance().remove(authorizeKey);
    }
    // With the service back, the same sign-in goes through.
    browser().reset();
    EXPECT_TRUE(test::taskResult(BrowserSignIn::signInWindows()).has_value());
}

TEST_F(BrowserSignInTest, StrayRequestsAreRefusedAndKeepTheFlowWaiting)
{
    writeStandInOAuthConfiguration();
    browser().sendStrayRequestsFirst = true;
    test::taskResult(BrowserSignIn::signInWindows());
    ASSERT_TRUE(test::waitUntil([&] { return browser().finished; }));
    // Has to be an ASSERT: with an empty list the loop below would pass without looking at a
    // single page.
    ASSERT_EQ(browser().strayPages.size(), 5u);
    for (const test::TestBrowser::Page& page : browser().strayPages) {
        // The status separates these from a denial, which shows the same text but with 200.
        EXPECT_EQ(page.status, 400);
        EXPECT_EQ(QString::fromUtf8(page.body), kNotCompleted);
    }
    // After five refusals the listener still accepts the genuine redirect.
    EXPECT_EQ(browser().finalPage.status, 200);
    EXPECT_EQ(QString::fromUtf8(browser().finalPage.body), kReceived);
}

TEST_F(BrowserSignInTest, TheAuthorizationRequestCarriesItsParametersInOrder)
{
    writeStandInOAuthConfiguration();
    test::taskResult(BrowserSignIn::signInWindows());
    const QUrl opened = browser().authorizationUrl;
    EXPECT_EQ(opened.path(), QStringLiteral("/accounts.google.com/o/oauth2/v2/auth"));
    // queryItems keeps the order of the address, which queryItemValue below could not show.
    const QList<std::pair<QString, QString>> items = QUrlQuery(opened).queryItems(QUrl::FullyDecoded);
    QStringList keys;
    for (const auto& [key, value] : items)
        keys.append(key);
    EXPECT_EQ(keys,
              (QStringList{"client_id", "redirect_uri", "response_type", "scope", "state", "code_challenge",
                           "code_challenge_method", "prompt"}));
    const QUrlQuery query(opened);
    EXPECT_EQ(query.queryItemValue("client_id"), QStringLiteral("pelorin-desktop.apps.local"));
    EXPECT_EQ(query.queryItemValue("redirect_uri", QUrl::FullyDecoded),
              QStringLiteral("http://127.0.0.1:%1/").arg(browser().redirectPort()));
    EXPECT_EQ(query.queryItemValue("response_type"), QStringLiteral("code"));
    EXPECT_EQ(query.queryItemValue("scope", QUrl::FullyDecoded),
              QStringLiteral("openid email profile https://www.googleapis.com/auth/drive.file "
                             "https://www.googleapis.com/auth/calendar.events.owned"));
    // A SHA-256 digest has 32 bytes, and 256 bits at six per character, rounded up, make 43
    // characters of base64url without padding. The state has the length of a random token, which
    // is also 43.
    EXPECT_EQ(query.queryItemValue("state").size(), 43);
    EXPECT_EQ(query.queryItemValue("code_challenge").size(), 43);
    // Both values have the same length and alphabet, so only a comparison reveals that one was
    // sent in place of the other.
    EXPECT_NE(query.queryItemValue("state"), query.queryItemValue("code_challenge"));
    EXPECT_EQ(query.queryItemValue("code_challenge_method"), QStringLiteral("S256"));
    EXPECT_EQ(query.queryItemValue("prompt"), QStringLiteral("select_account"));
    // The redirect was answered with this flow's state.
    EXPECT_EQ(QUrlQuery(browser().redirect).queryItemValue("state"), query.queryItemValue("state"));
}

TEST_F(BrowserSignInTest, TokensAndChallengesFollowTheirRecipe)
{
    const QString a = BrowserSignIn::randomToken();
    const QString b = BrowserSignIn::randomToken();
    EXPECT_NE(a, b);
    for (const QString& token : {a, b}) {
        EXPECT_EQ(token.size(), 43);
        // This is the base64url alphabet without padding, whose characters need no escaping in a
        // query.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{43}$")).match(token).hasMatch())
            << token.toStdString();
    }
    // RFC 7636, appendix B.
    EXPECT_EQ(BrowserSignIn::codeChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

TEST_F(BrowserSignInTest, ConfigurationThatIsNotWhatItShouldBe)
{
    // Each text goes wrong at another level: no JSON, no object, no installed section, a section
    // that is not an object, a numeric client_id and a client_secret that is not text. An empty or
    // absent secret is missing here because it is accepted; the secret's own test covers it.
    const char* bad[] = {
        "not json",
        R"([1])",
        R"({"web":{"client_id":"x"}})",
        R"({"installed":"x"})",
        R"({"installed":{"client_id":7}})",
        R"({"installed":{"client_id":"x","client_secret":false}})",
    };
    for (const char* content : bad) {
        SCOPED_TRACE(content);
        writeOAuthConfiguration(content);
        auto probe = test::startTask(BrowserSignIn::signInWindows());
        ASSERT_TRUE(test::waitUntil([&] { return probe->done; }));
        // Rethrowing makes the type of the error testable. FormatError is the expected one, and
        // anything else is reported with its text.
        try {
            std::rethrow_exception(probe->error);
        } catch (const FormatError&) {
        } catch (...) {
            ADD_FAILURE() << test::errorTextOf(probe->error).toStdString();
        }
    }
    // One check serves the whole table: the browser is not reset between rows, so a launch in any
    // of them would still be counted.
    EXPECT_EQ(browser().launches, 0);
}

namespace {

class SecretClientSignInTest : public test::CloudFixture {
protected:
    cloud::StandinSettings standinSettings() const override
    {
        cloud::StandinSettings settings;
        // Must be the same text as the client_secret in the first case below, the only one that
        // signs in.
        settings.oauthClientSecret = QStringLiteral("s3cret");
        return settings;
    }
};

} // namespace

TEST_F(SecretClientSignInTest, TheSecretIsSentOnlyWhenTheConfigurationHasOne)
{
    struct Case {
        const char* configuration;
        const char* error;
    };
    const Case cases[] = {
        {R"({"installed":{"client_id":"pelorin-desktop.apps.local","client_secret":"s3cret"}})", ""},
        // Without the secret the stand-in refuses the client, so none was sent.
        {R"({"installed":{"client_id":"pelorin-desktop.apps.local","client_secret":""}})",
         "Bad state: Google token exchange failed (401)."},
        {R"({"installed":{"client_id":"pelorin-desktop.apps.local"}})",
         "Bad state: Google token exchange failed (401)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configuration);
        // The first case leaves a session behind, which must not carry over into the cases that
        // are refused.
        CloudAuthentication::instance().signOut();
        writeOAuthConfiguration(c.configuration);
        auto probe = test::startTask(BrowserSignIn::signInWindows());
        ASSERT_TRUE(test::waitUntil([&] { return probe->done; }));
        // An empty secret is treated like an absent one, so both end with the same 401.
        EXPECT_EQ(test::errorTextOf(probe->error), QString::fromUtf8(c.error));
    }
}
