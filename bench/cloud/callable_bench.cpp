// An authenticated callable function over HTTP on a new connection per call, as a caller that
// keeps no connection calls it: a signed-in caller, a small answer (kept_alive_bench measures the
// program's own way, on a kept-alive connection). The server is a pelorin-cloud program of its own
// (PELORIN_BENCH_SERVER, else the one built beside this benchmark), so that two builds of the
// server, before and after a change, are measured by one client.

#include "cloud/token_issuer.h"
#include "cloud/token_secret.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <httplib.h>

namespace {

using namespace pelorin;

class CallableBenchServer {
public:
    CallableBenchServer()
    {
        QString program = qEnvironmentVariable("PELORIN_BENCH_SERVER");
        if (program.isEmpty())
            program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("pelorin-cloud"));
        m_process.start(program,
                        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--print-port"),
                         QStringLiteral("--data-dir"), m_folder.path()});
        if (!m_process.waitForStarted(10000) || !m_process.waitForReadyRead(10000))
            return;
        m_port = m_process.readLine().trimmed().toInt();
        QFile secret(QDir(m_folder.path()).filePath(cloud::TokenSecret::storedFileName()));
        if (secret.open(QIODevice::ReadOnly))
            m_token = cloud::TokenIssuer(secret.readAll(), QStringLiteral("pelorin-local"))
                          .mint({QStringLiteral("uid-bench"), QStringLiteral("bench@example.com"), true,
                                 cloud::Json::object()});
    }
    ~CallableBenchServer()
    {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }

    int port() const { return m_port; }
    const std::string& token() const { return m_token; }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
    std::string m_token;
};

void benchAuthenticatedCallable(benchmark::State& state)
{
    static CallableBenchServer server;
    if (server.port() == 0 || server.token().empty()) {
        state.SkipWithError("The server did not start.");
        return;
    }
    const httplib::Headers headers{{"Authorization", "Bearer " + server.token()}};
    // The size of a typical call's data: a crew member's few fields.
    const std::string body = R"({"data":{"action":"list","workspaceId":"ws-0123456789","note":")"
        + std::string(200, 'x') + R"("}})";
    for (auto _ : state) {
        httplib::Client client("127.0.0.1", server.port());
        const httplib::Result result = client.Post("/europe-west1-pelorin-local.cloudfunctions.net/getAccountAccess",
                                                   headers, body, "application/json");
        if (!result || result->status != 200)
            state.SkipWithError("The call failed.");
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(benchAuthenticatedCallable)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
