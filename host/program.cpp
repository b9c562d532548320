/*
 * Runs the start in a fixed order: session, application, instance claim, window, event loop. A
 * start that finds another instance ends before any window is made. The locals are destroyed in
 * reverse, so the window goes while the instance, the application and the session still exist.
 */
#include "host/program.h"

#include "host/command_line.h"
#include "host/host_window.h"
#include "host/platform_session.h"
#include "host/single_instance.h"
#include "host/start_heap.h"

#include <QApplication>
#include <cstdio>

namespace pelorin {

int runProgram(int argc, char** argv, const std::function<void(HostWindow&)>& onWindow)
{
    // Comes first, so that what the start allocates afterwards can use the enlarged heap.
    askHugePagesForTheStartHeap();
    PlatformSession session;
    // Read before the application object takes its own options out of argv.
    const QStringList arguments = commandLineArguments(argc, argv);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelorin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pelorin"));

    auto project = engine::EngineProject::fromBaseFolder(QStringLiteral("data"));
    project.entryArguments = arguments;

    // A second window on the same account database would overwrite the first one's work.
    SingleInstance instance(engine::EngineProject::resolve(project.instanceSocket));
    // A raised window counts as success and gives 0; silence gives 1, so a calling script can tell
    // them apart.
    switch (instance.claim()) {
    case SingleInstance::Claim::First:
        break;
    case SingleInstance::Claim::AnotherRaised:
        std::fputs("pelorin: Pelorin is already running; its window was brought to the front.\n", stderr);
        return 0;
    case SingleInstance::Claim::AnotherSilent:
        std::fputs("pelorin: Pelorin is already running for this user but did not answer.\n", stderr);
        return 1;
    }

    HostWindow window(project);
    if (onWindow)
        onWindow(window);
    if (!window.openWindow(QStringLiteral("pelorin"), QPoint(10, 10), QSize(1280, 720)))
        return 1;
    window.setQuitWhenClosed(true);
    QObject::connect(&window, &HostWindow::startFailed, &application, [] { QCoreApplication::exit(1); });
    // The signal comes from a zero-delay timer, which needs a running event loop, so connecting
    // after openWindow() is early enough.
    QObject::connect(&window, &HostWindow::firstFrameShown, &instance, &SingleInstance::listen);
    QObject::connect(&instance, &SingleInstance::raiseRequested, &window, &HostWindow::bringToFront);
    // Needs both the window and the application object, which the notifier or event filter relies
    // on.
    session.attach(&window);
    return application.exec();
}

} // namespace pelorin
