#include "platform/engine/method_channel_registry.h"
#include "platform/plugins/channel_names.h"
#include "platform/plugins/plugins.h"
#include "tests/platform/plugins/plugin_test_support.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;
using test::callChannel;

class CloudPluginsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plugins::registerDocumentDatabasePlugin(registry);
        plugins::registerAppCheckPlugin(registry);
        plugins::registerAuthenticationPlugin(registry);
        plugins::registerCloudCorePlugin(registry);
    }
    engine::MethodChannelRegistry registry;
};

TEST_F(CloudPluginsTest, TheCoreStartsAndOtherCloudMethodsSayTheyAreNotImplemented)
{
    auto core = callChannel(registry, channels::kCloudCore, channels::cloud_core::kInitializeCore);
    ASSERT_TRUE(core->answered());
    EXPECT_FALSE(core->failed());
    EXPECT_EQ(core->value().toList(), QVariantList{});

    const struct {
        QLatin1String channel;
        const char* method;
        const char* message;
    } cases[] = {
        {channels::kDocumentDatabase, "setDocument", "Cloud document database: setDocument is not implemented on this platform."},
        {channels::kAuthentication, "signIn", "Cloud authentication: signIn is not implemented on this platform."},
        {channels::kAppCheck, "activate", "App Check: activate is not implemented on this platform."},
        {channels::kCloudCore, "initializeApp", "Cloud core: initializeApp is not implemented on this platform."},
    };
    for (const auto& c : cases) {
        auto call = callChannel(registry, c.channel, QString::fromLatin1(c.method));
        EXPECT_EQ(call->code(), QStringLiteral("unimplemented")) << c.method;
        EXPECT_EQ(call->message(), QString::fromUtf8(c.message));
    }
}
