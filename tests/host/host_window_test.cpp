#include "host/host_window.h"
#include "platform/engine/engine_content_view.h"
#include "platform/engine/engine_view_controller.h"
#include "platform/engine/channel_names.h"
#include "tests/support/test_environment.h"

#include <QSignalSpy>

using namespace pelorin;

namespace {

engine::EngineProject standIn(const QStringList& arguments = {})
{
    engine::EngineProject project = engine::EngineProject::fromBaseFolder(QStringLiteral("data"));
    project.applicationLibrary = QStringLiteral(PELORIN_STAND_IN_APP);
    project.entryArguments = arguments;
    return project;
}

QWidget* appRoot(const HostWindow& window)
{
    // Needs a window whose openWindow() succeeded, since controller() is null otherwise. The
    // result can still be null while the application has no root widget.
    auto* view = static_cast<engine::EngineContentView*>(window.controller()->view());
    return view->rootWidget();
}

} // namespace

class HostWindowTest : public test::TestEnvironment { };

TEST_F(HostWindowTest, TheWindowShowsOnlyAfterTheApplicationsFirstFrame)
{
    HostWindow window(standIn());
    bool paintedWhenShown = false;
    ASSERT_TRUE(window.openWindow(QStringLiteral("pelorin"), QPoint(10, 10), QSize(1280, 720)));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("pelorin"));
    EXPECT_EQ(window.geometry(), QRect(10, 10, 1280, 720));

    ASSERT_TRUE(test::waitUntil([&] {
        // Looked at in the same poll that first finds the window visible, so a paint that came
        // only afterwards does not count.
        if (window.isVisible() && appRoot(window))
            paintedWhenShown = paintedWhenShown || appRoot(window)->property("paints").toInt() >= 1;
        return window.isVisible();
    }));
    QWidget* root = appRoot(window);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(paintedWhenShown);
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(root->size(), QSize(1280, 720));
    // Every plugin was there when the application started.
    EXPECT_EQ(root->property("channelsAtStart").toStringList().size(), 10);
    // The relative base folder "data" is resolved against the program's folder, not the working
    // directory.
    EXPECT_EQ(root->property("assetsPath").toString(),
              QCoreApplication::applicationDirPath() + QStringLiteral("/data/assets"));
}

TEST_F(HostWindowTest, AnEngineThatCannotStartLeavesTheWindowUnshown)
{
    engine::EngineProject missing = standIn();
    missing.applicationLibrary = root() + QStringLiteral("/data/libapp.so");
    HostWindow broken(missing);
    EXPECT_FALSE(broken.openWindow(QStringLiteral("pelorin"), QPoint(10, 10), QSize(1280, 720)));
    EXPECT_EQ(broken.controller(), nullptr);

    HostWindow failing(standIn({QStringLiteral("--fail")}));
    // Connected before openWindow(), so that a failure reported early is counted too.
    QSignalSpy failed(&failing, &HostWindow::startFailed);
    ASSERT_TRUE(failing.openWindow(QStringLiteral("pelorin"), QPoint(10, 10), QSize(1280, 720)));
    ASSERT_TRUE(test::waitUntil([&] { return failed.count() == 1; }));
    // Lets events still queued after the failure run, so a late show would be caught below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(broken.isVisible());
    EXPECT_FALSE(failing.isVisible());
}
