/*
 * Runs an account test against a local cloud server, with the process environment, the platform
 * channels and the cloud app switched to it for one test. SetUp starts the server first, because
 * the environment takes its address and project from it, then attaches the channels and
 * initialises the app; TearDown undoes this. signIn takes the sign-in through the test browser. A
 * mounted TestHost answers one host with the test's own function and keeps a copy of each request.
 */
#include "tests/app/account/cloud_fixture.h"

#include "app/account/browser_sign_in.h"
#include "app/account/cloud_authentication.h"
#include "app/account/web_auth_token_store.h"
#include "app/account/cloud_app.h"
#include "app/core/errors.h"
#include "app/core/paths.h"
#include "app/core/platform_channels.h"
#include "platform/plugins/plugins.h"
#include "tests/support/task_result.h"

#include <QFile>
#include <QFileInfo>

namespace pelorin::test {

// An exception that does not derive from std::exception is not caught here and passes on to the
// caller.
QString errorTextOf(const std::exception_ptr& error, const QString& language)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorText(e, language);
    }
}

cloud::HostHandler TestHost::handler()
{
    // The handler holds a bare this, so whoever keeps it must keep the host alive too; mountHost
    // does so by capturing the shared pointer beside it.
    return [this](const cloud::HostRequest& request, httplib::Response& response) {
        ReceivedRequest received{request.http.method,
                                 request.path,
                                 {},
                                 request.http.get_header_value("Authorization"),
                                 request.http.get_header_value("Content-Type"),
                                 request.http.body};
        // Rebuilt from the parsed parameters, joined in their container's order and not encoded
        // again, so it may differ from the raw query string.
        for (const auto& [name, value] : request.http.params)
            received.query += (received.query.empty() ? "" : "&") + name + "=" + value;
        {
            // The lock ends before the responder runs, so a responder may call received() without
            // deadlock. It also means the lock does not serialise responders.
            std::lock_guard lock(m_mutex);
            m_received.push_back(received);
        }
        const Answer answer = m_responder(received);
        response.status = answer.status;
        if (!answer.location.empty())
            response.set_header("Location", answer.location);
        response.set_content(answer.body, answer.contentType.c_str());
        return true;
    };
}

std::vector<ReceivedRequest> TestHost::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

void CloudFixture::SetUp()
{
    TestEnvironment::SetUp();
    m_server = std::make_unique<CloudServer>(QStringLiteral("pelorin-local"), QByteArray(), standinSettings());
    const std::pair<const char*, QString> environment[] = {
        {"PELORIN_CLOUD_URL", m_server->baseUrl()},
        {"PELORIN_CLOUD_API_KEY", QStringLiteral("pelorin-local-api-key")},
        {"PELORIN_CLOUD_APP_ID", QStringLiteral("1:000000000000:desktop:pelorin")},
        {"PELORIN_CLOUD_MESSAGING_SENDER_ID", QStringLiteral("000000000000")},
        {"PELORIN_CLOUD_PROJECT_ID", m_server->project()},
        {"PELORIN_CLOUD_AUTH_DOMAIN", m_server->project() + QStringLiteral(".firebaseapp.com")},
        {"PELORIN_CLOUD_STORAGE_BUCKET", m_server->project() + QStringLiteral(".appspot.com")},
    };
    for (const auto& [name, value] : environment) {
        // Saved before it is overwritten. qgetenv gives a null array for an unset variable, which
        // TearDown tells apart from an empty one.
        m_savedEnvironment.emplace_back(name, qgetenv(name));
        qputenv(name, value.toUtf8());
    }
    plugins::registerCloudCorePlugin(m_channels);
    m_browser.install(m_channels);
    PlatformChannels::instance().attach(&m_channels);
    CloudApp::instance().resetForTesting();
    taskResult(CloudApp::instance().initialize());
}

void CloudFixture::TearDown()
{
    // Signing out comes while the server, channels and environment of the test are still in place.
    CloudAuthentication::instance().signOut();
    WebAuthTokenStore::instance().clear();
    CloudApp::instance().resetForTesting();
    PlatformChannels::instance().attach(nullptr);
    m_server.reset();
    for (const auto& [name, value] : m_savedEnvironment) {
        if (value.isNull())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }
    m_savedEnvironment.clear();
    TestEnvironment::TearDown();
}

void CloudFixture::writeOAuthConfiguration(const QByteArray& content)
{
    const QString path = BrowserSignIn::configurationPath();
    AppPaths::ensureFolder(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed open ends this helper alone: the assertion returns from here, and the caller
    // carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

void CloudFixture::writeStandInOAuthConfiguration()
{
    writeOAuthConfiguration(R"({"installed":{"client_id":")" + standinSettings().oauthClientId.toUtf8() + R"("}})");
}

UserCredential CloudFixture::signIn(const QString& email)
{
    CloudAuthentication::instance().signOut();
    writeStandInOAuthConfiguration();
    // The reset must precede the e-mail, or it could wipe the choice.
    m_browser.reset();
    m_browser.email = email;
    return *taskResult(BrowserSignIn::signInWindows());
}

void CloudFixture::mountHost(const std::string& host, const std::shared_ptr<TestHost>& testHost)
{
    // The server keeps the host alive for as long as it may call it.
    m_server->service().hosts().mount(
        host,
        [testHost, handler = testHost->handler()](const cloud::HostRequest& request, httplib::Response& response) {
        return handler(request, response);
        });
}

} // namespace pelorin::test
