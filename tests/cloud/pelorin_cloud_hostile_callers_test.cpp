#include "cloud/request_limits.h"
#include "tests/cloud/cloud_test_client.h"
#include "tests/cloud/hostile_program.h"
#include "tests/cloud/raw_http_exchange.h"
#include "tests/cloud/standin_test_client.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

// Callers without a token who send too much, too slowly or nothing at all: each is answered or
// cut off at once, and the real program goes on answering everyone else.
namespace pelorin::test {

namespace {

using namespace std::chrono_literals;
const std::string& kFunctionPath = kAccountAccessPath;
const std::string kRegisterPath = "/ec.europa.eu/taxation_customs/vies/rest-api/check-vat-number";
const std::string kCommitPath
    = "/firestore.googleapis.com/v1/projects/pelorin-local/databases/(default)/documents:commit";
const std::string kUploadPath = "/www.googleapis.com/upload/drive/v3/files?uploadType=media";

std::string postHead(const std::string& path, const std::string& framing, const std::string& extra = {})
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" + extra + framing
        + "\r\n";
}

std::string lengthHead(const std::string& path, size_t length, const std::string& extra = {})
{
    return postHead(path, "Content-Length: " + std::to_string(length) + "\r\n", extra);
}

} // namespace

TEST(PelorinCloudHostileCallers, HostileBodiesAreRefusedAtOnceOnEveryRoute)
{
    HostileProgram program;
    ASSERT_GT(program.port, 0) << program.process.readAllStandardError().toStdString();
    ASSERT_TRUE(program.answersOrdinaryCall());

    // {"k0":0,"k1":0,...} with 160,000 members (1.7 MiB), and [0,0,...] of 100 MiB.
    std::string manyMembers = "{";
    for (int i = 0; i < 160000; ++i)
        manyMembers += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    manyMembers += "}";
    constexpr size_t hugeArray = size_t(100) * 1024 * 1024;
    // Within the function cap, yet more members or values than a body may hold.
    std::string tooManyMembers = "{\"data\":{";
    for (size_t i = 0; i <= cloud::maxJsonObjectMembers; ++i)
        tooManyMembers += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":0";
    tooManyMembers += "}}";
    std::string tooManyValues = "{\"data\":[0";
    for (size_t i = 0; i < cloud::maxJsonArrayValues; ++i)
        tooManyValues += ",0";
    tooManyValues += "]}";

    struct Route {
        const char* family;
        std::string path;
        std::string before; // the hostile value goes between these two
        std::string after;
        std::vector<int> refusals;
    };
    // A drive upload's body is a file, so its token is checked before any of it is read: 401.
    const Route routes[] = {
        {"function", kFunctionPath, R"({"data":)", "}", {400, 413}},
        {"register", kRegisterPath, R"({"countryCode":"EL","vatNumber":"1","x":)", "}", {400, 413}},
        {":commit", kCommitPath, R"({"writes":[],"x":)", "}", {400, 413}},
        {"signInWithIdp", identityPath("signInWithIdp"), R"({"postBody":"x","x":)", "}", {400, 413}},
        {"drive upload", kUploadPath, "", "", {401}},
    };
    // Times are the best of up to three tries: a busy machine only ever adds to them.
    const auto refusedQuickly = [&](const Route& route, const std::string& head, const RawBodySource& body) {
        auto best = HostileClock::duration::max();
        for (int i = 0; i < 3 && best >= 200ms; ++i) {
            const RawExchange exchange = exchangeRaw(program.port, head, body, false);
            EXPECT_TRUE(std::find(route.refusals.begin(), route.refusals.end(), exchange.status)
                        != route.refusals.end())
                << exchange.answer.substr(0, 300);
            best = std::min(best, exchange.took);
        }
        if (kLimitsHold) {
            EXPECT_LT(best, 200ms);
        }
    };
    const qint64 residentBefore = program.resident();
    ASSERT_GT(residentBefore, 0);
    for (const Route& route : routes) {
        SCOPED_TRACE(route.family);
        const std::string object = route.before + manyMembers + route.after;
        refusedQuickly(route, lengthHead(route.path, object.size()), rawBody(object, " ", "", object.size()));
        const std::string prefix = route.before + "[";
        const std::string suffix = "0]" + route.after;
        refusedQuickly(route, lengthHead(route.path, hugeArray), rawBody(prefix, "0,", suffix, hugeArray));
        ASSERT_TRUE(program.answersOrdinaryCall());
    }
    // Bodies within the cap whose shape is refused before the token is looked at.
    for (const std::string& body : {tooManyMembers, tooManyValues}) {
        EXPECT_EQ(
            sendCloudRequest(program.port, "POST", kFunctionPath, body, {{"Content-Type", "application/json"}}).body,
            (cloud::Json{{"error", {{"status", "INVALID_ARGUMENT"}, {"message", "Bad Request"}}}}));
    }
    if (kLimitsHold) {
        EXPECT_LT(program.resident() - residentBefore, 64 * 1024);
    }
    EXPECT_TRUE(program.answersOrdinaryCall());
}

// Connections that trickle a header line now and then, more than there are workers: callers
// in between are answered at once, and the tricklers are cut off at the head time-out. The
// time-out is shortened here to keep the test short; the trickling is the same.
TEST(PelorinCloudHostileCallers, TricklingCallersHoldNoWorker)
{
    constexpr auto headTimeout = 2s;
    constexpr auto gap = 500ms;
    HostileProgram program({QStringLiteral("--head-timeout"), QString::number(headTimeout.count())});
    ASSERT_GT(program.port, 0) << program.process.readAllStandardError().toStdString();

    std::mutex mutex;
    std::vector<std::unique_ptr<RawSocket>> tricklers;
    std::atomic<int> cutOff = 0;
    const auto open = [&](size_t count) {
        std::lock_guard lock(mutex);
        while (tricklers.size() < count) {
            tricklers.push_back(std::make_unique<RawSocket>(program.port));
            tricklers.back()->sendAll("POST " + kFunctionPath + " HTTP/1.1\r\n");
        }
    };
    std::atomic<bool> stop = false;
    std::thread trickle([&] {
        while (!stop) {
            std::this_thread::sleep_for(gap);
            std::lock_guard lock(mutex);
            for (auto& socket : tricklers) {
                // A trickler the server cut off comes back at once, as an attacker would.
                if (!socket->sendAll("X-Trickle: 1\r\n")) {
                    ++cutOff;
                    socket = std::make_unique<RawSocket>(program.port);
                    socket->sendAll("POST " + kFunctionPath + " HTTP/1.1\r\n");
                }
            }
        }
    });
    const auto probe = [&] {
        std::chrono::milliseconds took{};
        EXPECT_TRUE(program.answersOrdinaryCall(&took));
        if (kLimitsHold) {
            EXPECT_LT(took, 500ms);
        }
    };
    for (const size_t count : {size_t(8), size_t(64)}) {
        SCOPED_TRACE(std::to_string(count) + " tricklers");
        open(count);
        std::this_thread::sleep_for(gap + 100ms);
        probe();
    }
    // Past the time-out the first tricklers were cut off and came back; the server still answers.
    std::this_thread::sleep_for(headTimeout + gap);
    probe();
    stop = true;
    trickle.join();
    EXPECT_GE(cutOff.load(), 8);

    // A request whose head is complete but whose body trickles is cut off too: 1 KiB every
    // 100 ms falls behind 64 KiB a second within its second second.
    RawSocket slowBody(program.port);
    ASSERT_TRUE(slowBody.sendAll(lengthHead(kFunctionPath, 200 * 1024)));
    const auto started = HostileClock::now();
    bool cut = false;
    while (!cut && HostileClock::now() - started < 5s) {
        cut = !slowBody.sendAll(std::string(1024, ' '));
        pollfd entry{slowBody.fd(), POLLIN, 0};
        cut = cut || ::poll(&entry, 1, 100) > 0;
    }
    EXPECT_TRUE(cut);
    if (kLimitsHold) {
        EXPECT_LT(HostileClock::now() - started, 3s);
    }
    probe();
}

TEST(PelorinCloudHostileCallers, OversizedBodiesAreRefusedWithoutBeingHeld)
{
    HostileProgram program;
    ASSERT_GT(program.port, 0) << program.process.readAllStandardError().toStdString();
    ASSERT_TRUE(program.answersOrdinaryCall());

    // A declared length over the cap is answered before anything is sent, and the connection closed.
    for (const size_t declared : {size_t(10) * 1024 * 1024 * 1024, cloud::functionMaxBodyBytes + 1}) {
        SCOPED_TRACE(declared);
        const auto started = HostileClock::now();
        const RawExchange exchange = exchangeRaw(program.port, lengthHead(kFunctionPath, declared), nullptr, false, 5s);
        EXPECT_EQ(exchange.status, 413) << exchange.answer;
        if (kLimitsHold) {
            EXPECT_LT(HostileClock::now() - started, 200ms); // the answer and the close
        }
    }

    // 300 MiB in chunks stops at the route's cap, and no more than the cap is ever held.
    constexpr size_t streamed = size_t(300) * 1024 * 1024;
    const std::string accessToken = googleTokens(program.port, "owner@example.com").accessToken;
    ASSERT_FALSE(accessToken.empty());
    const struct {
        const char* route;
        std::string path;
        std::string headers;
        size_t cap;
        qint64 growthKiB;
    } streams[] = {
        {"function", kFunctionPath, "", cloud::functionMaxBodyBytes, 2 * 1024},
        // The upload goes to a file as it arrives, and the file goes with the refusal.
        {"drive upload", kUploadPath, "Authorization: Bearer " + accessToken + "\r\n", cloud::defaultMaxBodyBytes,
         8 * 1024},
    };
    for (const auto& stream : streams) {
        SCOPED_TRACE(stream.route);
        const qint64 before = program.resident();
        ResidentPeak peak(program);
        const RawExchange exchange = exchangeRaw(
            program.port, postHead(stream.path, "Transfer-Encoding: chunked\r\n", stream.headers),
            rawBody("", "x", "", streamed), true, 60s);
        const qint64 highest = peak.stop();
        EXPECT_EQ(exchange.status, 413) << exchange.answer.substr(0, 300);
        // What the socket took: the cap, and at most the sockets' buffers beyond it.
        EXPECT_GE(exchange.bodySent, stream.cap);
        EXPECT_LT(exchange.bodySent, stream.cap + 32 * 1024 * 1024);
        if (kLimitsHold) {
            EXPECT_LT(highest - before, stream.growthKiB);
        }
        EXPECT_TRUE(program.answersOrdinaryCall());
    }
}

TEST(PelorinCloudHostileCallers, StopsWithinTwoSecondsDuringAnUpload)
{
    HostileProgram program;
    ASSERT_GT(program.port, 0) << program.process.readAllStandardError().toStdString();
    const std::string accessToken = googleTokens(program.port, "owner@example.com").accessToken;
    ASSERT_FALSE(accessToken.empty());
    // A 50 MiB upload of which the first 8 MiB arrive, then nothing for now.
    RawSocket upload(program.port);
    ASSERT_TRUE(
        upload.sendAll(lengthHead(kUploadPath, 50 * 1024 * 1024, "Authorization: Bearer " + accessToken + "\r\n")));
    ASSERT_TRUE(upload.sendAll(std::string(8 * 1024 * 1024, 'x')));
    const auto started = HostileClock::now();
    program.process.terminate();
    ASSERT_TRUE(program.process.waitForFinished(10000));
    if (kLimitsHold) {
        EXPECT_LT(HostileClock::now() - started, 2s);
    }
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
}

// A server that is its own vendor root asks its register stand-in without a second worker:
// eight accounts checking at once are all answered, and so is everyone else meanwhile.
TEST(PelorinCloudHostileCallers, VatChecksOfItselfAsVendorRootNeedNoSecondWorker)
{
    HostileProgram program({QStringLiteral("--vendor-root"), QStringLiteral("self")});
    ASSERT_GT(program.port, 0) << program.process.readAllStandardError().toStdString();
    ASSERT_TRUE(program.answersOrdinaryCall());
    const std::string path = "/europe-west1-pelorin-local.cloudfunctions.net/checkVatVies";
    std::vector<std::string> tokens;
    for (int i = 0; i < 8; ++i) {
        tokens.push_back(programIdToken(program.dataDir, QStringLiteral("uid-vat-%1").arg(i),
                                        QStringLiteral("vat%1@example.com").arg(i)));
        ASSERT_FALSE(tokens.back().empty());
    }
    const auto started = HostileClock::now();
    std::vector<std::future<int>> checks;
    for (const std::string& token : tokens) {
        checks.push_back(std::async(std::launch::async, [&, token] {
            return callCloudFunction(program.port, path, cloud::Json{{"countryCode", "EL"}, {"vatNumber", "123456783"}},
                                     QString::fromStdString(token))
                .status;
        }));
    }
    std::chrono::milliseconds probeTook{};
    EXPECT_TRUE(program.answersOrdinaryCall(&probeTook));
    for (auto& check : checks)
        EXPECT_EQ(check.get(), 200);
    if (kLimitsHold) {
        EXPECT_LT(probeTook, 200ms);
        EXPECT_LT(HostileClock::now() - started, 2s);
    }
}

} // namespace pelorin::test
