/*
 * Runs the application's entry point against a fake engine: a view that records the root widget it
 * is given, and a channel registry that holds back the cloud core's replies until the test
 * releases them. appMain returns while start-up is still waiting for those replies, so the tests
 * answer them in a loop until the root arrives. Channels, assets and services are process-wide,
 * which is why the fixture resets them around each test.
 */
#include "app/shell/app_main.h"
#include "app/account/cloud_app.h"
#include "app/core/asset_bundle.h"
#include "app/core/language_controller.h"
#include "app/shell/pelorin_app.h"
#include "app/core/platform_channels.h"
#include "app/core/preferences.h"
#include "app/ui/theme_controller.h"
#include "app/safety/sos_push_service.h"
#include "platform/engine/channel_names.h"
#include "tests/app/ui/ui_test_support.h"

#include <QPointer>

using namespace pelorin;

namespace {

class AppMainTestView final : public engine::EngineView {
public:
    // A QPointer turns null when the widget is deleted, so both the tests and TearDown can ask
    // whether the root still exists.
    QPointer<QWidget> root;
    QWidget* offeredParent = nullptr;
    // Parent and page are noted at the moment of the call; looked at later, they could no longer
    // show that the root was already built in its place when it arrived.
    QWidget* parentOnArrival = nullptr;
    bool welcomePageInsideOnArrival = false;
    void setRootWidget(QWidget* widget) override
    {
        root = widget;
        parentOnArrival = widget->parentWidget();
        welcomePageInsideOnArrival = widget->findChild<QWidget*>(QStringLiteral("welcomeScreen")) != nullptr;
    }
    QWidget* rootParent() override { return offeredParent; }
};

// Only the cloud core plugin, answering when the test says so.
class AppMainTestChannels final : public engine::ChannelRegistry {
public:
    std::vector<engine::ChannelReply> pending;
    // Answers every cloud core call made so far, and those its answers lead to.
    void answerAll()
    {
        // Each reply is taken out of the list before it is called, because calling it may lead to
        // another invoke() that appends to the same vector. The loop then picks up those new calls
        // as well.
        while (!pending.empty()) {
            engine::ChannelReply reply = std::move(pending.front());
            pending.erase(pending.begin());
            reply(QVariant(QVariantList()));
        }
    }
    void setHandler(const QString&, engine::ChannelHandler) override { }
    bool hasHandler(const QString& channel) const override { return channel == channels::kCloudCore; }
    void invoke(const QString& channel, const QString&, const QVariant&, engine::ChannelReply reply) override
    {
        // Only cloud core calls wait; other channels fail at once, as though their plugin were not
        // installed, so start-up cannot hang on them.
        if (channel == channels::kCloudCore)
            pending.push_back(std::move(reply));
        else
            reply(engine::ChannelFailure{QStringLiteral("missing-plugin"), channel});
    }
};

class AppMainTest : public test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        SosPushService::resetForTesting();
        CloudApp::instance().resetForTesting();
        // Gives the cloud app a value for each of these settings, stored as cloud/apiKey and so
        // on.
        for (const char* name : {"apiKey", "appId", "messagingSenderId", "projectId", "authDomain", "storageBucket"})
            Preferences::instance().setString(QStringLiteral("cloud/") + QLatin1String(name),
                                              QStringLiteral("test-value"));
    }
    void TearDown() override
    {
        // Does nothing if the test has already deleted the root, as the pointer is null by then.
        delete m_view.root.data();
        // The registries are locals of the test bodies, so the pointer to one must not stay behind
        // for the next test.
        PlatformChannels::instance().attach(nullptr);
        AssetBundle::resetForTesting();
        SosPushService::resetForTesting();
        UiTest::TearDown();
    }
    AppMainTestView m_view;
};

} // namespace

TEST_F(AppMainTest, TheEngineGivesTheChannelsAndTheAssetsFolder)
{
    AppMainTestChannels registry;
    engine::EngineContext context;
    context.channels = &registry;
    context.assetsPath = QStringLiteral("/opt/pelorin/data/assets");
    context.view = &m_view;
    attachEngine(context);
    EXPECT_EQ(PlatformChannels::instance().registry(), &registry);
    EXPECT_EQ(AssetBundle::instance().root(), QStringLiteral("/opt/pelorin/data/assets"));
}

TEST_F(AppMainTest, TheRootAppearsInTheViewOnceStartUpHasRun)
{
    // Set before appMain runs, so the language expected at the end can only have come from
    // start-up reading the preference.
    Preferences::instance().setString(QStringLiteral("app_language"), QStringLiteral("el"));
    AppMainTestChannels registry;
    PlatformChannels::instance().attach(&registry);
    engine::EngineContext context;
    context.view = &m_view;
    context.channels = &registry;

    EXPECT_EQ(appMain(context), 0);
    EXPECT_TRUE(m_view.root.isNull()); // still waiting for the cloud app
    ASSERT_EQ(registry.pending.size(), 1u);

    // One round of answers may not be enough: start-up can make further calls between two passes,
    // so the condition answers again each time it is checked.
    ASSERT_TRUE(test::waitUntil([&] {
        registry.answerAll();
        return !m_view.root.isNull();
    }));
    EXPECT_TRUE(qobject_cast<PelorinApp*>(m_view.root.data()));
    EXPECT_TRUE(SosPushService::instance().isInitialized());
    EXPECT_EQ(LanguageController::instance().language(), QStringLiteral("el"));
}

TEST_F(AppMainTest, TheRootArrivesBuiltInsideTheWidgetTheViewOffers)
{
    // A page moved under new parents after it was built is restyled widget by widget; the
    // first screen is built in its place instead.
    QWidget holder;
    m_view.offeredParent = &holder;
    AppMainTestChannels registry;
    PlatformChannels::instance().attach(&registry);
    engine::EngineContext context;
    context.view = &m_view;
    context.channels = &registry;

    EXPECT_EQ(appMain(context), 0);
    ASSERT_TRUE(test::waitUntil([&] {
        registry.answerAll();
        return !m_view.root.isNull();
    }));
    EXPECT_EQ(m_view.parentOnArrival, &holder);
    EXPECT_TRUE(m_view.welcomePageInsideOnArrival);
    // Ends the root while the registry still exists. Left to holder, which was declared first and
    // is destroyed last, the root would outlive the registry.
    delete m_view.root.data();
}
