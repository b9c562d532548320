// The drive stand-in as its store grows: a 1-byte upload and a listing of one account's files,
// on an empty store and on one holding 400 MB of other accounts' files. Both go through HTTP
// to pelorin-cloud's service on loopback, as the program's calls do. On a sound store the two
// cost about the same (compare the /0 and /400 runs of each).

#include "cloud/cloud_service.h"
#include "cloud/standins/vendor_http.h"
#include "cloud/token_secret.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <map>
#include <memory>
#include <thread>

namespace {

using namespace pelorin;

constexpr qsizetype otherFileBytes = 4 * 1024 * 1024;
constexpr int listedFiles = 20;

// A running service whose drive holds `megabytes` of files of other accounts, and the access
// tokens of two accounts of its own: one that uploads, one whose 20 files are listed.
class DriveBenchServer {
public:
    explicit DriveBenchServer(int megabytes)
        : m_service(std::make_unique<cloud::CloudService>(
            cloud::CloudServiceOptions{.dataDir = m_folder.path(),
                                       .tokenSecret = cloud::TokenSecret::generate(),
                                       .requestLog = {},
                                       .standins = {},
                                       .vendorCalls = {},
                                       .quotas = {}}))
    {
        cloud::DriveFiles& files = m_service->standins().driveFiles();
        const QByteArray content(otherFileBytes, 'b');
        m_service->store().inTransaction([&](Database&) {
            for (int i = 0; i < megabytes / 4; ++i)
                files.create(
                    fileOf(QStringLiteral("other-%1").arg(i % 25), files, QStringLiteral("backup-%1.json").arg(i)),
                    content);
        });
        m_uploader = tokenFor(QStringLiteral("uploader@example.com"));
        m_lister = tokenFor(QStringLiteral("lister@example.com"));
        const QString listerSub
            = m_service->standins().googleAccounts().accountForEmail(QStringLiteral("lister@example.com")).sub;
        for (int i = 0; i < listedFiles; ++i)
            files.create(fileOf(listerSub, files, QStringLiteral("file-%1.json").arg(i)), QByteArray("{}"));
        m_port = m_service->bind(QStringLiteral("127.0.0.1"), 0);
        m_thread = std::thread([this] { m_service->run(); });
    }
    ~DriveBenchServer()
    {
        m_service->stop();
        m_thread.join();
    }

    int port() const { return m_port; }
    const std::string& uploader() const { return m_uploader; }
    const std::string& lister() const { return m_lister; }

private:
    static cloud::DriveFile fileOf(const QString& owner, cloud::DriveFiles& files, const QString& name)
    {
        cloud::DriveFile file;
        file.owner = owner;
        file.name = name;
        file.mimeType = QStringLiteral("application/json");
        file.parent = files.root(owner).id;
        return file;
    }
    std::string tokenFor(const QString& email)
    {
        cloud::GoogleOAuthStore& google = m_service->standins().googleAccounts();
        const cloud::OAuthGrant grant{google.accountForEmail(email), m_service->standins().settings().oauthClientId,
                                      QStringLiteral("https://www.googleapis.com/auth/drive.file")};
        return google.issueTokens(grant, cloud::vendor::nowMs() + 3600 * 1000, "bench").accessToken;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<cloud::CloudService> m_service;
    std::thread m_thread;
    int m_port = 0;
    std::string m_uploader;
    std::string m_lister;
};

// One server per store size, made on first use and kept for the rest of the run.
DriveBenchServer& serverHolding(int megabytes)
{
    static std::map<int, std::unique_ptr<DriveBenchServer>> servers;
    auto& server = servers[megabytes];
    if (!server)
        server = std::make_unique<DriveBenchServer>(megabytes);
    return *server;
}

void benchUploadOneByte(benchmark::State& state)
{
    DriveBenchServer& server = serverHolding(int(state.range(0)));
    const httplib::Headers headers{{"Authorization", "Bearer " + server.uploader()}};
    for (auto _ : state) {
        httplib::Client client("127.0.0.1", server.port());
        const httplib::Result result = client.Post(
            "/www.googleapis.com/upload/drive/v3/files?uploadType=media&fields=id", headers, "x",
            "application/octet-stream");
        if (!result || result->status != 200)
            state.SkipWithError("The upload failed.");
    }
}

void benchListing(benchmark::State& state)
{
    DriveBenchServer& server = serverHolding(int(state.range(0)));
    const httplib::Headers headers{{"Authorization", "Bearer " + server.lister()}};
    for (auto _ : state) {
        httplib::Client client("127.0.0.1", server.port());
        const httplib::Result result = client.Get("/www.googleapis.com/drive/v3/files?fields=files(id,name,version)",
                                                  headers);
        if (!result || result->status != 200)
            state.SkipWithError("The listing failed.");
    }
}

// The argument is the megabytes of other accounts' files in the store.
BENCHMARK(benchUploadOneByte)->Arg(0)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(benchListing)->Arg(0)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

void quietDiagnostics(QtMsgType, const QMessageLogContext&, const QString&)
{
}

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
