/*
 * Registers the four cloud plugins on one registry and calls them by channel and method name, as
 * the application does. Starting the core and initialising its apps work; the other methods tried
 * here answer a failure that names the service and the method. The core remembers the apps it was
 * given, so the order of calls in the second test matters.
 */
#include "platform/engine/method_channel_registry.h"
#include "platform/engine/channel_names.h"
#include "platform/plugins/plugins.h"
#include "tests/platform/plugins/plugin_test_support.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;
using test::callChannel;

class CloudPluginsTest : public ::testing::Test {
protected:
    // The registry is a member and gtest builds a new fixture for each test, so the handlers have
    // to be registered anew every time.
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
    // Checked apart from the value, since toList() also gives an empty list for a value that is no
    // list.
    EXPECT_FALSE(core->failed());
    EXPECT_EQ(core->value().toList(), QVariantList{});

    // These channels do have handlers, so an unsupported method has to answer "unimplemented" and
    // not the "missing-plugin" of an unknown channel. The last row shows that this also holds on
    // the core's channel, where other methods work.
    const struct {
        QLatin1String channel;
        const char* method;
        const char* message;
    } cases[] = {
        {channels::kDocumentDatabase, "setDocument",
         "Cloud document database: setDocument is not implemented on this platform."},
        {channels::kAuthentication, "signIn", "Cloud authentication: signIn is not implemented on this platform."},
        {channels::kAppCheck, "activate", "App Check: activate is not implemented on this platform."},
        {channels::kCloudCore, "deleteApp", "Cloud core: deleteApp is not implemented on this platform."},
    };
    for (const auto& c : cases) {
        auto call = callChannel(registry, c.channel, QString::fromLatin1(c.method));
        EXPECT_EQ(call->code(), QStringLiteral("unimplemented")) << c.method;
        EXPECT_EQ(call->message(), QString::fromUtf8(c.message));
    }
}

TEST_F(CloudPluginsTest, TheCoreKeepsTheAppsItWasGivenOptionsFor)
{
    const QVariantMap options{
        {"apiKey", "key-1"},
        {"appId", "1:2:desktop:3"},
        {"messagingSenderId", "2"},
        {"projectId", "boats"},
        {"authDomain", "boats.firebaseapp.com"},
        {"storageBucket", ""},
    };
    const QVariantMap request{{"appName", "[DEFAULT]"}, {"options", options}};
    auto first = callChannel(registry, channels::kCloudCore, channels::cloud_core::kInitializeApp, request);
    ASSERT_FALSE(first->failed()) << first->message().toStdString();
    // A QVariantMap keeps its keys sorted, so the expected list is alphabetical and not in the
    // order the options were written.
    const QVariantMap answer = first->value().toMap();
    EXPECT_EQ(answer.value("name").toString(), QStringLiteral("[DEFAULT]"));
    // An empty optional value is left out.
    EXPECT_EQ(answer.value("options").toMap().keys(),
              (QStringList{"apiKey", "appId", "authDomain", "messagingSenderId", "projectId"}));

    // Repeating a request with the same name and the same options succeeds, so an application may
    // initialise twice.
    EXPECT_FALSE(callChannel(registry, channels::kCloudCore, channels::cloud_core::kInitializeApp, request)->failed());

    // One differing option under a name already taken is enough for a refusal.
    QVariantMap otherOptions = options;
    otherOptions["projectId"] = "someone-else";
    auto other = callChannel(registry, channels::kCloudCore, channels::cloud_core::kInitializeApp,
                             QVariantMap{{"appName", "[DEFAULT]"}, {"options", otherOptions}});
    EXPECT_EQ(other->code(), QStringLiteral("duplicate-app"));

    // Each round drops one required key from a full set, so the message can name just that key, as
    // in "apiKey" is required. authDomain and storageBucket are not in this list because they are
    // optional.
    for (const char* missing : {"apiKey", "appId", "messagingSenderId", "projectId"}) {
        QVariantMap partial = options;
        partial.remove(QString::fromLatin1(missing));
        // The name "second" is still unused, so the refusal cannot come from a clash with the
        // default app.
        auto call = callChannel(registry, channels::kCloudCore, channels::cloud_core::kInitializeApp,
                                QVariantMap{{"appName", "second"}, {"options", partial}});
        EXPECT_EQ(call->code(), QStringLiteral("bad-arguments")) << missing;
        EXPECT_EQ(call->message(), QStringLiteral("\"%1\" is required.").arg(QString::fromLatin1(missing)));
    }
    // Options of the wrong type are refused as bad arguments, again under an unused name.
    EXPECT_EQ(callChannel(registry, channels::kCloudCore, channels::cloud_core::kInitializeApp,
                          QVariantMap{{"appName", "third"}, {"options", "not a map"}})
                  ->code(),
              QStringLiteral("bad-arguments"));
}
