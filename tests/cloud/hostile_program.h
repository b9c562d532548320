#pragma once

#include "tests/cloud/cloud_program.h"
#include "tests/cloud/cloud_test_client.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

// The real pelorin-cloud program for the tests of callers that send too much, too slowly, read
// too slowly or nothing at all: started and stopped with each test, its resident memory at hand.
namespace pelorin::test {

using HostileClock = std::chrono::steady_clock;

inline const std::string kAccountAccessPath = "/europe-west1-pelorin-local.cloudfunctions.net/getAccountAccess";

// The program, started and stopped with the test.
class HostileProgram {
public:
    explicit HostileProgram(const QStringList& more = {})
    {
        dataDir = temp.filePath(QStringLiteral("data"));
        port = startProgram(process, dataDir, more);
    }
    // How the server ended belongs to every test: a crash, a sanitizer's abort or report (an
    // exit code other than 0) or a server that does not stop fails the test that started it.
    ~HostileProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(10000)) {
                ADD_FAILURE() << "pelorin-cloud did not stop within 10 s of SIGTERM";
                process.kill();
                process.waitForFinished(10000);
                return;
            }
        }
        if (port > 0 && (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)) {
            ADD_FAILURE() << "pelorin-cloud ended "
                          << (process.exitStatus() == QProcess::CrashExit
                                  ? "by a crash"
                                  : "with exit code " + std::to_string(process.exitCode()))
                          << ": " << process.readAllStandardError().right(4000).toStdString();
        }
    }

    qint64 resident() const { return residentKiB(process.processId()); }
    // The highest resident memory since the last reset, in KiB, as the kernel counts it.
    qint64 residentPeak() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
        return -1;
    }
    // Starts the peak afresh from the present resident memory.
    bool resetResidentPeak() const
    {
        QFile refs(QStringLiteral("/proc/%1/clear_refs").arg(process.processId()));
        return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
    }
    // An ordinary signed-in call, answered 200.
    bool answersOrdinaryCall(std::chrono::milliseconds* took = nullptr)
    {
        if (idToken.empty())
            idToken = programIdToken(dataDir, QStringLiteral("uid-probe"), QStringLiteral("probe@example.com"));
        const auto started = HostileClock::now();
        const bool ok = callCloudFunction(port, kAccountAccessPath, nullptr, QString::fromStdString(idToken)).status
            == 200;
        if (took)
            *took = std::chrono::duration_cast<std::chrono::milliseconds>(HostileClock::now() - started);
        return ok;
    }

    QTemporaryDir temp;
    QString dataDir;
    QProcess process;
    int port = 0;
    std::string idToken;
};

// Samples a process's resident memory until stopped; the highest it saw.
class ResidentPeak {
public:
    explicit ResidentPeak(const HostileProgram& program)
        : m_sampler([this, &program] {
              while (!m_stop) {
                  m_peak = std::max(m_peak.load(), program.resident());
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          })
    {
    }
    qint64 stop()
    {
        m_stop = true;
        m_sampler.join();
        return m_peak;
    }

private:
    std::atomic<bool> m_stop = false;
    std::atomic<qint64> m_peak = 0;
    std::thread m_sampler;
};

} // namespace pelorin::test
