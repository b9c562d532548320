#pragma once

#include "cloud/cloud_json.h"
#include "cloud/cloud_service.h"
#include "cloud/function_registry.h"
#include "cloud/token_issuer.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace pelorin::test {

// pelorin-cloud inside the test process: 127.0.0.1 on a free port, a fresh data folder and a
// random token secret, served on a background thread from construction (throws when it cannot
// start) until destruction. Token times come from the Clock, so a test's fake time applies;
// move it only while no request is in flight.
class CloudServer {
public:
    // An empty tokenSecret means a fresh random one. The functions' vendor calls go to the
    // stand-ins of this server, or to vendorRoot when one is given.
    explicit CloudServer(const QString& project = QStringLiteral("pelorin-local"), const QByteArray& tokenSecret = {},
                         const cloud::StandinSettings& standins = {}, const QString& vendorRoot = {});
    ~CloudServer();
    CloudServer(const CloudServer&) = delete;
    CloudServer& operator=(const CloudServer&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:PORT": the value for PELORIN_CLOUD_URL.
    QString baseUrl() const;
    QString project() const { return m_service->project(); }
    // "europe-west1-<project>.cloudfunctions.net"
    QString functionsHost() const { return m_service->functionsHost(); }
    // baseUrl()/functionsHost()/name
    QString functionUrl(const QString& name) const;
    QString dataDir() const { return m_dataDir.path(); }

    // An ID token this server accepts. With an e-mail, the token says it is verified.
    QString issueIdToken(const QString& uid, const QString& email = {},
                         const cloud::Json& claims = cloud::Json::object(),
                         std::chrono::seconds lifetime = std::chrono::hours(1)) const;
    QString issueIdToken(const cloud::TokenSubject& subject,
                         std::chrono::seconds lifetime = std::chrono::hours(1)) const;

    // Registers a function for this test beside the server's own.
    void addFunction(const std::string& name, cloud::FunctionHandler handler,
                     cloud::FunctionAccess access = cloud::FunctionAccess::SignedIn);

    // The running service: registries, storage, token keys, stand-ins (service().standins()),
    // fault hooks (service().faults()) and expireAllTokens().
    cloud::CloudService& service() { return *m_service; }

    // Stops the server and starts it again over the same data folder and token secret, as a
    // restart of the program would; the port changes. Call it while no request is in flight.
    void restart();

    // The request log lines so far ("POST /host/path 200"). A handled request's line is added
    // before its answer is sent.
    QStringList requestLog() const;

private:
    void start();

    QTemporaryDir m_dataDir;
    QString m_project;
    QByteArray m_tokenSecret;
    cloud::StandinSettings m_standins;
    QString m_vendorRoot;
    mutable std::mutex m_logMutex;
    QStringList m_log;
    std::unique_ptr<cloud::CloudService> m_service;
    int m_port = 0;
    std::thread m_thread;
};

} // namespace pelorin::test
