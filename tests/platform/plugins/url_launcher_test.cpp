#include "platform/engine/method_channel_registry.h"
#include "platform/engine/channel_names.h"
#include "platform/plugins/plugins.h"
#include "platform/plugins/url_policy.h"
#include "tests/platform/plugins/plugin_test_support.h"
#include "tests/support/test_environment.h"

#include <QFile>

using namespace pelorin;
using test::callChannel;

class UrlLauncherTest : public test::TestEnvironment {};

TEST_F(UrlLauncherTest, OnlyWebMailPhoneAndExistingLocalFileAddressesCanBeLaunched)
{
    const QString existing = root() + QStringLiteral("/report.pdf");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const struct {
        QString url;
        bool launchable;
    } cases[] = {
        {QStringLiteral("https://www.example.com/path?q=1"), true},
        {QStringLiteral("HTTP://example.com"), true},
        {QStringLiteral("mailto:crew@example.com?subject=Hi"), true},
        {QStringLiteral("tel:+302101234567"), true},
        {QUrl::fromLocalFile(existing).toString(), true},
        {QUrl::fromLocalFile(root() + QStringLiteral("/missing.pdf")).toString(), false},
        {QStringLiteral("https://"), false},
        {QStringLiteral("mailto:"), false},
        {QStringLiteral("tel:"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("ftp://example.com/file"), false},
        {QStringLiteral("sms:+3069"), false},
        {QStringLiteral("smb://server/share"), false},
        {QStringLiteral("no scheme at all"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plugins::isLaunchableUrl(QUrl(c.url, QUrl::StrictMode)), c.launchable) << c.url.toStdString();
}

TEST_F(UrlLauncherTest, TheChannelAnswersCanLaunchAndRefusesOtherAddresses)
{
    engine::MethodChannelRegistry registry;
    plugins::registerUrlLauncherPlugin(registry);
    namespace names = channels::url_launcher;
    auto url = [](const char* text) { return QVariantMap{{QStringLiteral("url"), QString::fromUtf8(text)}}; };

    EXPECT_EQ(callChannel(registry, channels::kUrlLauncher, names::kCanLaunch, url("https://example.com"))->value(), QVariant(true));
    EXPECT_EQ(callChannel(registry, channels::kUrlLauncher, names::kCanLaunch, url("file:///no/such/file"))->value(), QVariant(false));
    EXPECT_EQ(callChannel(registry, channels::kUrlLauncher, names::kLaunch, url("javascript:alert(1)"))->code(),
              QStringLiteral("unsupported-url"));
    EXPECT_EQ(callChannel(registry, channels::kUrlLauncher, names::kLaunch, QVariantMap{})->code(), QStringLiteral("bad-arguments"));
    EXPECT_EQ(callChannel(registry, channels::kUrlLauncher, names::kLaunch, QVariant(42))->code(), QStringLiteral("bad-arguments"));
    EXPECT_EQ(callChannel(registry, channels::kUrlLauncher, QStringLiteral("closeWebView"))->code(), QStringLiteral("unimplemented"));
}
