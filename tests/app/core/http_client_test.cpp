/*
 * Sends requests over loopback to hosts that the tests set up themselves, and checks what arrives
 * there and what comes back. CloudEndpoints::route turns a name such as answers.test into an
 * address that reaches the mounted host, so mountHost has to come before the request. taskResult
 * hands back the finished response, while startTask gives a probe to the tests that watch a
 * pending request or expect an error. The time-out test moves the fixture's clock by hand instead
 * of waiting.
 */
#include "app/core/cloud_endpoints.h"
#include "app/core/errors.h"
#include "app/core/http_client.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/support/task_result.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

using namespace pelorin;

namespace {

class HttpClientTest : public test::CloudFixture { };

// Whether a shared library of that name is mapped into this process.
bool httpClientLibraryLoaded(const QByteArray& name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    // The slash ties the match to the start of a file name. If the maps cannot be opened the
    // answer is false, the same as for a library that is not loaded.
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/" + name);
}

} // namespace

TEST_F(HttpClientTest, TheNetworkModuleComesWithTheFirstRequest)
{
    auto host = std::make_shared<test::TestHost>([](const test::ReceivedRequest&) {
        return test::TestHost::Answer{204, "text/plain", "", ""};
    });
    mountHost("first.test", host);
    // This holds only while nothing in the process has sent a request, since the library would
    // then be mapped already. The test therefore has to run before the others when they share a
    // process.
    EXPECT_FALSE(httpClientLibraryLoaded("libpelorin_network.so"));
    HttpRequest request;
    request.url = CloudEndpoints::route(QUrl(QStringLiteral("https://first.test/ping")));
    EXPECT_EQ(test::taskResult(HttpClient::instance().send(request)).status, 204);
    EXPECT_TRUE(httpClientLibraryLoaded("libpelorin_network.so"));
}

TEST_F(HttpClientTest, AnyStatusIsAnAnswerAndRedirectsAreNotFollowed)
{
    auto host = std::make_shared<test::TestHost>([](const test::ReceivedRequest& request) {
        // A client that followed this redirect would leave the mounted host and could not report
        // the 302 expected below.
        if (request.path == "/moved")
            return test::TestHost::Answer{302, "text/plain", "", "http://127.0.0.1:1/elsewhere"};
        return test::TestHost::Answer{418, "application/json", R"({"error":"teapot"})", ""};
    });
    mountHost("answers.test", host);

    HttpRequest request;
    request.method = "PUT";
    request.url = CloudEndpoints::route(QUrl(QStringLiteral("https://answers.test/brew?kind=%2Bmint")));
    request.headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer abc"));
    request.body = "{}";
    const HttpResponse brewed = test::taskResult(HttpClient::instance().send(request));
    EXPECT_EQ(brewed.status, 418);
    EXPECT_EQ(brewed.body, QByteArray(R"({"error":"teapot"})"));
    ASSERT_EQ(host->received().size(), 1u);
    EXPECT_EQ(host->received()[0].method, "PUT");
    // The host records the query decoded, so %2B in the address reads back as a plus sign.
    EXPECT_EQ(host->received()[0].query, "kind=+mint");
    EXPECT_EQ(host->received()[0].authorization, "Bearer abc");

    // The request is used again, so the method, the header and the body stay and only the address
    // changes.
    request.url = CloudEndpoints::route(QUrl(QStringLiteral("https://answers.test/moved")));
    EXPECT_EQ(test::taskResult(HttpClient::instance().send(request)).status, 302);
    EXPECT_EQ(host->received().size(), 2u);
}

TEST_F(HttpClientTest, AServerThatNeverAnswersTimesOutOnTheTimerSource)
{
    QTcpServer silent;
    // Port 0 lets the system pick a free one. The connection is taken up, but nothing in the test
    // reads from it or replies.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/slow").arg(silent.serverPort()));
    request.timeout = std::chrono::seconds(30);
    auto probe = test::startTask(HttpClient::instance().send(request));
    // Time must not move before the request is under way, or the 30 seconds could be counted from
    // a later start.
    ASSERT_TRUE(test::waitUntil([&] { return silent.hasPendingConnections(); }));
    time().advance(std::chrono::seconds(29));
    // This wait is expected to run out, so its result is ignored. It gives a time-out that fires
    // too early the chance to show before the next check.
    test::waitUntil([&] { return probe->done; }, 100);
    EXPECT_FALSE(probe->done);
    time().advance(std::chrono::seconds(1));
    ASSERT_TRUE(test::waitUntil([&] { return probe->done; }));
    EXPECT_EQ(test::errorTextOf(probe->error), QStringLiteral("No answer from 127.0.0.1 within 30 seconds."));
    try {
        // The text alone does not prove the kind of error, so it is thrown again and sorted by
        // type.
        std::rethrow_exception(probe->error);
    } catch (const TimeoutError&) {
    } catch (...) {
        ADD_FAILURE() << "not a time-out";
    }
}

TEST_F(HttpClientTest, ARefusedConnectionIsATransportError)
{
    QTcpServer closed;
    // Listening and closing again yields a port number that nothing listens on any more, so the
    // connection is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    auto probe = test::startTask(HttpClient::instance().send(request));
    ASSERT_TRUE(test::waitUntil([&] { return probe->done; }));
    EXPECT_EQ(test::errorTextOf(probe->error), QStringLiteral("Network request failed: the connection was refused."));
    EXPECT_EQ(test::errorTextOf(probe->error, QStringLiteral("el")),
              QString::fromUtf8("Το αίτημα δικτύου απέτυχε: η σύνδεση απορρίφθηκε."));
}

TEST(HttpFormTest, EncodesEveryReservedCharacter)
{
    // A space becomes %20 and a real plus sign %2B. Letters beyond ASCII are escaped byte by byte
    // in UTF-8, so Ω gives %CE%A9, while ~ . - _ stay as they are.
    EXPECT_EQ(formEncode({{QStringLiteral("a b"), QStringLiteral("x+y&z=1/2")},
                          {QStringLiteral("e"), QStringLiteral("Ωμέγα~.-_")}}),
              QByteArray("a%20b=x%2By%26z%3D1%2F2&e=%CE%A9%CE%BC%CE%AD%CE%B3%CE%B1~.-_"));
}

// A body of pieces arrives as the body they make joined, its length declared, empty pieces and
// ones larger than a socket's buffers among them (under the test host's cap of 1 MiB).
TEST_F(HttpClientTest, APiecedBodyArrivesAsTheBodyItsPiecesMake)
{
    auto host = std::make_shared<test::TestHost>([](const test::ReceivedRequest& request) {
        // The host answers with the length it received, which the loop compares with the joined
        // size.
        return test::TestHost::Answer{200, "text/plain", QByteArray::number(request.body.size()).toStdString(), ""};
    });
    mountHost("pieces.test", host);
    const QByteArray large = QByteArray(400 * 1024, 'Q') + "end";
    // The bodies come to 1, 409613 (5 + 409603 + 5) and 819206 bytes, the last still under the cap
    // of 1048576.
    const QByteArrayList cases[] = {{"a"}, {"", "head,", large, "", ",tail"}, {large, large}};
    for (const QByteArrayList& pieces : cases) {
        SCOPED_TRACE(pieces.size());
        HttpRequest request;
        request.method = "PATCH";
        request.url = CloudEndpoints::route(QUrl(QStringLiteral("https://pieces.test/upload")));
        request.bodyPieces = pieces;
        const HttpResponse answer = test::taskResult(HttpClient::instance().send(request));
        const QByteArray joined = pieces.join();
        EXPECT_EQ(answer.body, QByteArray::number(joined.size()));
        ASSERT_FALSE(host->received().empty());
        // Comparing inside EXPECT_TRUE keeps a failure from printing hundreds of kilobytes.
        EXPECT_TRUE(host->received().back().body == joined.toStdString());
    }
}

// A sink hears a successful answer's body piece by piece, and nothing of any other answer,
// which stays the response's body; a pieced upload's reader is told how far it has come.
TEST_F(HttpClientTest, ASinkTakesASuccessfulBodyAndAnErrorBodyStaysTheResponses)
{
    // Appended in place: GCC 12 at -O2 mistakes the copy of a joined temporary for an overflow.
    std::string large(600 * 1024, 'S');
    large += "end";
    auto host = std::make_shared<test::TestHost>([&large](const test::ReceivedRequest& request) {
        if (request.path == "/missing")
            return test::TestHost::Answer{404, "application/json", R"({"error":"gone"})", ""};
        return test::TestHost::Answer{200, "application/octet-stream", large, ""};
    });
    mountHost("sink.test", host);
    for (const char* path : {"/file", "/missing"}) {
        SCOPED_TRACE(path);
        HttpRequest request;
        request.url = CloudEndpoints::route(QUrl(QStringLiteral("https://sink.test") + QLatin1String(path)));
        QByteArray sunk;
        request.bodySink = [&sunk](QByteArrayView piece) { sunk += piece; };
        const HttpResponse answer = test::taskResult(HttpClient::instance().send(request));
        if (answer.ok()) {
            EXPECT_TRUE(sunk.toStdString() == large);
            EXPECT_TRUE(answer.body.isEmpty());
        } else {
            EXPECT_EQ(answer.status, 404);
            EXPECT_TRUE(sunk.isEmpty());
            EXPECT_EQ(answer.body, QByteArray(R"({"error":"gone"})"));
        }
    }

    HttpRequest upload;
    upload.method = "PUT";
    upload.url = CloudEndpoints::route(QUrl(QStringLiteral("https://sink.test/upload")));
    upload.bodyPieces = {"head,", QByteArray(300 * 1024, 'U')};
    // Only the largest offset is kept, so the order of the reports does not matter. It must reach
    // the full length of both pieces, 307205 bytes.
    qint64 furthest = 0;
    upload.bodyRead = [&furthest](qint64 offset) { furthest = std::max(furthest, offset); };
    test::taskResult(HttpClient::instance().send(upload));
    EXPECT_EQ(furthest, 5 + 300 * 1024);
}
