#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "cloud/cloud_service.h"
#include "cloud/cloud_settings.h"
#include "cloud/data_folder_lock.h"
#include "cloud/request_log_file.h"
#include "cloud/token_secret.h"

#include <QCoreApplication>
#include <QDir>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

using namespace pelorin;

namespace {

void printLine(FILE* stream, const QString& text)
{
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// SIGINT and SIGTERM are blocked in every thread and taken by one waiter, which stops the
// server; the main thread then finishes the shutdown in order.
sigset_t shutdownSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// Every connection, and every store snapshot an answer is read from, takes descriptors: a few
// hundred slow readers must not reach the usual soft limit of 1024 before the server's own caps.
void raiseDescriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// How long a stop waits for running handlers before the process ends regardless.
constexpr std::chrono::milliseconds shutdownGrace{1500};

int serve(const cloud::CloudSettings& settings, const sigset_t& stopSignals)
{
    // Taken before anything in the folder is read or written, held until the process ends.
    cloud::DataFolderLock dataFolderLock(settings.dataDir);
    cloud::RequestLogFile logFile(QDir(settings.dataDir).filePath(cloud::RequestLogFile::fileName()));
    std::function<void(const QString&)> requestLog = [&logFile](const QString& line) { logFile.append(line); };
    if (settings.verbose)
        requestLog = [](const QString& line) { debugLine(line); };
    cloud::CloudService service({
        settings.dataDir,
        settings.project,
        cloud::TokenSecret::resolve(settings.tokenSecretFile, settings.dataDir),
        requestLog,
        settings.standins,
        settings.maxBodyBytes,
        settings.headTimeout,
        settings.vendorCalls,
        settings.quotas,
        settings.answerTimeout,
        settings.idleTimeout,
    });
    const int port = service.bind(settings.host, settings.port);
    dataFolderLock.recordPort(port);
    if (settings.printPort)
        printLine(stdout, QString::number(port));
    const QString shownHost = settings.host.contains(QLatin1Char(':'))
        ? QLatin1Char('[') + settings.host + QLatin1Char(']')
        : settings.host;
    debugLine(
        QStringLiteral("pelorin-cloud serving project %1 on http://%2:%3").arg(settings.project, shownHost).arg(port));

    std::mutex finishing;
    std::condition_variable finishedChanged;
    bool finished = false;
    std::thread waiter([&] {
        int received = 0;
        sigwait(&stopSignals, &received);
        std::unique_lock lock(finishing);
        if (finished)
            return;
        service.stop();
        // A handler still busy past the grace keeps nothing worth waiting for: the store's
        // transactions are atomic on disk, and every connection is cut already.
        if (!finishedChanged.wait_for(lock, shutdownGrace, [&] { return finished; })) {
            printLine(stderr, QStringLiteral("pelorin-cloud: stopped with requests still running."));
            std::_Exit(0);
        }
    });
    const bool served = service.run();
    {
        std::lock_guard lock(finishing);
        finished = true;
    }
    finishedChanged.notify_all();
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    if (!served) {
        printLine(stderr, QStringLiteral("pelorin-cloud: listening failed."));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const sigset_t stopSignals = shutdownSignals();
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    QCoreApplication application(argc, argv);

    cloud::CloudSettings settings;
    try {
        settings = cloud::CloudSettings::fromArguments(QCoreApplication::arguments());
    } catch (const AppError& error) {
        printLine(stderr, QStringLiteral("pelorin-cloud: ") + error.text());
        printLine(stderr, cloud::CloudSettings::usage());
        return 2;
    }
    if (settings.showHelp) {
        printLine(stdout, cloud::CloudSettings::usage());
        return 0;
    }
    raiseDescriptorLimit();
    try {
        return serve(settings, stopSignals);
    } catch (const std::exception& error) {
        printLine(stderr, QStringLiteral("pelorin-cloud: ") + errorText(error));
        return 1;
    }
}
