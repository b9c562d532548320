/*
 * Checks the wire protocol of callable functions: which requests reach a function, what the
 * function is told of its caller, and how its results and errors are answered. Two functions echo
 * what they received, one needing a caller and one public, so differences between them come from
 * the access rule alone. Tokens are minted by the server or by a separate issuer, and the token
 * tests move the test's clock to make them expire or lie in the future.
 */
#include "cloud/callable_error.h"
#include "cloud/token_issuer.h"
#include "tests/cloud/cloud_test_client.h"
#include "tests/support/cloud_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

namespace pelorin::test {

namespace {

using cloud::CallableError;
using cloud::CallableStatus;
using cloud::Json;

// Fixed here so that a test can sign with the server's own secret and vary only the project.
const QByteArray protocolSecret = QByteArrayLiteral("protocol-test-secret-0123456789abcdef");

// Tells who called and with what, so each test sees what reached the function.
Json describeCall(const cloud::CallContext& call)
{
    // A public function may run without a caller, so this has to be checked before the caller is
    // dereferenced. The explicit null tells an anonymous call from a caller with empty fields.
    if (!call.caller)
        return Json{{"caller", nullptr}, {"data", call.data}};
    const cloud::VerifiedCaller& caller = *call.caller;
    return Json{
        {"uid", caller.uid.toStdString()},
        {"email", caller.email.toStdString()},
        {"emailVerified", caller.emailVerified},
        {"admin", caller.hasTrueClaim("admin")},
        {"claims", caller.claims},
        {"data", call.data},
    };
}

} // namespace

class CallableProtocolTest : public TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        server = std::make_unique<CloudServer>(QStringLiteral("pelorin-local"), protocolSecret);
        // Access is not named here, and calls without a token are answered 401; lookup opts out of
        // that.
        server->addFunction("whoAmI", describeCall);
        server->addFunction("lookup", describeCall, cloud::FunctionAccess::Public);
    }
    void TearDown() override
    {
        server.reset();
        TestEnvironment::TearDown();
    }

    // The functions host is the first segment of the path, as the server picks the host from
    // there.
    std::string functionPath(const std::string& name) const
    {
        return (QLatin1Char('/') + server->functionsHost()).toStdString() + "/" + name;
    }
    CloudReply call(const std::string& name, const Json& data, const QString& token = {}) const
    {
        return callCloudFunction(server->port(), functionPath(name), data, token);
    }
    // Checks the HTTP code, the status name and that no result came along. Its checks are not
    // fatal, so a loop over cases goes on and reports each failure under its own label.
    static void expectError(const CloudReply& reply, int http, const char* status)
    {
        EXPECT_EQ(reply.status, http) << reply.text;
        // A body that is not an object would make value() throw, so the shape is tested first and
        // a wrong one is reported as an empty status.
        const bool hasError = reply.body.is_object() && reply.body.contains("error") && reply.body["error"].is_object();
        EXPECT_EQ(hasError ? reply.body["error"].value("status", std::string()) : std::string(), status) << reply.text;
        EXPECT_FALSE(reply.body.contains("result")) << reply.text;
    }

    std::unique_ptr<CloudServer> server;
};

TEST_F(CallableProtocolTest, AValidTokenReachesTheFunctionWithCallerClaimsAndData)
{
    const QString token = server->issueIdToken(QStringLiteral("uid-1"), QStringLiteral("owner@example.com"),
                                               Json{{"admin", true}, {"tier", "gold"}});
    // Text beyond ASCII, a fraction and a null are here to show that the data comes through
    // unchanged.
    const Json data = {{"op", "list"}, {"name", "Καλημέρα"}, {"values", {1, 2.5, nullptr}}};

    const CloudReply reply = call("whoAmI", data, token);

    ASSERT_EQ(reply.status, 200) << reply.text;
    // Success holds the result and nothing beside it.
    ASSERT_EQ(reply.body.size(), 1u) << reply.text;
    const Json& result = reply.body.at("result");
    EXPECT_EQ(result.at("uid"), "uid-1");
    EXPECT_EQ(result.at("email"), "owner@example.com");
    // A token issued with an e-mail address counts it as verified; one issued without, as in the
    // public function test below, does not.
    EXPECT_EQ(result.at("emailVerified"), true);
    EXPECT_EQ(result.at("admin"), true);
    // Only the claims added at issue are listed, not the uid or e-mail.
    EXPECT_EQ(result.at("claims"), (Json{{"admin", true}, {"tier", "gold"}}));
    EXPECT_EQ(result.at("data"), data);
}

// The cases pin the order of the checks. An unknown function is 404 even with a bad token; a wrong
// method or content type is 400 without any token; then comes the token, 401; and the body is
// looked at last.
TEST_F(CallableProtocolTest, RequestsThatNeverReachTheFunction)
{
    // The cases with a faulty body for whoAmI carry this token, as without it they would end in
    // 401 before the body was read.
    const QString valid = server->issueIdToken(QStringLiteral("uid-1"), QStringLiteral("owner@example.com"));
    const std::string json = "application/json";
    struct Case {
        const char* label;
        std::string method;
        std::string function;
        std::string contentType;
        std::string body;
        QString authorization;
        int http;
        const char* status;
    };
    // Public means that a token may be left out, not that a bad one is ignored: lookup with a
    // garbage token is 401 too.
    const Case cases[] = {
        {"unknown function", "POST", "noSuchFunction", json, R"({"data":{}})", {}, 404, "NOT_FOUND"},
        {"unknown function, bad token", "POST", "noSuchFunction", json, R"({"data":{}})",
         QStringLiteral("Bearer x.y.z"), 404, "NOT_FOUND"},
        {"path below a function", "POST", "whoAmI/more", json, R"({"data":{}})", {}, 404, "NOT_FOUND"},
        {"no function name", "POST", "", json, R"({"data":{}})", {}, 404, "NOT_FOUND"},
        {"GET", "GET", "whoAmI", json, "", {}, 400, "INVALID_ARGUMENT"},
        {"not JSON content", "POST", "whoAmI", "text/plain", R"({"data":{}})", {}, 400, "INVALID_ARGUMENT"},
        // The body is parsed only once the caller is known.
        {"body not JSON", "POST", "whoAmI", json, "data=1", QStringLiteral("Bearer ") + valid, 400, "INVALID_ARGUMENT"},
        {"body an array", "POST", "whoAmI", json, R"([{"data":1}])", QStringLiteral("Bearer ") + valid, 400,
         "INVALID_ARGUMENT"},
        {"body without data", "POST", "whoAmI", json, R"({"args":1})", QStringLiteral("Bearer ") + valid, 400,
         "INVALID_ARGUMENT"},
        {"body with another field", "POST", "whoAmI", json, R"({"data":1,"extra":2})",
         QStringLiteral("Bearer ") + valid, 400, "INVALID_ARGUMENT"},
        {"body not JSON, no token", "POST", "whoAmI", json, "data=1", {}, 401, "UNAUTHENTICATED"},
        {"body not JSON, public function", "POST", "lookup", json, "data=1", {}, 400, "INVALID_ARGUMENT"},
        {"no token", "POST", "whoAmI", json, R"({"data":1})", {}, 401, "UNAUTHENTICATED"},
        {"not a bearer token", "POST", "whoAmI", json, R"({"data":1})", QStringLiteral("Basic ") + valid, 401,
         "UNAUTHENTICATED"},
        {"empty bearer token", "POST", "whoAmI", json, R"({"data":1})", QStringLiteral("Bearer "), 401,
         "UNAUTHENTICATED"},
        {"garbage token", "POST", "whoAmI", json, R"({"data":1})", QStringLiteral("Bearer not-a-token"), 401,
         "UNAUTHENTICATED"},
        {"public function, bad token", "POST", "lookup", json, R"({"data":1})", QStringLiteral("Bearer not-a-token"),
         401, "UNAUTHENTICATED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        httplib::Headers headers{{"Content-Type", c.contentType}};
        // A null string means that no header is sent. An empty but non-null string would still
        // send one, so the test is isNull and not isEmpty.
        if (!c.authorization.isNull())
            headers.emplace("Authorization", c.authorization.toStdString());
        expectError(sendCloudRequest(server->port(), c.method, functionPath(c.function), c.body, headers), c.http,
                    c.status);
    }
}

TEST_F(CallableProtocolTest, TokensThatAreNotValidNowAreRefused)
{
    const cloud::TokenSubject owner{QStringLiteral("uid-1"), QStringLiteral("owner@example.com"), true, Json::object()};
    struct Case {
        const char* label;
        // Called in the loop and not when the table is built, so each token is minted at the time
        // its case finds, and a clock moved by one case does not spoil the next.
        std::function<QString()> token; // may move the test's time
    };
    const Case cases[] = {
        {"forged signature", [&] {
             QString token = server->issueIdToken(owner);
             // Swaps in A, or B where A already stood, so the character surely changes. Base64
             // text can end in a character with unused bits, where a change might decode to the
             // same bytes; the one before it avoids that.
             token[token.size() - 2] = token[token.size() - 2] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
             return token;
         }},
        {"signed with another secret", [&] {
             // The project is right, so only the signature can be the reason for the refusal.
             const cloud::TokenIssuer other(QByteArrayLiteral("another-secret-0123456789abcdefghij"), server->project());
             return QString::fromStdString(other.mint(owner));
         }},
        {"for another project", [&] {
             // The secret is right, so only the project can be the reason.
             const cloud::TokenIssuer other(protocolSecret, QStringLiteral("someone-elses-project"));
             return QString::fromStdString(other.mint(owner));
         }},
        {"expired", [&] {
             const QString token = server->issueIdToken(owner, std::chrono::minutes(60));
             // The clock stops exactly at the end of the token's 60 minutes, and that moment
             // already counts as expired.
             time().advance(std::chrono::minutes(60));
             return token;
         }},
        {"issued later than now", [&] {
             const QString token = server->issueIdToken(owner);
             // Moving the clock back two minutes puts the time of issue in the future.
             time().setNow(time().now().addSecs(-120));
             return token;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        expectError(call("whoAmI", 1, c.token()), 401, "UNAUTHENTICATED");
    }

    // A token one second short of its end still works.
    const QString token = server->issueIdToken(owner, std::chrono::minutes(60));
    // 3599 of its 3600 seconds have passed, which together with the expired case pins the limit to
    // the second.
    time().advance(std::chrono::seconds(3599));
    EXPECT_EQ(call("whoAmI", 1, token).status, 200);
}

TEST_F(CallableProtocolTest, PublicFunctionsRunWithOrWithoutACaller)
{
    const CloudReply anonymous = call("lookup", "boat");
    ASSERT_EQ(anonymous.status, 200) << anonymous.text;
    EXPECT_EQ(anonymous.body.at("result"), (Json{{"caller", nullptr}, {"data", "boat"}}));

    // Null is valid data: the field is there, unlike in a body without data, which is refused with
    // 400.
    const CloudReply signedIn = call("lookup", nullptr, server->issueIdToken(QStringLiteral("uid-2")));
    ASSERT_EQ(signedIn.status, 200) << signedIn.text;
    EXPECT_EQ(signedIn.body.at("result").at("uid"), "uid-2");
    EXPECT_EQ(signedIn.body.at("result").at("email"), "");
    EXPECT_EQ(signedIn.body.at("result").at("emailVerified"), false);
    EXPECT_EQ(signedIn.body.at("result").at("data"), nullptr);
}

// The message decides nothing about the code; each status has its own HTTP number, and two of
// them, FAILED_PRECONDITION and INVALID_ARGUMENT, share 400.
TEST_F(CallableProtocolTest, HandlerErrorsAnswerWithTheirStatus)
{
    struct Case {
        std::function<void(const cloud::CallContext&)> fail;
        int http;
        const char* status;
        const char* message;
        Json details; // null: no details
    };
    const std::vector<Case> cases = {
        {[](auto&) { throw CallableError(CallableStatus::PermissionDenied, "Only the owner may do this."); }, 403, "PERMISSION_DENIED", "Only the owner may do this.", nullptr},
        {[](auto&) { throw CallableError(CallableStatus::FailedPrecondition, QStringLiteral("Verify your e-mail first.")); }, 400, "FAILED_PRECONDITION", "Verify your e-mail first.", nullptr},
        {[](auto&) { throw CallableError(CallableStatus::InvalidArgument, "Unknown op", Json{{"op", "fly"}}); }, 400, "INVALID_ARGUMENT", "Unknown op", Json{{"op", "fly"}}},
        {[](auto&) { throw CallableError(CallableStatus::NotFound, "No such boat"); }, 404, "NOT_FOUND", "No such boat", nullptr},
        {[](auto&) { throw CallableError(CallableStatus::AlreadyExists, "Already a member"); }, 409, "ALREADY_EXISTS", "Already a member", nullptr},
        {[](auto&) { throw CallableError(CallableStatus::ResourceExhausted, "Slow down"); }, 429, "RESOURCE_EXHAUSTED", "Slow down", nullptr},
        {[](auto&) { throw CallableError(CallableStatus::Unimplemented, "Not yet"); }, 501, "UNIMPLEMENTED", "Not yet", nullptr},
        {[](auto& call) { call.requireCaller(); }, 401, "UNAUTHENTICATED", "Unauthenticated", nullptr},
        // Anything else stays on the server.
        {[](auto&) { throw std::runtime_error("disk path /srv/secret failed"); }, 500, "INTERNAL", "INTERNAL", nullptr},
    };
    // The function is public so that calls without a token get as far as requireCaller(), which
    // then refuses by itself. It holds the table by reference, so it may be called only while this
    // test's body runs.
    server->addFunction(
        "fail",
        [&](const cloud::CallContext& call) -> Json {
            // The data sent is the index of the case. The return below is reached only if nothing
            // was thrown, and its 200 then fails the check.
            cases.at(call.data.get<size_t>()).fail(call);
            return "no error";
        },
        cloud::FunctionAccess::Public);

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].message);
        const CloudReply reply = call("fail", i);
        expectError(reply, cases[i].http, cases[i].status);
        Json expected = {{"status", cases[i].status}, {"message", cases[i].message}};
        if (!cases[i].details.is_null())
            expected["details"] = cases[i].details;
        // The whole body is compared, so a stray field, or details where the case has none, fails
        // as well.
        EXPECT_EQ(reply.body, (Json{{"error", expected}}));
    }
}

} // namespace pelorin::test
