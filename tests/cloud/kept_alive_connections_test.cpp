#include "app/core/http_client.h"
#include "tests/cloud/hostile_program.h"
#include "tests/cloud/raw_http_exchange.h"
#include "tests/cloud/standin_test_client.h"
#include "tests/support/task_result.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Connections carry one request after another (HTTP/1.1's default), wait for the next in the
// front for the idle time-out, and close after an answer when the request was not read to its
// end or its caller asks. The idle time-out is shortened to a second to keep the tests short.
namespace pelorin::test {

namespace {

using namespace std::chrono_literals;

// What came back on one connection: the whole answers in order, and whether it then closed.
struct KeptAliveReplies {
    std::vector<std::string> answers;
    bool closed = false;
};

// Reads until count whole answers are in and, when waitForClose, until the server closes;
// gives up after timeout.
KeptAliveReplies keptAliveReplies(RawSocket& socket, size_t count, bool waitForClose,
                                  std::chrono::milliseconds timeout = 5s)
{
    KeptAliveReplies replies;
    std::string received;
    const auto until = HostileClock::now() + timeout;
    while (HostileClock::now() < until && (replies.answers.size() < count || (waitForClose && !replies.closed))) {
        pollfd entry{socket.fd(), POLLIN, 0};
        if (::poll(&entry, 1, 50) <= 0)
            continue;
        char buffer[64 * 1024];
        const ssize_t read = ::recv(socket.fd(), buffer, sizeof buffer, 0);
        if (read <= 0) {
            replies.closed = true;
            break;
        }
        received.append(buffer, size_t(read));
        while (const auto length = rawAnswerLength(received)) {
            replies.answers.push_back(received.substr(0, *length));
            received.erase(0, *length);
        }
    }
    return replies;
}

const std::string keptAliveDocuments
    = "/firestore.googleapis.com/v1/projects/pelorin-local/databases/(default)/documents";

bool keptAliveSaysClose(const std::string& answer)
{
    std::string head = answer.substr(0, answer.find("\r\n\r\n"));
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return head.find("\r\nconnection: close") != std::string::npos;
}

std::string keptAliveCall(const std::string& idToken, const std::string& extraHeaders = {},
                          const std::string& version = "HTTP/1.1")
{
    const std::string body = R"({"data":null})";
    return "POST " + kAccountAccessPath + " " + version
        + "\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nAuthorization: Bearer " + idToken
        + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
}

} // namespace

class KeptAliveConnectionsTest : public TestEnvironment {
protected:
    // The program runs on the real clock: its tokens are made before the test's fake time begins.
    void SetUp() override
    {
        program = std::make_unique<HostileProgram>(QStringList{QStringLiteral("--idle-timeout"), QStringLiteral("1")});
        ASSERT_GT(program->port, 0) << program->process.readAllStandardError().toStdString();
        idToken = programIdToken(program->dataDir, QStringLiteral("uid-kept"), QStringLiteral("kept@example.com"));
        accessToken = googleTokens(program->port, "kept@example.com").accessToken;
        ASSERT_FALSE(accessToken.empty());
        const StandinReply uploaded = standinRequest(
            program->port, "POST", "/www.googleapis.com/upload/drive/v3/files?uploadType=media&fields=id",
            std::string(3 * 1024 * 1024, 'k'), "application/octet-stream", bearer(accessToken));
        ASSERT_EQ(uploaded.status, 200);
        fileId = uploaded.body.value("id", "");
        const cloud::Json document{{"fields", {{"text", {{"stringValue", std::string(100000, 'q')}}}}}};
        ASSERT_EQ(standinRequest(program->port, "PATCH", keptAliveDocuments + "/account_backups/uid-kept/snapshots/d1",
                                 document.dump(), "application/json", bearer(idToken))
                      .status,
                  200);
        TestEnvironment::SetUp();
    }
    void TearDown() override
    {
        program.reset();
        TestEnvironment::TearDown();
    }

    std::string download() const
    {
        return "GET /www.googleapis.com/drive/v3/files/" + fileId
            + "?alt=media HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + accessToken + "\r\n\r\n";
    }

    // A query of the account's documents, whose answer the listener writes chunked.
    std::string query() const
    {
        const std::string body = R"({"structuredQuery":{"from":[{"collectionId":"snapshots"}]}})";
        return "POST " + keptAliveDocuments
            + "/account_backups/uid-kept:runQuery HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
            + "Authorization: Bearer " + idToken + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n"
            + body;
    }

    std::unique_ptr<HostileProgram> program;
    std::string idToken;
    std::string accessToken;
    std::string fileId;
};

TEST_F(KeptAliveConnectionsTest, OneConnectionCarriesRequestAfterRequestUntilItsCallerOrItsRequestEndsIt)
{
    const std::string call = keptAliveCall(idToken);
    const std::string unreadUpload = "POST /www.googleapis.com/upload/drive/v3/files?uploadType=media HTTP/1.1\r\n"
                                     "Host: 127.0.0.1\r\nContent-Length: 1048576\r\n\r\n";
    const struct {
        const char* label;
        std::vector<std::string> sends; // one after the other, each once the answers before it are in
        std::vector<int> statuses;
        bool closes; // after the last answer, and says so in it
    } cases[] = {
        // The query and the download are written by the listener itself, a piece at a time.
        {"one after the other", {call, query(), download(), call}, {200, 200, 200, 200}, false},
        {"sent together", {call + download() + query() + call}, {200, 200, 200, 200}, false},
        {"the caller closes", {call, keptAliveCall(idToken, "Connection: close\r\n")}, {200, 200}, true},
        {"HTTP/1.0", {keptAliveCall(idToken, {}, "HTTP/1.0")}, {200}, true},
        // The body is never read (the token is checked first), so the connection cannot go on.
        {"a body left unread", {call, unreadUpload}, {200, 401}, true},
    };
    for (const auto& kase : cases) {
        SCOPED_TRACE(kase.label);
        RawSocket socket(program->port);
        std::vector<std::string> answers;
        bool closed = false;
        for (const std::string& send : kase.sends) {
            ASSERT_TRUE(socket.sendAll(send));
            // Each send but the last is one request; the last carries the rest.
            const size_t expected = &send == &kase.sends.back() ? kase.statuses.size() - answers.size() : 1;
            const KeptAliveReplies replies = keptAliveReplies(socket, expected, false);
            answers.insert(answers.end(), replies.answers.begin(), replies.answers.end());
            closed = replies.closed;
        }
        ASSERT_EQ(answers.size(), kase.statuses.size());
        for (size_t i = 0; i < answers.size(); ++i) {
            EXPECT_TRUE(answers[i].starts_with("HTTP/1.1 " + std::to_string(kase.statuses[i]) + " "))
                << answers[i].substr(0, 100);
            EXPECT_EQ(keptAliveSaysClose(answers[i]), kase.closes && i + 1 == answers.size()) << i;
        }
        if (kase.closes) {
            EXPECT_TRUE(closed || keptAliveReplies(socket, 0, true, 2s).closed);
        } else {
            EXPECT_FALSE(closed);
        }
    }
}

TEST_F(KeptAliveConnectionsTest, AnIdleConnectionIsClosedAfterTheIdleTimeOut)
{
    RawSocket socket(program->port);
    ASSERT_TRUE(socket.sendAll(keptAliveCall(idToken)));
    ASSERT_EQ(keptAliveReplies(socket, 1, false).answers.size(), 1u);
    const auto answered = HostileClock::now();
    EXPECT_TRUE(keptAliveReplies(socket, 0, true, 4s).closed);
    const auto waited = HostileClock::now() - answered;
    EXPECT_GE(waited, 900ms);
    if (kLimitsHold) {
        EXPECT_LT(waited, 2s);
    }
    // A head begun before the time-out gets the head's own time to end.
    RawSocket slow(program->port);
    const std::string request = keptAliveCall(idToken);
    ASSERT_TRUE(slow.sendAll(request));
    ASSERT_EQ(keptAliveReplies(slow, 1, false).answers.size(), 1u);
    std::this_thread::sleep_for(700ms);
    ASSERT_TRUE(slow.sendAll(request.substr(0, 10)));
    std::this_thread::sleep_for(700ms);
    ASSERT_TRUE(slow.sendAll(request.substr(10)));
    const KeptAliveReplies replies = keptAliveReplies(slow, 1, false);
    ASSERT_EQ(replies.answers.size(), 1u);
    EXPECT_TRUE(replies.answers[0].starts_with("HTTP/1.1 200 "));
}

// The program's own HTTP client keeps its connections and opens new ones once the server has
// closed them for idleness.
TEST_F(KeptAliveConnectionsTest, TheProgramsOwnClientCallsOnKeptAliveConnections)
{
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(program->port)
                       + QString::fromStdString(kAccountAccessPath));
    request.headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    request.headers.insert(QStringLiteral("Authorization"),
                           QStringLiteral("Bearer ") + QString::fromStdString(idToken));
    request.body = R"({"data":null})";
    HttpRequest fetch;
    fetch.url = QUrl(QStringLiteral("http://127.0.0.1:%1/www.googleapis.com/drive/v3/files/%2?alt=media")
                         .arg(program->port)
                         .arg(QString::fromStdString(fileId)));
    fetch.headers.insert(QStringLiteral("Authorization"),
                         QStringLiteral("Bearer ") + QString::fromStdString(accessToken));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(taskResult(HttpClient::instance().send(request)).status, 200) << i;
        const HttpResponse fetched = taskResult(HttpClient::instance().send(fetch));
        EXPECT_EQ(fetched.status, 200);
        EXPECT_EQ(fetched.body, QByteArray(3 * 1024 * 1024, 'k'));
        // The server closes the idle connections meanwhile.
        std::this_thread::sleep_for(1500ms);
    }
}

} // namespace pelorin::test
