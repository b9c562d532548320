#include "cloud/request_limits.h"
#include "tests/cloud/cloud_test_client.h"
#include "tests/cloud/raw_http_exchange.h"
#include "tests/support/cloud_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

namespace pelorin::test {

namespace {

// Sends the head and the whole body without looking for an answer, going on until the socket
// refuses, and only then reads what came back: a client that does not watch while it sends.
std::string sendAllThenRead(int port, const std::string& head, const RawBodySource& body, bool chunked)
{
    RawSocket socket(port);
    if (!socket.connected() || !socket.sendAll(head))
        return {};
    std::string piece(64 * 1024, '\0');
    size_t offset = 0;
    for (;;) {
        const size_t count = body(offset, piece.data(), piece.size());
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", count);
        const std::string framed = chunked ? std::string(size) + piece.substr(0, count) + "\r\n"
                                           : piece.substr(0, count);
        if ((count == 0 && !chunked) || !socket.sendAll(framed) || count == 0)
            break;
        offset += count;
    }
    std::string answer;
    char buffer[4096];
    for (;;) {
        pollfd entry{socket.fd(), POLLIN, 0};
        if (::poll(&entry, 1, 5000) <= 0)
            break;
        const ssize_t count = ::recv(socket.fd(), buffer, sizeof buffer, 0);
        if (count <= 0)
            break;
        answer.append(buffer, size_t(count));
    }
    return answer;
}

// The HTTP library's own client, sending the body chunked or with its length: it reads the
// answer only when its sending ended without a broken connection.
std::string sendThroughTheLibrary(int port, const std::string& path, size_t total, bool chunked)
{
    httplib::Client client("127.0.0.1", port);
    const RawBodySource body = rawBody(R"({"data":")", "x", R"("})", total);
    std::string piece(64 * 1024, '\0');
    const auto provide = [&](size_t offset, httplib::DataSink& sink) {
        const size_t count = body(offset, piece.data(), piece.size());
        if (count == 0)
            sink.done();
        return count == 0 || sink.write(piece.data(), count);
    };
    const httplib::Result result = chunked
        ? client.Post(path, provide, "application/json")
        : client.Post(
            path, total, [&](size_t offset, size_t, httplib::DataSink& sink) { return provide(offset, sink); },
            "application/json");
    return result ? "HTTP/1.1 " + std::to_string(result->status) + " " : httplib::to_string(result.error());
}

} // namespace

class RefusedBodiesTest : public TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        server = std::make_unique<CloudServer>();
    }
    void TearDown() override
    {
        server.reset();
        TestEnvironment::TearDown();
    }
    std::unique_ptr<CloudServer> server;
};

// A caller still sending a body over the cap gets the 413 to read, every time, rather than a
// connection reset; the server then closes without waiting for the rest.
TEST_F(RefusedBodiesTest, ACallerStillSendingReadsThe413)
{
    const std::string path = "/" + server->functionsHost().toStdString() + "/crewAccess";
    constexpr size_t sent = 3 * cloud::functionMaxBodyBytes;
    const std::string lengthHead = "POST " + path
        + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(sent)
        + "\r\n\r\n";
    const std::string chunkedHead = "POST " + path
        + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
    const struct {
        const char* label;
        const std::string& head;
        bool chunked;
        bool watching; // stops sending once the answer begins
        size_t library = 0; // the body the library's client sends, when it sends
    } callers[] = {
        {"declared length, watching", lengthHead, false, true},
        {"chunked, watching", chunkedHead, true, true},
        {"declared length, sending on", lengthHead, false, false},
        {"chunked, sending on", chunkedHead, true, false},
        // It reads the answer only when its whole body went out, which the drain lets a body
        // of 50 MB do, fifty times the cap.
        {"chunked, the library's client", chunkedHead, true, false, cloud::functionMaxBodyBytes + 512 * 1024},
        {"50 MB chunked, the library's client", chunkedHead, true, false, 50 * 1000 * 1000},
        {"50 MB declared, the library's client", lengthHead, false, false, 50 * 1000 * 1000},
    };
    for (const auto& caller : callers) {
        SCOPED_TRACE(caller.label);
        for (int attempt = 0; attempt < 10; ++attempt) {
            SCOPED_TRACE(attempt);
            const RawBodySource body = rawBody(R"({"data":")", "x", R"("})", sent);
            const std::string answer = caller.library
                ? sendThroughTheLibrary(server->port(), path, caller.library, caller.chunked)
                : caller.watching
                ? exchangeRaw(server->port(), caller.head, body, caller.chunked, std::chrono::seconds(10)).answer
                : sendAllThenRead(server->port(), caller.head, body, caller.chunked);
            EXPECT_TRUE(answer.starts_with("HTTP/1.1 413 ")) << answer.substr(0, 100);
        }
    }
    // The server goes on answering.
    const QString token = server->issueIdToken(QStringLiteral("caller-uid"), QStringLiteral("caller@example.com"));
    EXPECT_EQ(callCloudFunction(server->port(), path, cloud::Json{{"op", "listBoats"}}, token).status, 200);
}

} // namespace pelorin::test
