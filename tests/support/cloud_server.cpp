/*
 * Runs a CloudService on a background thread inside the test process and gives tests its address,
 * tokens and request log. The constructor and restart() both go through start(), which builds the
 * service, binds its port and only then launches the thread. The settings, token secret and data
 * folder stay in members, so each start() hands the same ones to a new service.
 */
#include "tests/support/cloud_server.h"

#include "app/core/errors.h"
#include "cloud/token_secret.h"

namespace pelorin::test {

CloudServer::CloudServer(const QString& project, const QByteArray& tokenSecret, const cloud::StandinSettings& standins,
                         const QString& vendorRoot)
    : m_project(project), m_tokenSecret(tokenSecret.isEmpty() ? cloud::TokenSecret::generate() : tokenSecret),
      m_standins(standins), m_vendorRoot(vendorRoot)
{
    // Checked before start(), which passes this folder's path to the service.
    if (!m_dataDir.isValid())
        throw StateError(QStringLiteral("Cannot create a data folder for the cloud server."));
    start();
}

CloudServer::~CloudServer()
{
    // The thread is inside m_service->run(), so the service may be destroyed only once join() has
    // returned.
    m_service->stop();
    m_thread.join();
    m_service.reset();
}

void CloudServer::start()
{
    m_service = std::make_unique<cloud::CloudService>(cloud::CloudServiceOptions{
        m_dataDir.path(),
        m_project,
        m_tokenSecret,
        [this](const QString& line) {
        // requestLog() copies the list under the same lock, as lines may arrive while a test reads
        // it.
        std::lock_guard lock(m_logMutex);
        m_log.append(line);
        },
        m_standins,
        cloud::defaultMaxBodyBytes,
        cloud::defaultRequestHeadTimeout,
        // Tests never reach the vendors: the functions call the stand-ins of this server.
        [this] {
        cloud::VendorCalls calls;
        calls.root = m_vendorRoot;
        calls.toSelf = m_vendorRoot.isEmpty();
        return calls;
    }(),
                                                      // Tests that need small quotas set them on the running store.
                                                      cloud::StoreQuotas(),
    });
    // Port 0 asks the system for a free port and bind() returns the one chosen. Binding before the
    // thread starts means baseUrl() is right as soon as start() returns.
    m_port = m_service->bind(QStringLiteral("127.0.0.1"), 0);
    m_thread = std::thread([this] { m_service->run(); });
}

void CloudServer::restart()
{
    // The log is not cleared, so requestLog() still holds the lines from before the restart.
    m_service->stop();
    m_thread.join();
    m_service.reset();
    start();
}

QString CloudServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString CloudServer::functionUrl(const QString& name) const
{
    return baseUrl() + QLatin1Char('/') + functionsHost() + QLatin1Char('/') + name;
}

QString CloudServer::issueIdToken(const QString& uid, const QString& email, const cloud::Json& claims,
                                  std::chrono::seconds lifetime) const
{
    return issueIdToken(cloud::TokenSubject{uid, email, !email.isEmpty(), claims}, lifetime);
}

QString CloudServer::issueIdToken(const cloud::TokenSubject& subject, std::chrono::seconds lifetime) const
{
    return QString::fromStdString(m_service->tokenIssuer().mint(subject, lifetime));
}

void CloudServer::addFunction(const std::string& name, cloud::FunctionHandler handler, cloud::FunctionAccess access)
{
    m_service->functions().add(name, std::move(handler), access);
}

QStringList CloudServer::requestLog() const
{
    std::lock_guard lock(m_logMutex);
    return m_log;
}

} // namespace pelorin::test
