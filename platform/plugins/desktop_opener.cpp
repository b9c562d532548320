#include "platform/plugins/desktop_opener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

namespace pelorin::plugins {

#ifdef _WIN32

void DesktopOpener::open(const QUrl& url, std::function<void(bool)> done, std::chrono::milliseconds)
{
    // The shell answers at once whether a program took the address.
    done(QDesktopServices::openUrl(url));
}

#else

namespace {

// xdg-open, else the first program the BROWSER variable names (what Qt itself would start, but
// Qt reports any start as opened).
QString openerCommand()
{
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!xdgOpen.isEmpty())
        return xdgOpen;
    const QString browser = qEnvironmentVariable("BROWSER").section(QLatin1Char(':'), 0, 0).trimmed();
    if (browser.isEmpty() || browser.contains(QLatin1Char(' ')) || browser.contains(QLatin1Char('%')))
        return {};
    return QStandardPaths::findExecutable(browser);
}

} // namespace

void DesktopOpener::open(const QUrl& url, std::function<void(bool)> done, std::chrono::milliseconds verdictTime)
{
    const QString command = openerCommand();
    if (command.isEmpty()) {
        done(QDesktopServices::openUrl(url));
        return;
    }
    // Not parented: a browser run in the foreground must outlive the program's objects; the
    // process object goes when the command ends.
    auto* process = new QProcess;
    process->setProgram(command);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    // Why it could not open the address (no browser, a helper's own complaint) reaches the
    // terminal Pelorin was started from; the screen can only say that it failed.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    auto pending = std::make_shared<std::function<void(bool)>>(std::move(done));
    const auto settle = [pending](bool opened) {
        if (auto answer = std::exchange(*pending, nullptr))
            answer(opened);
    };
    QObject::connect(process, &QProcess::finished, process, [process, settle](int code, QProcess::ExitStatus status) {
        settle(status == QProcess::NormalExit && code == 0);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, settle](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        settle(false);
        process->deleteLater();
    });
    QTimer::singleShot(verdictTime, process, [settle] { settle(true); });
    process->start();
}

#endif

} // namespace pelorin::plugins
