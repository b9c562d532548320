#include "cloud/functions/account_rate_limiter.h"
#include "cloud/standins/vies_standin.h"
#include "cloud/vendor_calls.h"
#include "tests/cloud/cloud_test_client.h"
#include "tests/support/cloud_server.h"
#include "tests/support/test_environment.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

namespace pelorin::test {

using cloud::Json;

class VatCheckFunctionsTest : public TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        server = std::make_unique<CloudServer>();
        // Tests here move the clock forward, so the token lives a day and does not expire halfway
        // through one.
        token = server->issueIdToken(QStringLiteral("uid-ann"), QStringLiteral("ann@example.com"), Json::object(),
                                     std::chrono::hours(24));
    }
    void TearDown() override
    {
        // The server goes first, while the environment it runs in still exists.
        server.reset();
        TestEnvironment::TearDown();
    }

    CloudReply check(const Json& data, const QString& idToken)
    {
        return callCloudFunction(server->port(),
                                 (QLatin1Char('/') + server->functionsHost()).toStdString() + "/checkVatVies", data,
                                 idToken);
    }
    // Calls as the fixture's own user, so every use counts towards that one account's limit.
    CloudReply checkNumber(const std::string& country, const std::string& number)
    {
        return check(Json{{"countryCode", country}, {"vatNumber", number}}, token);
    }
    // Only for refusals: the body must have an error object, since value() works on objects alone.
    static std::string status(const CloudReply& reply) { return reply.body["error"].value("status", std::string()); }
    cloud::FaultTarget vies() const { return {cloud::ViesStandin::host, cloud::ViesStandin::checkPath}; }

    std::unique_ptr<CloudServer> server;
    QString token;
};

TEST_F(VatCheckFunctionsTest, TheRegistersAnswerComesBackWithoutTheDetailsItWithholds)
{
    // The number is sent with its country code and spaces, and must come back as the bare
    // "123456783".
    const CloudReply full = checkNumber("EL", "EL 123 456 783");
    ASSERT_EQ(full.status, 200) << full.text;
    // The time of the check cannot be known beforehand. It is checked for its format and then
    // copied into the expected object, so the comparison still pins every other field and allows
    // no additional one.
    const std::string checkedAt = full.body["result"].value("requestDate", std::string());
    EXPECT_TRUE(QDateTime::fromString(QString::fromStdString(checkedAt), Qt::ISODateWithMs).isValid()) << checkedAt;
    EXPECT_EQ(full.body["result"],
              (Json{{"countryCode", "EL"},
                    {"vatNumber", "123456783"},
                    {"requestDate", checkedAt},
                    {"valid", true},
                    {"name", "ΑΙΓΑΙΟ ΘΑΛΑΣΣΙΕΣ ΜΕΤΑΦΟΡΕΣ ΙΚΕ"},
                    {"address", "ΑΚΤΗ ΜΙΑΟΥΛΗ 10\n18538 - ΠΕΙΡΑΙΑΣ"}}));
    // A detail the register withholds is left out of the result, not returned empty.
    EXPECT_FALSE(checkNumber("EL", "094014201").body["result"].contains("address"));
    EXPECT_FALSE(checkNumber("EL", "997000000").body["result"].contains("name"));

    const Json unknown = checkNumber("DE", "999999999").body["result"];
    EXPECT_EQ(unknown["valid"], false);
    EXPECT_FALSE(unknown.contains("name"));
    EXPECT_FALSE(unknown.contains("address"));
    // This number ends in a letter, so capitals must pass as well as digits.
    EXPECT_EQ(checkNumber("CY", "10259033P").body["result"]["valid"], true);
}

TEST_F(VatCheckFunctionsTest, OnlyMemberStateCodesAndShortCapitalNumbersAreSent)
{
    // Greece is EL to the register, so GR is refused. "EL" as the number is nothing but the
    // country code and leaves no number behind. The number given as a JSON integer is refused
    // rather than converted to text.
    const std::pair<Json, const char*> refused[] = {
        {Json{{"countryCode", "GR"}, {"vatNumber", "123456783"}}, "country"},
        {Json{{"countryCode", "EL"}, {"vatNumber", ""}}, "empty"},
        {Json{{"countryCode", "EL"}, {"vatNumber", "EL"}}, "only the code"},
        {Json{{"countryCode", "DE"}, {"vatNumber", "123456789012345"}}, "15 characters"},
        {Json{{"countryCode", "DE"}, {"vatNumber", "12345abc"}}, "small letters"},
        {Json{{"countryCode", "EL"}, {"vatNumber", 123456783}}, "a number"},
        {Json{{"countryCode", "EL"}}, "missing"},
    };
    // Seven calls stay below the ten a minute, so a refusal here cannot come from the rate limit.
    for (const auto& [data, what] : refused) {
        const CloudReply reply = check(data, token);
        EXPECT_EQ(reply.status, 400) << what;
        EXPECT_EQ(status(reply), "INVALID_ARGUMENT") << what;
    }
    // The register's host is the first part of the path in the request log. No match means the bad
    // input was stopped before anything was sent.
    EXPECT_TRUE(server->requestLog().filter(QStringLiteral("/ec.europa.eu/")).isEmpty());
}

TEST_F(VatCheckFunctionsTest, OnlySignedInCallersAtTenCallsAMinute)
{
    const CloudReply anonymous = check(Json{{"countryCode", "EL"}, {"vatNumber", "123456783"}}, QString());
    EXPECT_EQ(anonymous.status, 401);
    // The clock stands still during the loop, so all ten calls fall into the same minute.
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(checkNumber("EL", "123456783").status, 200) << i;
    const CloudReply eleventh = checkNumber("EL", "123456783");
    EXPECT_EQ(eleventh.status, 429);
    EXPECT_EQ(status(eleventh), "RESOURCE_EXHAUSTED");
    // The limit belongs to the account: a second user gets through while the first is still shut
    // out.
    const QString other = server->issueIdToken(QStringLiteral("uid-bob"), QStringLiteral("bob@example.com"));
    EXPECT_EQ(check(Json{{"countryCode", "EL"}, {"vatNumber", "123456783"}}, other).status, 200);

    time().advance(std::chrono::seconds(60));
    EXPECT_EQ(checkNumber("EL", "123456783").status, 200);
}

TEST_F(VatCheckFunctionsTest, TheRegistersFailuresBecomeCallableCodes)
{
    // Builds the register's own error reply, which can arrive even with HTTP status 200.
    const auto wrapped = [](const char* code) {
        return Json{{"actionSucceed", false}, {"errorWrappers", Json::array({Json{{"error", code}}})}}.dump();
    };
    struct Case {
        int httpStatus;
        std::string body;
        const char* expected;
    };
    // The register's code decides, not the HTTP status: MS_UNAVAILABLE gives the same result with
    // 200 and 503. Outages, timeouts and too many requests are UNAVAILABLE, and INVALID_INPUT is
    // the caller's fault. An unlisted code, a body that is not JSON, a reply without the verdict
    // and an error status with a plausible body all end as INTERNAL.
    const Case cases[] = {
        {200, wrapped("MS_UNAVAILABLE"), "UNAVAILABLE"},
        {503, wrapped("MS_UNAVAILABLE"), "UNAVAILABLE"},
        {500, wrapped("SERVICE_UNAVAILABLE"), "UNAVAILABLE"},
        {200, wrapped("TIMEOUT"), "UNAVAILABLE"},
        {200, wrapped("MS_MAX_CONCURRENT_REQ"), "UNAVAILABLE"},
        {200, wrapped("GLOBAL_MAX_CONCURRENT_REQ_TIME"), "UNAVAILABLE"},
        {400, wrapped("INVALID_INPUT"), "INVALID_ARGUMENT"},
        {200, wrapped("VAT_BLOCKED"), "INTERNAL"},
        {200, "<html>maintenance</html>", "INTERNAL"},
        {200, R"({"countryCode":"EL"})", "INTERNAL"},
        {502, R"({"valid":true})", "INTERNAL"},
    };
    for (const Case& c : cases) {
        // Ten calls a minute allow one every 6 seconds. The eleven rows run at 6, 12 and so on up
        // to 66, and by then the call made at 6 is a full 60 seconds old and no longer counts.
        time().advance(std::chrono::seconds(6)); // within the rate limit
        server->service().faults().answerNext(vies(), c.httpStatus, c.body);
        EXPECT_EQ(status(checkNumber("EL", "123456783")), c.expected) << c.body << " " << c.httpStatus;
    }
}

TEST_F(VatCheckFunctionsTest, AnUnreachableRegisterIsUnavailable)
{
    // Port 1 on loopback: nothing listens there, so the connection is refused.
    server = std::make_unique<CloudServer>(QStringLiteral("pelorin-local"), QByteArray(), cloud::StandinSettings(),
                                           QStringLiteral("http://127.0.0.1:1"));
    // The fixture's token came from the server just replaced, so the new one issues its own.
    token = server->issueIdToken(QStringLiteral("uid-ann"), QStringLiteral("ann@example.com"));
    const CloudReply reply = checkNumber("EL", "123456783");
    EXPECT_EQ(reply.status, 503);
    EXPECT_EQ(status(reply), "UNAVAILABLE");
}

// Calls to a register elsewhere hold a worker each while they wait: never more than two at once.
TEST_F(VatCheckFunctionsTest, AtMostTwoCallsWaitOnARemoteRegister)
{
    CloudServer registerServer;
    server = std::make_unique<CloudServer>(QStringLiteral("pelorin-local"), QByteArray(), cloud::StandinSettings(),
                                           registerServer.baseUrl());
    // The faults are set on the second server, which plays the remote register, and not on the one
    // that runs the function.
    cloud::FaultHooks& registerFaults = registerServer.service().faults();
    // One delay for each of the four calls, long enough that releaseHeld() ends it and not the
    // time running out.
    for (int i = 0; i < 4; ++i)
        registerFaults.delayNext(vies(), std::chrono::minutes(1));
    std::vector<std::future<int>> checks;
    for (int i = 0; i < 4; ++i) {
        // Each call has an account of its own, so the limit per account plays no part.
        const QString caller = server->issueIdToken(QStringLiteral("uid-%1").arg(i),
                                                    QStringLiteral("c%1@example.com").arg(i));
        // The caller is captured by value because the variable ends with the loop pass while the
        // thread goes on. The async policy starts every call at once; a deferred one would not run
        // until get().
        checks.push_back(std::async(std::launch::async, [this, caller] {
            return check(Json{{"countryCode", "EL"}, {"vatNumber", "123456783"}}, caller).status;
        }));
    }
    // Four calls at two a time take two rounds: releasing the first pair lets the second one
    // through.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(waitUntil([&] { return registerFaults.heldCount() == 2; }, 10000));
        // The other two wait their turn in this server, not at the register.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // The pause gives a third call time to arrive if nothing held it back.
        EXPECT_EQ(registerFaults.heldCount(), 2);
        registerFaults.releaseHeld();
    }
    for (auto& result : checks)
        EXPECT_EQ(result.get(), 200);
}

TEST(AccountRateLimiter, CountsCallsPerAccountAndForgetsAccountsGoneQuiet)
{
    constexpr qint64 minute = 60 * 1000;
    cloud::AccountRateLimiter limiter(3, minute);
    // Calls at 0, 1000 and 2000 ms use up the three allowed.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.admit(QStringLiteral("ann"), i * 1000)) << i;
    EXPECT_FALSE(limiter.admit(QStringLiteral("ann"), 3000));
    EXPECT_TRUE(limiter.admit(QStringLiteral("bob"), 3000)) << "another account has its own count";
    // Exactly one window after the call at 0, that call no longer counts. The refused attempt at
    // 3000 must not count either: with 1000, 2000 and 3000 in the window this call would be
    // refused.
    EXPECT_TRUE(limiter.admit(QStringLiteral("ann"), minute)) << "the first call has left the window";
    // At 60500 the window still holds 1000, 2000 and 60000, and the oldest of them is 59500 ms
    // old.
    EXPECT_FALSE(limiter.admit(QStringLiteral("ann"), minute + 500));

    // A thousand accounts that call once leave nothing behind a minute after their last call;
    // ann and bob, quiet for a minute, are gone already.
    for (int i = 0; i < 1000; ++i)
        EXPECT_TRUE(limiter.admit(QStringLiteral("once-%1").arg(i), 2 * minute + 500));
    EXPECT_EQ(limiter.trackedAccountsForTesting(), 1000u);
    // This is exactly a minute after the thousand calls, so a single admit() for someone else has
    // to clear them all.
    EXPECT_TRUE(limiter.admit(QStringLiteral("carol"), 3 * minute + 500));
    EXPECT_EQ(limiter.trackedAccountsForTesting(), 1u);
}

// With a root set, route() appends the vendor's host and path to it, without doubling a slash that
// the root ends in. Plain http is accepted only for loopback. Whatever may not be used, be it the
// root or the vendor's own address, yields QString() instead of an address.
TEST(VendorCalls, VendorAddressesGoToTheRootOverHttpsOrToLoopback)
{
    const QString vies = cloud::VendorCalls().viesUrl;
    const auto routed = [&vies](const char* root) {
        cloud::VendorCalls calls;
        calls.root = QString::fromLatin1(root);
        return calls.route(vies);
    };
    EXPECT_EQ(routed(""), vies);
    EXPECT_EQ(routed("http://127.0.0.1:8123"),
              QStringLiteral("http://127.0.0.1:8123/ec.europa.eu/taxation_customs/vies/rest-api/check-vat-number"));
    EXPECT_EQ(routed("https://standins.example.org/base/"),
              QStringLiteral(
                  "https://standins.example.org/base/ec.europa.eu/taxation_customs/vies/rest-api/check-vat-number"));
    EXPECT_EQ(routed("http://standins.example.org"), QString());
    cloud::VendorCalls plain;
    plain.viesUrl = QStringLiteral("http://ec.europa.eu/check");
    EXPECT_EQ(plain.route(plain.viesUrl), QString());
}

} // namespace pelorin::test
