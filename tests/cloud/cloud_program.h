#pragma once

#include "cloud/token_issuer.h"
#include "cloud/token_secret.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

// The real pelorin-cloud program, started as the scripts start it, for the tests that need its
// own process: signals, resident memory, the listener under load.
namespace pelorin::test {

#if defined(__SANITIZE_ADDRESS__)
// An instrumented server runs several times slower and keeps freed memory in quarantine, so the
// time and memory limits are checked on the plain build only; the answers are checked on both.
inline constexpr bool kLimitsHold = false;
#else
inline constexpr bool kLimitsHold = true;
#endif

inline QString programPath()
{
    return QDir(qEnvironmentVariable("PELORIN_BIN_DIR")).filePath(QStringLiteral("pelorin-cloud"));
}

inline QProcessEnvironment programEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("PELORIN_CLOUD_TOKEN_SECRET"));
    return environment;
}

// Starts the program on a free loopback port with its data in dataDir; answers the port, or 0
// when it did not report one.
inline int startProgram(QProcess& program, const QString& dataDir, const QStringList& more = {})
{
    program.setProcessEnvironment(programEnvironment());
    program.start(programPath(),
                  QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--print-port"),
                              QStringLiteral("--data-dir"), dataDir}
                      + more);
    if (!program.waitForStarted(10000)
        || !waitUntil([&] { return program.canReadLine() || program.state() == QProcess::NotRunning; }, 10000))
        return 0;
    bool ok = false;
    const int port = program.readLine().trimmed().toInt(&ok);
    return ok ? port : 0;
}

// An ID token the program accepts: signed with the secret it made in its data folder.
inline std::string programIdToken(const QString& dataDir, const QString& uid, const QString& email)
{
    QFile secretFile(QDir(dataDir).filePath(cloud::TokenSecret::storedFileName()));
    if (!secretFile.open(QIODevice::ReadOnly))
        return {};
    return cloud::TokenIssuer(secretFile.readAll(), QStringLiteral("pelorin-local"))
        .mint({uid, email, true, cloud::Json::object()});
}

// The resident memory of a process in KiB, as the kernel counts it.
inline qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace pelorin::test
