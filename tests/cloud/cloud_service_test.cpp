/*
 * Checks the server around the functions and hosts: routing by the host in the path, refused
 * names, failing handlers, the request log and calls from several threads. Tests mount small
 * handlers or add functions on a fresh server, then send real HTTP requests and compare the
 * answers with what the handlers saw. Handlers run while the test waits for its reply, so anything
 * they share with it is locked or goes through the store's transactions.
 */
#include "app/core/errors.h"
#include "app/store/statement.h"
#include "cloud/callable_error.h"
#include "tests/cloud/cloud_test_client.h"
#include "tests/support/cloud_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <thread>

namespace pelorin::test {

using cloud::Json;

class CloudServiceTest : public TestEnvironment {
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

TEST_F(CloudServiceTest, PathsWithoutAServingHostAnswer404)
{
    // A handler answers false to say that it does not serve the path, and the request then ends as
    // 404 like one for an unknown host.
    server->service().hosts().mount("example.googleapis.com",
                                    [](const cloud::HostRequest&, httplib::Response&) { return false; });
    // In turn: no host, an empty host, an unknown host, a host under googleapis.com that is not
    // mounted, and a mounted one whose handler declines.
    for (const std::string path : {"/", "//token", "/unknown.example.com/anything",
                                   "/other.googleapis.com/drive/v3/files", "/example.googleapis.com/token"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(sendCloudRequest(server->port(), "GET", path).status, 404);
        EXPECT_EQ(sendCloudRequest(server->port(), "POST", path, "{}").status, 404);
    }
}

TEST_F(CloudServiceTest, AMountedHostGetsTheVendorRequest)
{
    struct Seen {
        std::string method, host, path, code, body, authorization;
    };
    // Requests are handled on the server's threads, so the record is guarded while it grows.
    std::mutex mutex;
    std::vector<Seen> seen;
    // Mounted with a capital letter, yet the handler is given the name in lower case.
    server->service().hosts().mount("Example.googleapis.com",
                                    [&](const cloud::HostRequest& request, httplib::Response& response) {
        if (request.path != "/token")
            return false;
        std::lock_guard lock(mutex);
        // The handler sees the path as the vendor would, without the host segment, and with
        // parameters decoded: c%201 arrives as "c 1".
        seen.push_back({request.http.method, request.host, request.path, request.http.get_param_value("code"),
                        request.http.body, request.http.get_header_value("Authorization")});
        response.set_content(R"({"access_token":"a"})", "application/json");
        return true;
    });

    const CloudReply reply = sendCloudRequest(
        server->port(), "POST", "/example.googleapis.com/token?code=c%201", "grant_type=x",
        {{"Content-Type", "application/x-www-form-urlencoded"}, {"Authorization", "Basic abc"}});
    ASSERT_EQ(reply.status, 200) << reply.text;
    EXPECT_EQ(reply.body, (Json{{"access_token", "a"}}));
    // Host names are not case sensitive.
    EXPECT_EQ(sendCloudRequest(server->port(), "DELETE", "/EXAMPLE.googleapis.com/token").status, 200);
    // The handler is asked but declines before recording, so the count below stays at two.
    EXPECT_EQ(sendCloudRequest(server->port(), "GET", "/example.googleapis.com/token/more").status, 404);

    // Fatal, because the entries are indexed next.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].host, "example.googleapis.com");
    EXPECT_EQ(seen[0].path, "/token");
    EXPECT_EQ(seen[0].code, "c 1");
    EXPECT_EQ(seen[0].body, "grant_type=x");
    EXPECT_EQ(seen[0].authorization, "Basic abc");
    EXPECT_EQ(seen[1].method, "DELETE");
}

TEST_F(CloudServiceTest, AFailingHostAnswers500WithoutDetail)
{
    server->service().hosts().mount("other.googleapis.com",
                                    [](const cloud::HostRequest&, httplib::Response& response) -> bool {
                                        // The handler fails with its response already begun, so
                                        // the 500 has to replace an answer that was under way.
                                        response.set_header("X-Half-Done", "1");
                                        throw std::runtime_error("table drive_files is locked");
                                    });
    const CloudReply reply = sendCloudRequest(server->port(), "GET", "/other.googleapis.com/drive/v3/files");
    EXPECT_EQ(reply.status, 500);
    // The exception's text names a table, which must not reach the client.
    EXPECT_EQ(reply.text.find("drive_files"), std::string::npos) << reply.text;
}

TEST_F(CloudServiceTest, NamesAreTakenOnce)
{
    const auto echo = [](const cloud::CallContext& call) { return call.data; };
    server->addFunction("echoForTest", echo);
    EXPECT_THROW(server->addFunction("echoForTest", echo), ArgumentError);
    EXPECT_THROW(server->addFunction("", echo), ArgumentError);
    // A function name is a single path segment, so a slash in it is refused, as is an empty name.
    EXPECT_THROW(server->addFunction("a/b", echo), ArgumentError);

    const auto serve = [](const cloud::HostRequest&, httplib::Response&) { return true; };
    server->service().hosts().mount("other.googleapis.com", serve);
    // Host names are matched without regard to case, so a second spelling counts as the same name.
    EXPECT_THROW(server->service().hosts().mount("OTHER.googleapis.com", serve), ArgumentError);
    EXPECT_THROW(server->service().hosts().mount("", serve), ArgumentError);
}

TEST_F(CloudServiceTest, TheRequestLogHoldsMethodPathAndStatusOnly)
{
    server->addFunction("echo", [](const cloud::CallContext& call) { return call.data; });
    const QString token = server->issueIdToken(QStringLiteral("uid-1"), QStringLiteral("owner@example.com"));
    const std::string path = (QLatin1Char('/') + server->functionsHost()).toStdString() + "/echo";

    EXPECT_EQ(
        callCloudFunction(server->port(), path + "?access_token=" + token.toStdString(), "body-text", token).status,
        200);
    // A line is written just after its answer went out: wait for it, so the next one comes after.
    ASSERT_TRUE(waitUntil([&] { return server->requestLog().size() == 1; }));
    EXPECT_EQ(sendCloudRequest(server->port(), "GET", "/unknown.example.com/a%0Ab").status, 404);

    ASSERT_TRUE(waitUntil([&] { return server->requestLog().size() == 2; }));
    const QStringList log = server->requestLog();
    // The query is cut off, as it is where the token would show.
    EXPECT_EQ(log[0], QStringLiteral("POST /europe-west1-pelorin-local.cloudfunctions.net/echo 200"));
    // A decoded line break stays inside its line.
    EXPECT_EQ(log[1], QStringLiteral("GET /unknown.example.com/a?b 404"));
    for (const QString& line : log) {
        EXPECT_FALSE(line.contains(token));
        EXPECT_FALSE(line.contains(QStringLiteral("body-text")));
    }
}

TEST_F(CloudServiceTest, ConcurrentCallsShareTheStoreSafely)
{
    server->service().store().withDatabase([](Database& db) {
        db.executeScript(QStringLiteral("CREATE TABLE counter (n INTEGER NOT NULL); INSERT INTO counter VALUES (0);"));
    });
    cloud::CloudStore& store = server->service().store();
    server->addFunction("next", [&store](const cloud::CallContext&) {
        // Reading and writing have to be one transaction. If two calls both read 4, both would
        // answer 5 and one count would be lost.
        return store.inTransaction([](Database& db) {
            const qint64 next = db.scalar(QStringLiteral("SELECT n FROM counter")).toInt() + 1;
            db.execute(QStringLiteral("UPDATE counter SET n = ?"), {next});
            return Json(next);
        });
    });
    const QString token = server->issueIdToken(QStringLiteral("uid-1"));
    const std::string path = (QLatin1Char('/') + server->functionsHost()).toStdString() + "/next";

    constexpr int threads = 6;
    constexpr int callsEach = 8;
    // Sized before the threads start: each one appends only to its own list, so no lock is needed
    // and the outer vector never moves.
    std::vector<std::vector<qint64>> results(threads);
    std::vector<std::thread> callers;
    for (int t = 0; t < threads; ++t) {
        callers.emplace_back([&, t] {
            for (int i = 0; i < callsEach; ++i) {
                const CloudReply reply = callCloudFunction(server->port(), path, nullptr, token);
                // A failed call is kept as its negative status, such as -500, which the check for
                // the smallest value then reports.
                results[t].push_back(reply.status == 200 ? reply.body.at("result").get<qint64>() : -reply.status);
            }
        });
    }
    // The lists are read only after each thread has ended.
    for (std::thread& caller : callers)
        caller.join();

    std::set<qint64> seen;
    for (const auto& list : results)
        seen.insert(list.begin(), list.end());
    // 6 * 8 = 48 different numbers, the smallest 1 and the largest 48, can only be 1 to 48 without
    // a gap or a repeat.
    EXPECT_EQ(seen.size(), size_t(threads * callsEach));
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), threads * callsEach);
}

} // namespace pelorin::test
