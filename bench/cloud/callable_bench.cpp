// An authenticated callable function over HTTP, as the program calls it: one connection per
// call, a signed-in caller, a small answer. Built from the same source on the server before and
// after a change, its throughput shows what the listener and the body handling cost per call.

#include "cloud/cloud_service.h"
#include "cloud/token_secret.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <memory>
#include <thread>

namespace {

using namespace pelorin;

class CallableBenchServer {
public:
    CallableBenchServer()
        : m_service(std::make_unique<cloud::CloudService>(cloud::CloudServiceOptions{
              m_folder.path(), QStringLiteral("pelorin-local"), cloud::TokenSecret::generate(), {}, {}, cloud::defaultMaxBodyBytes}))
    {
        m_token = m_service->tokenIssuer().mint({QStringLiteral("uid-bench"), QStringLiteral("bench@example.com"), true, cloud::Json::object()});
        m_port = m_service->bind(QStringLiteral("127.0.0.1"), 0);
        m_thread = std::thread([this] { m_service->run(); });
    }
    ~CallableBenchServer()
    {
        m_service->stop();
        m_thread.join();
    }

    int port() const { return m_port; }
    const std::string& token() const { return m_token; }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<cloud::CloudService> m_service;
    std::thread m_thread;
    int m_port = 0;
    std::string m_token;
};

void benchAuthenticatedCallable(benchmark::State& state)
{
    static CallableBenchServer server;
    const httplib::Headers headers{{"Authorization", "Bearer " + server.token()}};
    // The size of a typical call's data: a crew member's few fields.
    const std::string body = R"({"data":{"action":"list","workspaceId":"ws-0123456789","note":")" + std::string(200, 'x') + R"("}})";
    for (auto _ : state) {
        httplib::Client client("127.0.0.1", server.port());
        const httplib::Result result =
            client.Post("/europe-west1-pelorin-local.cloudfunctions.net/getAccountAccess", headers, body, "application/json");
        if (!result || result->status != 200)
            state.SkipWithError("The call failed.");
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(benchAuthenticatedCallable)->Unit(benchmark::kMicrosecond)->UseRealTime();

void quietDiagnostics(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietDiagnostics);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
