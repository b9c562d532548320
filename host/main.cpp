#include "host/command_line.h"
#include "host/host_window.h"
#include "host/platform_session.h"

#include <QApplication>

int main(int argc, char** argv)
{
    pelorin::PlatformSession session;
    // Read before the application object takes its own options out of argv.
    const QStringList arguments = pelorin::commandLineArguments(argc, argv);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelorin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pelorin"));

    auto project = pelorin::engine::EngineProject::fromBaseFolder(QStringLiteral("data"));
    project.entryArguments = arguments;

    pelorin::HostWindow window(project);
    if (!window.openWindow(QStringLiteral("pelorin"), QPoint(10, 10), QSize(1280, 720)))
        return 1;
    window.setQuitWhenClosed(true);
    QObject::connect(&window, &pelorin::HostWindow::startFailed, &application, [] { QCoreApplication::exit(1); });
    session.attach(&window);
    return application.exec();
}
