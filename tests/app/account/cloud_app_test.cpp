/*
 * Tests where the cloud app takes its options from and what initialising does with them. The
 * fixture clears the option variables, registers the core plugin in its own channel registry,
 * attaches that registry and resets the singleton, so a test starts uninitialised. The test then
 * sets preferences or variables, calls initialize and checks the options or the error.
 */
#include "app/account/cloud_app.h"
#include "app/core/errors.h"
#include "app/core/platform_channels.h"
#include "app/core/preferences.h"
#include "platform/engine/method_channel_registry.h"
#include "platform/plugins/plugins.h"
#include "tests/support/task_result.h"
#include "tests/support/test_environment.h"

using namespace pelorin;

namespace {

// A variable set on the machine would win over the preferences a test writes, so these are removed
// while a test runs.
const char* const kCloudOptionVariables[] = {
    "PELORIN_CLOUD_API_KEY",    "PELORIN_CLOUD_APP_ID",      "PELORIN_CLOUD_MESSAGING_SENDER_ID",
    "PELORIN_CLOUD_PROJECT_ID", "PELORIN_CLOUD_AUTH_DOMAIN", "PELORIN_CLOUD_STORAGE_BUCKET"};

class CloudAppTest : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        for (const char* name : kCloudOptionVariables) {
            m_saved.emplace_back(name, qgetenv(name));
            qunsetenv(name);
        }
        plugins::registerCloudCorePlugin(m_channels);
        // The registry is a member of this fixture, so the pointer handed out here has to be
        // withdrawn in TearDown before the fixture is destroyed.
        PlatformChannels::instance().attach(&m_channels);
        CloudApp::instance().resetForTesting();
    }
    void TearDown() override
    {
        // The steps of SetUp are undone in reverse order, the base class last.
        CloudApp::instance().resetForTesting();
        PlatformChannels::instance().attach(nullptr);
        for (const auto& [name, value] : m_saved) {
            // A null array means that the variable was not set. Writing it back would leave an
            // empty variable where there was none.
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
        TestEnvironment::TearDown();
    }

    static void setPreference(const char* name, const char* value)
    {
        // Callers give the bare name: apiKey is stored as cloud/apiKey.
        Preferences::instance().setString(QStringLiteral("cloud/") + QLatin1String(name), QString::fromUtf8(value));
    }

private:
    engine::MethodChannelRegistry m_channels;
    std::vector<std::pair<const char*, QByteArray>> m_saved;
};

} // namespace

TEST_F(CloudAppTest, OptionsComeFromTheEnvironmentBeforeThePreferences)
{
    setPreference("apiKey", "key-from-preferences");
    setPreference("appId", "1:2:desktop:3");
    setPreference("messagingSenderId", "2");
    setPreference("projectId", "boats-prod");
    setPreference("storageBucket", "boats-prod.appspot.com");
    // The variable wins over boats-prod, and the spaces around it are dropped, which gives
    // boats-local.
    qputenv("PELORIN_CLOUD_PROJECT_ID", " boats-local ");

    try {
        CloudApp::instance().options();
        FAIL() << "options before initialisation";
    } catch (const StateError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Bad state: The cloud app has not been initialised."));
    }
    test::taskResult(CloudApp::instance().initialize());
    ASSERT_TRUE(CloudApp::instance().isInitialized());
    const CloudOptions& options = CloudApp::instance().options();
    EXPECT_EQ(options.apiKey, QStringLiteral("key-from-preferences"));
    EXPECT_EQ(options.projectId, QStringLiteral("boats-local"));
    EXPECT_EQ(options.storageBucket, QStringLiteral("boats-prod.appspot.com"));
    // Set in neither place, yet initialising succeeded: unlike the sender id in the next test,
    // this option may be missing.
    EXPECT_TRUE(options.authDomain.isEmpty());

    // The same options again change nothing; other options for the same app are refused.
    test::taskResult(CloudApp::instance().initialize());
    qputenv("PELORIN_CLOUD_PROJECT_ID", "someone-else");
    try {
        test::taskResult(CloudApp::instance().initialize());
        FAIL() << "a second app under the same name";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.code(), QStringLiteral("duplicate-app"));
    }
    // The refused call must leave the first options in force.
    EXPECT_EQ(CloudApp::instance().options().projectId, QStringLiteral("boats-local"));
}

TEST_F(CloudAppTest, AMissingOptionLeavesTheAppUninitialised)
{
    setPreference("apiKey", "k");
    setPreference("appId", "a");
    setPreference("projectId", "p");
    try {
        test::taskResult(CloudApp::instance().initialize());
        FAIL() << "initialised without a messaging sender id";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.code(), QStringLiteral("bad-arguments"));
        EXPECT_EQ(error.text(), QStringLiteral("\"messagingSenderId\" is required."));
    }
    // The error alone is not enough; a failed attempt must not count as initialised afterwards.
    EXPECT_FALSE(CloudApp::instance().isInitialized());
}
