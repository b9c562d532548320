#pragma once

#include "app/account/cloud_user.h"
#include "cloud/host_registry.h"
#include "platform/engine/method_channel_registry.h"
#include "tests/app/account/test_browser.h"
#include "tests/support/cloud_server.h"
#include "tests/support/test_environment.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

#include <qcoro/qcorotask.h>

namespace pelorin::test {

// A task under test, observed while it runs (the test moves fake time meanwhile).
template <typename T> struct TaskProbe {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

template <> struct TaskProbe<void> {
    std::exception_ptr error;
    bool done = false;
};

template <typename T> QCoro::Task<> runProbe(QCoro::Task<T> task, std::shared_ptr<TaskProbe<T>> probe)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            probe->value.emplace(co_await std::move(task));
    } catch (...) {
        probe->error = std::current_exception();
    }
    probe->done = true;
}

template <typename T> std::shared_ptr<TaskProbe<T>> startTask(QCoro::Task<T> task)
{
    auto probe = std::make_shared<TaskProbe<T>>();
    runProbe(std::move(task), probe);
    return probe;
}

// The text an error shows the user in a screen of that language (English unless told), ""
// when nothing was thrown.
QString errorTextOf(const std::exception_ptr& error, const QString& language = QStringLiteral("en"));

// One request as a test host received it.
struct ReceivedRequest {
    std::string method;
    std::string path;
    std::string query;
    std::string authorization;
    std::string contentType;
    std::string body;
};

// A vendor host that a test answers itself, on the same server as the stand-ins (for answers
// no stand-in gives). Records what reached it.
class TestHost {
public:
    struct Answer {
        int status = 200;
        std::string contentType = "application/json";
        std::string body;
        std::string location;
    };
    using Responder = std::function<Answer(const ReceivedRequest&)>;

    explicit TestHost(Responder responder) : m_responder(std::move(responder)) { }
    cloud::HostHandler handler();
    std::vector<ReceivedRequest> received() const;

private:
    Responder m_responder;
    mutable std::mutex m_mutex;
    std::vector<ReceivedRequest> m_received;
};

// pelorin-cloud on loopback with the application pointed at it: PELORIN_CLOUD_URL, the cloud
// options in the environment, the real cloud core plugin on a channel registry of the test,
// the cloud app initialised. Tear-down signs out and forgets every token.
class CloudFixture : public TestEnvironment {
protected:
    void SetUp() override;
    void TearDown() override;

    // How the stand-ins behave in this test (e.g. which e-mails are administrators).
    virtual cloud::StandinSettings standinSettings() const { return {}; }

public:
    CloudServer& server() { return *m_server; }
    const CloudServer& server() const { return *m_server; }
    engine::MethodChannelRegistry& channels() { return m_channels; }
    TestBrowser& browser() { return m_browser; }
    void mountHost(const std::string& host, const std::shared_ptr<TestHost>& testHost);

    // The OAuth client configuration file with this content.
    void writeOAuthConfiguration(const QByteArray& content);
    // The stand-in's own client, without a secret.
    void writeStandInOAuthConfiguration();
    // A complete browser sign-in of this e-mail; signs out whoever was signed in first.
    UserCredential signIn(const QString& email);

private:
    std::unique_ptr<CloudServer> m_server;
    TestBrowser m_browser;
    engine::MethodChannelRegistry m_channels;
    std::vector<std::pair<QByteArray, QByteArray>> m_savedEnvironment;
};

} // namespace pelorin::test
