#include "cloud/token_issuer.h"
#include "cloud/token_secret.h"
#include "tests/cloud/cloud_test_client.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pelorin::test {

namespace {

QString programPath()
{
    return QDir(qEnvironmentVariable("PELORIN_BIN_DIR")).filePath(QStringLiteral("pelorin-cloud"));
}

QProcessEnvironment programEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("PELORIN_CLOUD_TOKEN_SECRET"));
    return environment;
}

} // namespace

// The real program, as scripts start it. It runs on the system clock, so no fake time here.
TEST(PelorinCloudProgram, ServesUntilTerminatedAndNeverLogsTokens)
{
    ASSERT_TRUE(QFile::exists(programPath())) << programPath().toStdString();
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString dataDir = temp.filePath(QStringLiteral("data"));

    QProcess program;
    program.setProcessEnvironment(programEnvironment());
    program.start(programPath(), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--print-port"),
                                     QStringLiteral("--data-dir"), dataDir});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(waitUntil([&] { return program.canReadLine() || program.state() == QProcess::NotRunning; }, 10000));
    bool ok = false;
    const int port = program.readLine().trimmed().toInt(&ok);
    ASSERT_TRUE(ok && port > 0) << program.readAllStandardError().toStdString();

    // The secret was made in the data folder, owner-only; a token signed with it is one the
    // server would accept.
    QFile secretFile(QDir(dataDir).filePath(cloud::TokenSecret::storedFileName()));
    ASSERT_TRUE(secretFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(secretFile.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    const cloud::TokenIssuer issuer(secretFile.readAll(), QStringLiteral("pelorin-local"));
    const std::string token = issuer.mint({QStringLiteral("uid-1"), QStringLiteral("owner@example.com"), true, cloud::Json::object()});
    EXPECT_TRUE(QFile::exists(QDir(dataDir).filePath(QStringLiteral("cloud.db"))));

    const std::string path = "/europe-west1-pelorin-local.cloudfunctions.net/noSuchFunction";
    const CloudReply reply = callCloudFunction(port, path + "?key=" + token, 1, QString::fromStdString(token));
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.body, (cloud::Json{{"error", {{"status", "NOT_FOUND"}, {"message", "Function not found"}}}}));
    // An ID token is no drive access token.
    EXPECT_EQ(sendCloudRequest(port, "GET", "/www.googleapis.com/drive/v3/files", {}, {{"Authorization", "Bearer " + token}}).status, 401);

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    // The request lines go to the data folder's log, not to the terminal.
    QFile logFile(QDir(dataDir).filePath(QStringLiteral("requests.log")));
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(logFile.readAll());
    const QStringList lines = log.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("POST /europe-west1-pelorin-local.cloudfunctions.net/noSuchFunction 404"))) << log.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("GET /www.googleapis.com/drive/v3/files 401"))) << log.toStdString();
    const QString terminal = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_FALSE(terminal.contains(QStringLiteral("/www.googleapis.com/drive/v3/files"))) << terminal.toStdString();
    for (const QString& output : {log, terminal}) {
        EXPECT_FALSE(output.contains(QString::fromStdString(token)));
        EXPECT_FALSE(output.contains(QStringLiteral("key=")));
    }
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
}

TEST(PelorinCloudProgram, VerbosePrintsEachRequestInsteadOfLoggingIt)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QProcess program;
    program.setProcessEnvironment(programEnvironment());
    program.start(programPath(), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--print-port"),
                                     QStringLiteral("--data-dir"), temp.path(), QStringLiteral("--verbose")});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(waitUntil([&] { return program.canReadLine() || program.state() == QProcess::NotRunning; }, 10000));
    bool ok = false;
    const int port = program.readLine().trimmed().toInt(&ok);
    ASSERT_TRUE(ok && port > 0) << program.readAllStandardError().toStdString();
    EXPECT_EQ(sendCloudRequest(port, "GET", "/www.googleapis.com/drive/v3/files", {}, {}).status, 401);
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    const QStringList lines = QString::fromLocal8Bit(program.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("GET /www.googleapis.com/drive/v3/files 401"))) << lines.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(QDir(temp.path()).filePath(QStringLiteral("requests.log"))));
}

TEST(PelorinCloudProgram, RefusesARemoteAddressWithoutConsent)
{
    QTemporaryDir temp;
    QProcess program;
    program.setProcessEnvironment(programEnvironment());
    program.start(programPath(), {QStringLiteral("--host"), QStringLiteral("0.0.0.0"), QStringLiteral("--data-dir"), temp.path()});
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_TRUE(program.readAllStandardError().contains("not a loopback address"));
    EXPECT_TRUE(QDir(temp.path()).isEmpty());
}

} // namespace pelorin::test
