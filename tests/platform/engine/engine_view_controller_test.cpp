#include "app/core/asset_bundle.h"
#include "app/core/platform_channels.h"
#include "platform/engine/channel_names.h"
#include "platform/engine/engine_content_view.h"
#include "platform/engine/engine_view_controller.h"
#include "tests/support/test_environment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>

using namespace pelorin;
using engine::EngineProject;
using engine::EngineViewController;

namespace {

// The assets folder is relative here. The entry test below expects it back as an absolute path
// under the program's own folder.
EngineProject standInProject(const QStringList& arguments = {})
{
    EngineProject project;
    project.applicationLibrary = QStringLiteral(PELORIN_STAND_IN_APP);
    project.assetsFolder = QStringLiteral("data/assets");
    project.entryArguments = arguments;
    return project;
}

// Null until the application has set its root, which is what the waits below poll for. The cast is
// unchecked, so it holds only as long as view() returns an EngineContentView.
QWidget* rootOf(EngineViewController& controller)
{
    return static_cast<engine::EngineContentView*>(controller.view())->rootWidget();
}

// topLevelWidgets() lists hidden windows too, so visibility decides.
bool anyWindowShown()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            return true;
    return false;
}

} // namespace

class EngineViewControllerTest : public test::TestEnvironment {
protected:
    // The working directory, the attached channels and the asset bundle belong to the whole
    // process. They are put back before the base class tears down, or the next test would start
    // with what this one left.
    void TearDown() override
    {
        QDir::setCurrent(m_previousDir);
        PlatformChannels::instance().attach(nullptr);
        AssetBundle::resetForTesting();
        TestEnvironment::TearDown();
    }

    // Read while the fixture is constructed, before the test body can change the directory.
    QString m_previousDir = QDir::currentPath();
};

// The cases fail at three successive stages: no file, a file that is no library, and a loadable
// library without the entry symbol.
TEST_F(EngineViewControllerTest, ABrokenApplicationLibraryFailsCreationWithOneDiagnostic)
{
    const QString garbage = root() + QStringLiteral("/garbage.so");
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a shared library");
    file.close();

    // The expected text is a fragment of the message. In the first case it runs on into root(), so
    // the message has to name the path as well.
    const struct {
        QString library;
        QString expected;
    } cases[] = {
        {root() + QStringLiteral("/absent/libapp.so"), QStringLiteral("the application library is missing: ") + root()},
        {garbage, QStringLiteral("the application library cannot be loaded: ")},
        {QStringLiteral(PELORIN_NO_ENTRY_LIBRARY), QStringLiteral("has no entry pelorin_app_entry")},
    };
    for (const auto& c : cases) {
        EngineProject project = standInProject();
        project.applicationLibrary = c.library;
        // Declared inside the loop, so a message left by one case cannot satisfy the next.
        QString failure;
        EXPECT_EQ(EngineViewController::create(project, QSize(640, 480), &failure), nullptr) << c.library.toStdString();
        EXPECT_TRUE(failure.startsWith(QStringLiteral("pelorin: "))) << failure.toStdString();
        EXPECT_TRUE(failure.contains(c.expected)) << failure.toStdString();
        EXPECT_FALSE(failure.contains(QLatin1Char('\n')));
    }
    // Lets queued events run first, so that a window whose showing was only posted would be seen.
    QCoreApplication::processEvents();
    EXPECT_FALSE(anyWindowShown());
}

TEST_F(EngineViewControllerTest, DataIsTakenBesideTheProgramNeverFromTheWorkingDirectory)
{
    // A decoy data/libapp.so where the program is started from.
    QDir(root()).mkpath(QStringLiteral("data"));
    // With root() as the working directory, a lookup of data/libapp.so relative to it would find
    // this file.
    QFile decoy(root() + QStringLiteral("/data/libapp.so"));
    ASSERT_TRUE(decoy.open(QIODevice::WriteOnly));
    decoy.write("decoy");
    decoy.close();
    ASSERT_TRUE(QDir::setCurrent(root()));

    // The build puts this test program beside pelorin, so both resolve to the same library.
    const EngineProject project = EngineProject::fromBaseFolder(QStringLiteral("data"));
    EXPECT_EQ(QFileInfo(EngineProject::resolve(project.applicationLibrary)).canonicalFilePath(),
              QFileInfo(QStringLiteral(PELORIN_APP_LIBRARY)).canonicalFilePath());

    // The real application starts on the controller's channels and puts its root in the view.
    // Its code and singletons are its own, apart from this program's copy (AppMainTest checks
    // that the entry takes the channels and the assets folder it is given).
    auto controller = EngineViewController::create(project, QSize(1280, 720));
    ASSERT_NE(controller, nullptr);
    QStringList cloudCoreCalls;
    // Set after create() but before any events are processed, so it is in place when the entry
    // runs.
    controller->channels().setHandler(channels::kCloudCore,
                                      [&](const QString& method, const QVariant&, engine::ChannelReply reply) {
        cloudCoreCalls.append(method);
        // As without the plugin: this program has none.
        reply(engine::ChannelFailure{QStringLiteral("missing-plugin"), method});
    });
    ASSERT_TRUE(test::waitUntil([&] { return rootOf(*controller) != nullptr; }));
    EXPECT_EQ(rootOf(*controller)->parentWidget(), controller->view());
    // The root can be there before the first cloud call is made, so the call is waited for
    // separately.
    ASSERT_TRUE(test::waitUntil([&] { return !cloudCoreCalls.isEmpty(); }));
    EXPECT_EQ(cloudCoreCalls.first(), QString(channels::cloud_core::kInitializeCore));
    EXPECT_EQ(controller->assetsPath(), EngineProject::resolve(QStringLiteral("data/assets")));
}

TEST_F(EngineViewControllerTest, TheEntryRunsFromTheEventLoopWithWhatWasRegisteredBeforeIt)
{
    // A space, an empty entry and Greek letters would not survive joining and splitting the
    // arguments or a Latin-1 conversion.
    const QStringList arguments{QStringLiteral("one"), QStringLiteral("two words"), QString(),
                                QStringLiteral("καλημέρα")};
    auto controller = EngineViewController::create(standInProject(arguments), QSize(800, 600));
    ASSERT_NE(controller, nullptr);
    controller->channels().setHandler(QStringLiteral("test/channel"),
                                      [](const QString&, const QVariant&, engine::ChannelReply reply) {
        reply(QVariant());
    });
    EXPECT_EQ(rootOf(*controller), nullptr); // not started inside create()

    ASSERT_TRUE(test::waitUntil([&] { return rootOf(*controller) != nullptr; }));
    QWidget* root = rootOf(*controller);
    EXPECT_EQ(root->property("arguments").toStringList(), arguments);
    EXPECT_EQ(root->property("assetsPath").toString(),
              QCoreApplication::applicationDirPath() + QStringLiteral("/data/assets"));
    EXPECT_EQ(root->property("channelsAtStart").toStringList(), QStringList{QStringLiteral("test/channel")});
    EXPECT_EQ(controller->view()->size(), QSize(800, 600));
}

TEST_F(EngineViewControllerTest, WhileHiddenTheFirstFrameIsLaidOutAndPaintedOnceWhenShown)
{
    // The first start sets the root inside the entry. The second sets it from a later timer event,
    // so the frame has to wait for the root and not merely for the entry to return.
    for (const QString& start : {QString(), QStringLiteral("--defer-root")}) {
        SCOPED_TRACE(start.toStdString());
        auto controller = EngineViewController::create(standInProject({start}), QSize(640, 480));
        ASSERT_NE(controller, nullptr);
        int frames = 0;
        // -1 marks a frame that came without a root. A root that has not painted has no "paints"
        // property yet and reads as 0, so the two stay apart.
        int paintsAtFrame = -1;
        QRect rootAtFrame;
        controller->setNextFrameCallback([&] {
            ++frames;
            QWidget* root = rootOf(*controller);
            paintsAtFrame = root ? root->property("paints").toInt() : -1;
            rootAtFrame = root ? root->geometry() : QRect();
        });
        controller->forceRedraw();
        ASSERT_TRUE(test::waitUntil([&] { return frames == 1; }));
        // Ready to paint at the view's size, with nothing painted offscreen and thrown away.
        EXPECT_EQ(rootAtFrame, QRect(0, 0, 640, 480));
        EXPECT_EQ(paintsAtFrame, 0);
        EXPECT_FALSE(controller->view()->isVisible());

        // The callback serves one frame only: this second redraw must leave the count at 1. Two
        // rounds of events also cover work that is posted by the first round.
        controller->forceRedraw();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(frames, 1);

        controller->view()->show();
        QWidget* root = rootOf(*controller);
        ASSERT_TRUE(test::waitUntil([&] { return root->property("paints").toInt() >= 1; }));
        // A surplus paint would arrive with these events, which is why the exact count is checked
        // only afterwards.
        QCoreApplication::processEvents();
        EXPECT_EQ(root->property("paints").toInt(), 1);
    }
}

TEST_F(EngineViewControllerTest, AVisibleViewRepaintsForAForcedRedraw)
{
    auto controller = EngineViewController::create(standInProject(), QSize(320, 240));
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return rootOf(*controller) != nullptr; }));
    controller->view()->show();
    QWidget* root = rootOf(*controller);
    ASSERT_TRUE(test::waitUntil([&] { return root->property("paints").toInt() >= 1; }));

    // The view may have painted more than once by now, so the test compares with this count and
    // not with a fixed number.
    const int before = root->property("paints").toInt();
    bool framed = false;
    controller->setNextFrameCallback([&] { framed = true; });
    controller->forceRedraw();
    ASSERT_TRUE(test::waitUntil([&] { return framed; }));
    EXPECT_GT(root->property("paints").toInt(), before);
}

TEST_F(EngineViewControllerTest, AFailingEntryIsReportedAndNoFrameFollows)
{
    for (const QString& start : {QStringLiteral("--fail"), QStringLiteral("--throw")}) {
        auto controller = EngineViewController::create(standInProject({start}), QSize(640, 480));
        ASSERT_NE(controller, nullptr);
        // Connecting after create() misses nothing, because the entry has not run yet.
        QSignalSpy failed(controller.get(), &EngineViewController::entryFailed);
        bool framed = false;
        controller->setNextFrameCallback([&] { framed = true; });
        controller->forceRedraw();
        ASSERT_TRUE(test::waitUntil([&] { return failed.count() == 1; })) << start.toStdString();
        EXPECT_EQ(failed.first().first().toInt(), start == QStringLiteral("--fail") ? 3 : -1);
        // A frame queued behind the failure would be delivered here.
        QCoreApplication::processEvents();
        EXPECT_FALSE(framed);
        EXPECT_EQ(rootOf(*controller), nullptr);
    }
}

TEST_F(EngineViewControllerTest, ShuttingDownTakesTheApplicationsWidgetsAlong)
{
    auto controller = EngineViewController::create(standInProject(), QSize(640, 480));
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return rootOf(*controller) != nullptr; }));
    // A QPointer turns null when its object is destroyed, so it can still be asked after the
    // reset. No events run between the reset and the checks, so both widgets must be deleted
    // within it, not by a deferred delete.
    QPointer<QWidget> root = rootOf(*controller);
    QPointer<QWidget> view = controller->view();
    controller.reset();
    EXPECT_TRUE(root.isNull());
    EXPECT_TRUE(view.isNull());
}
