// A signed-in callable function on one kept-alive connection, as the program's client calls it,
// beside a bare server of the same HTTP library answering the same body on a kept-alive
// connection too: the cost of pelorin-cloud's front, workers, token check and function over the
// library's own thread-per-connection serving. A second pair asks a path no service serves, so
// that the listener's part shows apart from the function's. Both servers run in this process on loopback, so
// the CPU time is the client's and the server's together. The ratio printed is of times per call
// (pelorin-cloud's over the bare server's); the calls per second compare as its inverse.

#include "bench/support/paired_ratio_reporter.h"
#include "cloud/cloud_service.h"
#include "cloud/token_secret.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

namespace {

using namespace pelorin;

const std::string kKeptAlivePath = "/europe-west1-pelorin-local.cloudfunctions.net/getAccountAccess";
// A host no stand-in serves: pelorin-cloud answers it 404 "Not Found".
const std::string kKeptAliveUnservedPath = "/unserved.invalid/ping";
// The size of a typical call's data: a crew member's few fields.
const std::string kKeptAliveBody = R"({"data":{"action":"list","workspaceId":"ws-0123456789","note":")"
    + std::string(200, 'x') + R"("}})";

// pelorin-cloud in this process, and the answer its function gives the bench's caller.
class KeptAliveCloud {
public:
    KeptAliveCloud() : m_service(std::make_unique<cloud::CloudService>(options(m_folder.path())))
    {
        m_port = m_service->bind(QStringLiteral("127.0.0.1"), 0);
        m_thread = std::thread([this] { m_service->run(); });
        m_headers = {
            {"Authorization",
             "Bearer "
                 + m_service->tokenIssuer().mint(
                     {QStringLiteral("uid-bench"), QStringLiteral("bench@example.com"), true, cloud::Json::object()})}};
        httplib::Client client("127.0.0.1", m_port);
        if (const httplib::Result result = client.Post(kKeptAlivePath, m_headers, kKeptAliveBody, "application/json");
            result && result->status == 200) {
            m_answer = result->body;
            m_answerType = result->get_header_value("Content-Type");
        }
    }
    ~KeptAliveCloud()
    {
        m_service->stop();
        m_thread.join();
    }

    int port() const { return m_port; }
    const httplib::Headers& headers() const { return m_headers; }
    const std::string& answer() const { return m_answer; }
    const std::string& answerType() const { return m_answerType; }

private:
    static cloud::CloudServiceOptions options(const QString& folder)
    {
        cloud::CloudServiceOptions options;
        options.dataDir = folder;
        options.tokenSecret = cloud::TokenSecret::generate();
        return options;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<cloud::CloudService> m_service;
    int m_port = 0;
    std::thread m_thread;
    httplib::Headers m_headers;
    std::string m_answer;
    std::string m_answerType;
};

// The library's own server answering every POST with the same body, keeping its connections
// for as many requests as pelorin-cloud does.
class KeptAliveBareServer {
public:
    KeptAliveBareServer(std::string answer, std::string answerType)
        : m_answer(std::move(answer)), m_answerType(std::move(answerType))
    {
        m_server.set_keep_alive_max_count(1000);
        // As pelorin-cloud's front does: an answer's head and body leave without waiting for an acknowledgement.
        m_server.set_tcp_nodelay(true);
        m_server.Post(kKeptAlivePath, [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(m_answer, m_answerType.c_str());
        });
        m_server.Get(kKeptAliveUnservedPath, [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("Not Found", "text/plain; charset=utf-8");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~KeptAliveBareServer()
    {
        m_server.stop();
        m_thread.join();
    }

    int port() const { return m_port; }

private:
    std::string m_answer;
    std::string m_answerType;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

KeptAliveCloud& keptAliveCloud()
{
    static KeptAliveCloud cloud;
    return cloud;
}

// The signed-in call, or a GET of a path no service serves (answered 404 with a short text).
enum class KeptAliveCall { Callable, Unserved };

void keptAliveCalls(benchmark::State& state, int port, KeptAliveCall call)
{
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    // As the program's own client does (Qt's sets it): a request's body follows its head at once.
    client.set_tcp_nodelay(true);
    const httplib::Headers& headers = keptAliveCloud().headers();
    for (auto _ : state) {
        const httplib::Result result = call == KeptAliveCall::Callable
            ? client.Post(kKeptAlivePath, headers, kKeptAliveBody, "application/json")
            : client.Get(kKeptAliveUnservedPath, headers);
        if (!result || result->status != (call == KeptAliveCall::Callable ? 200 : 404)) {
            state.SkipWithError("The call failed.");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

KeptAliveBareServer& keptAliveBare()
{
    static KeptAliveBareServer bare(keptAliveCloud().answer(), keptAliveCloud().answerType());
    return bare;
}

void benchKeptAliveCallable(benchmark::State& state)
{
    KeptAliveCloud& cloud = keptAliveCloud();
    if (cloud.answer().empty()) {
        state.SkipWithError("The server did not answer the signed-in call.");
        return;
    }
    keptAliveCalls(state, cloud.port(), KeptAliveCall::Callable);
}

void benchKeptAliveBare(benchmark::State& state)
{
    keptAliveCalls(state, keptAliveBare().port(), KeptAliveCall::Callable);
}

void benchKeptAliveUnserved(benchmark::State& state)
{
    keptAliveCalls(state, keptAliveCloud().port(), KeptAliveCall::Unserved);
}

void benchKeptAliveBareUnserved(benchmark::State& state)
{
    keptAliveCalls(state, keptAliveBare().port(), KeptAliveCall::Unserved);
}

} // namespace

BENCHMARK(benchKeptAliveCallable)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(benchKeptAliveBare)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(benchKeptAliveUnserved)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(benchKeptAliveBareUnserved)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::runPairedBenchmarks(
        argc, argv,
        {{"signed-in callable, kept alive", "benchKeptAliveCallable/process_time/real_time",
          "benchKeptAliveBare/process_time/real_time"},
         // The listener alone: pelorin-cloud's front, workers and routing, no function or token.
         {"unserved path, kept alive", "benchKeptAliveUnserved/process_time/real_time",
          "benchKeptAliveBareUnserved/process_time/real_time"}});
}
