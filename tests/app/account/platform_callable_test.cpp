/*
 * Exercises PlatformCallable, which posts the arguments of a named cloud function as JSON and
 * unwraps the answer. A request goes either to the fixture's cloud server, where the test
 * registers a function, or to a test host with a fixed answer, reached by changing the functions
 * endpoint in the preferences. For the length of each test the fixture installs its own ID token
 * source, so CurrentUser decides whose token goes out. The tests cover the request format, the
 * mapping of answers to results and errors, a missing user, and an account change while a call is
 * pending.
 */
#include "app/account/current_user.h"
#include "app/core/errors.h"
#include "app/account/id_token_source.h"
#include "app/account/platform_callable.h"
#include "app/core/preferences.h"
#include "cloud/callable_error.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/support/task_result.h"

#include <future>

using namespace pelorin;

namespace {

// ID tokens the test's server accepts, for whoever CurrentUser says is signed in.
class ServerIdTokens final : public IdTokenSource {
public:
    // Keeps only a reference, so the server must outlive this object.
    explicit ServerIdTokens(test::CloudServer& server) : m_server(server) { }
    // The flag is ignored: each call asks the server for a token for whoever is signed in at that
    // moment.
    QCoro::Task<std::optional<QString>> idToken(bool) override
    {
        if (!CurrentUser::instance().isSignedIn())
            co_return std::nullopt;
        // Counted after the sign-in check, so a request for a token with nobody signed in leaves
        // it at 0.
        ++calls;
        co_return m_server.issueIdToken(CurrentUser::instance().uid(), CurrentUser::instance().email());
    }
    int calls = 0;

private:
    test::CloudServer& m_server;
};

class PlatformCallableTest : public test::CloudFixture {
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        // Read before install() below replaces it, so that TearDown can put it back.
        m_previous = IdTokenSource::installed();
        m_tokens = std::make_unique<ServerIdTokens>(server());
        IdTokenSource::install(m_tokens.get());
    }
    void TearDown() override
    {
        // Must happen before m_tokens is destroyed with the fixture, since install() was given a
        // raw pointer to it.
        IdTokenSource::install(m_previous);
        CloudFixture::TearDown();
    }

    // Points the functions address at a test host that answers with status and body.
    std::shared_ptr<test::TestHost> answerWith(int status, std::string body)
    {
        // Status and body are captured by value because the handler runs after this method has
        // returned.
        auto host = std::make_shared<test::TestHost>([status, body](const test::ReceivedRequest&) {
            return test::TestHost::Answer{status, "application/json", body, ""};
        });
        mountHost("functions.test", host);
        // Has to name the host mounted above, or the call would not reach it.
        Preferences::instance().setString(QStringLiteral("cloud/endpoint/functions"),
                                          QStringLiteral("https://functions.test"));
        return host;
    }

    // Runs the call to its end and hands the failure back as a pointer, so that one failure can be
    // rendered in several languages. Answers nullptr when the call succeeds.
    std::exception_ptr callError(const QString& name, std::optional<JsonValue> arguments = std::nullopt)
    {
        try {
            test::taskResult(PlatformCallable(name).call(std::move(arguments)));
            return nullptr;
        } catch (const std::exception&) {
            return std::current_exception();
        }
    }
    // Makes a new call each time it is used, so two uses send two requests.
    QString callText(const QString& name, std::optional<JsonValue> arguments = std::nullopt)
    {
        return test::errorTextOf(callError(name, std::move(arguments)));
    }

    std::unique_ptr<ServerIdTokens> m_tokens;

private:
    IdTokenSource* m_previous = nullptr;
};

} // namespace

TEST_F(PlatformCallableTest, SendsTheCallableRequestAndAnswersTheResult)
{
    // Filled by the handler and read only after taskResult() has returned, when the function has
    // already answered.
    cloud::Json seen;
    std::string seenUid;
    server().addFunction("echoData", [&](const cloud::CallContext& call) {
        seen = call.data;
        seenUid = call.requireCaller().uid.toStdString();
        return cloud::Json{{"ok", true}, {"n", 3}};
    });
    CurrentUser::instance().setSignedIn(QStringLiteral("u-ann"), QStringLiteral("ann@example.com"));

    JsonValue arguments = JsonValue::object();
    // Deliberately not the signed-in uid. The handler must see u-2 in the data but u-ann as the
    // caller, which shows that arguments cannot change who is calling.
    arguments.insert(QStringLiteral("uid"), QStringLiteral("u-2"));
    arguments.insert(QStringLiteral("action"), QStringLiteral("suspend"));
    const JsonValue result = test::taskResult(PlatformCallable(QStringLiteral("echoData")).call(arguments));
    EXPECT_EQ(result.serialize(), QByteArray(R"({"ok":true,"n":3})"));
    // Compared as text, so the order of the keys counts too: uid before action, as inserted.
    EXPECT_EQ(seen.dump(), R"({"uid":"u-2","action":"suspend"})");
    EXPECT_EQ(seenUid, "u-ann");

    // A call without arguments sends null, not an empty object.
    test::taskResult(PlatformCallable(QStringLiteral("echoData")).call());
    EXPECT_TRUE(seen.is_null());
}

TEST_F(PlatformCallableTest, AnswerMapping)
{
    CurrentUser::instance().setSignedIn(QStringLiteral("u-ann"), QStringLiteral("ann@example.com"));
    struct Case {
        int status;
        std::string body;
        const char* error; // "" for success
        const char* result;
        const char* greek = ""; // what a Greek screen shows instead, where the case checks it
    };
    // A result needs status 200, a "result" key and no "error" key; a null result still counts. An
    // error beside a result wins even at 200, and a 500 fails although it carries a result. For
    // the 403 the Greek text follows the status PERMISSION_DENIED and does not show the server's
    // English message.
    const Case cases[] = {
        {200, R"({"result":null})", "", "null"},
        {200, R"({"result":[1,"a"]})", "", R"([1,"a"])"},
        {200, R"({"data":1})", "Bad state: Invalid callable response.", "", "Μη έγκυρη απάντηση της υπηρεσίας."},
        {200, R"({"result":1,"error":{"status":"INTERNAL","message":"x"}})",
         "Bad state: Callable odd failed (HTTP 200).", ""},
        {403, R"({"error":{"status":"PERMISSION_DENIED","message":"Administrators only."}})",
         "Bad state: Callable odd failed (HTTP 403).", "",
         "Η υπηρεσία odd απέτυχε (HTTP 403): Δεν υπάρχει άδεια για αυτή την ενέργεια."},
        {500, R"({"result":1})", "Bad state: Callable odd failed (HTTP 500).", ""},
        {200, R"([1])", "The callable response is not a JSON object.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        auto host = std::make_shared<test::TestHost>([c](const test::ReceivedRequest&) {
            return test::TestHost::Answer{c.status, "application/json", c.body, ""};
        });
        // c refers into the array, so the subtraction gives the row's index: functions-0.test for
        // the first row, functions-6.test for the last.
        const std::string hostName = "functions-" + std::to_string(&c - cases) + ".test";
        mountHost(hostName, host);
        Preferences::instance().setString(QStringLiteral("cloud/endpoint/functions"),
                                          QStringLiteral("https://") + QString::fromStdString(hostName));
        // Looks at the first character, which is zero for "", the mark of a successful row.
        if (*c.error) {
            const std::exception_ptr error = callError(QStringLiteral("odd"));
            EXPECT_EQ(test::errorTextOf(error), QString::fromUtf8(c.error));
            if (*c.greek) {
                EXPECT_EQ(test::errorTextOf(error, QStringLiteral("el")), QString::fromUtf8(c.greek));
            }
        } else {
            EXPECT_EQ(test::taskResult(PlatformCallable(QStringLiteral("odd")).call()).serialize(),
                      QByteArray(c.result));
        }
        // Exactly one request, also for the 403 and the 500: a failed call is not repeated.
        ASSERT_EQ(host->received().size(), 1u);
        EXPECT_EQ(host->received()[0].method, "POST");
        EXPECT_EQ(host->received()[0].path, "/odd");
        EXPECT_EQ(host->received()[0].contentType, "application/json");
        EXPECT_EQ(host->received()[0].body, R"({"data":null})");
        // rfind with position 0 can match only at the start, so this is a prefix test. A JWT
        // begins with "ey" because that is how base64 encodes the opening of its JSON header.
        EXPECT_EQ(host->received()[0].authorization.rfind("Bearer ey", 0), 0u);
    }

    // A body that is not JSON is a decoding error, whatever the status.
    answerWith(500, "<html>Server Error</html>");
    // The second callText() is evaluated only if the check fails, to print the text that came
    // instead.
    EXPECT_TRUE(callText(QStringLiteral("odd")).startsWith(QStringLiteral("Invalid JSON")))
        << callText(QStringLiteral("odd")).toStdString();
}

TEST_F(PlatformCallableTest, NobodySignedInMakesNoRequest)
{
    // This host would answer with a valid result, so the error can only come from the check made
    // before sending.
    auto host = answerWith(200, R"({"result":1})");
    EXPECT_EQ(callText(QStringLiteral("odd")), QStringLiteral("Bad state: Sign in first."));
    EXPECT_TRUE(host->received().empty());
    EXPECT_EQ(m_tokens->calls, 0);
}

TEST_F(PlatformCallableTest, AnAccountChangeWhileWaitingDiscardsTheAnswer)
{
    // The function answers only once the test has changed the account.
    std::shared_ptr<std::promise<void>> release;
    // Atomic because the handler sets it on another thread while the test polls it.
    std::atomic<bool> arrived = false;
    server().addFunction("slow", [&](const cloud::CallContext&) {
        // Taken before arrived is raised, so the handler already holds its future when the test
        // goes on to release it.
        std::shared_future<void> go = release->get_future().share();
        arrived = true;
        go.wait();
        return cloud::Json{{"secret", "for ann"}};
    });
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"sign-out", [] { CurrentUser::instance().setSignedOut(); }},
        {"other account",
         [] { CurrentUser::instance().setSignedIn(QStringLiteral("u-bob"), QStringLiteral("bob@example.com")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A promise can be fulfilled, and its future fetched, only once, so each row needs a new
        // one.
        release = std::make_shared<std::promise<void>>();
        arrived = false;
        CurrentUser::instance().setSignedIn(QStringLiteral("u-ann"), QStringLiteral("ann@example.com"));
        // Started without waiting for the result, because the account has to change while the call
        // is still pending.
        auto probe = test::startTask(PlatformCallable(QStringLiteral("slow")).call());
        // Once the function has been entered, the request is known to have gone out as Ann; only
        // then may the account change.
        ASSERT_TRUE(test::waitUntil([&] { return arrived.load(); }));
        c.change();
        release->set_value();
        ASSERT_TRUE(test::waitUntil([&] { return probe->done; }));
        // The function did answer, but its data must not reach the new user or a signed-out
        // program. Both changes give the same error.
        EXPECT_EQ(test::errorTextOf(probe->error), QStringLiteral("Bad state: Account changed during request."));
    }
}
