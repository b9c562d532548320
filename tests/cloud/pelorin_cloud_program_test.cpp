#include "cloud/token_issuer.h"
#include "cloud/token_secret.h"
#include "tests/cloud/cloud_program.h"
#include "tests/cloud/cloud_test_client.h"
#include "tests/cloud/raw_http_exchange.h"
#include "tests/cloud/standin_test_client.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>

namespace pelorin::test {

// The real program, as scripts start it. It runs on the system clock, so no fake time here.
TEST(PelorinCloudProgram, ServesUntilTerminatedAndNeverLogsTokens)
{
    ASSERT_TRUE(QFile::exists(programPath())) << programPath().toStdString();
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString dataDir = temp.filePath(QStringLiteral("data"));

    QProcess program;
    const int port = startProgram(program, dataDir);
    ASSERT_GT(port, 0) << program.readAllStandardError().toStdString();

    // The secret was made in the data folder, owner-only; a token signed with it is one the
    // server would accept.
    QFile secretFile(QDir(dataDir).filePath(cloud::TokenSecret::storedFileName()));
    ASSERT_TRUE(secretFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(secretFile.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    const cloud::TokenIssuer issuer(secretFile.readAll(), QStringLiteral("pelorin-local"));
    const std::string token = issuer.mint(
        {QStringLiteral("uid-1"), QStringLiteral("owner@example.com"), true, cloud::Json::object()});
    EXPECT_TRUE(QFile::exists(QDir(dataDir).filePath(QStringLiteral("cloud.db"))));

    const std::string path = "/europe-west1-pelorin-local.cloudfunctions.net/noSuchFunction";
    const CloudReply reply = callCloudFunction(port, path + "?key=" + token, 1, QString::fromStdString(token));
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.body, (cloud::Json{{"error", {{"status", "NOT_FOUND"}, {"message", "Function not found"}}}}));
    // An ID token is no drive access token.
    EXPECT_EQ(
        sendCloudRequest(port, "GET", "/www.googleapis.com/drive/v3/files", {}, {{"Authorization", "Bearer " + token}})
            .status,
        401);

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    // The request lines go to the data folder's log, not to the terminal.
    QFile logFile(QDir(dataDir).filePath(QStringLiteral("requests.log")));
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(logFile.readAll());
    const QStringList lines = log.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(
        lines.contains(QStringLiteral("POST /europe-west1-pelorin-local.cloudfunctions.net/noSuchFunction 404")))
        << log.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("GET /www.googleapis.com/drive/v3/files 401"))) << log.toStdString();
    const QString terminal = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_FALSE(terminal.contains(QStringLiteral("/www.googleapis.com/drive/v3/files"))) << terminal.toStdString();
    for (const QString& output : {log, terminal}) {
        EXPECT_FALSE(output.contains(QString::fromStdString(token)));
        EXPECT_FALSE(output.contains(QStringLiteral("key=")));
    }
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
}

// Bodies built to crash or stall the server: each is refused at once, and the server goes on
// answering ordinary calls throughout.
TEST(PelorinCloudProgram, HostileBodiesAreRefusedQuicklyAndTheServerStaysUp)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString dataDir = temp.filePath(QStringLiteral("data"));
    constexpr size_t cap = 8 * 1024 * 1024;
    QProcess program;
    const int port = startProgram(program, dataDir, {QStringLiteral("--max-body-bytes"), QString::number(cap)});
    ASSERT_GT(port, 0) << program.readAllStandardError().toStdString();
    const std::string idToken = programIdToken(dataDir, QStringLiteral("uid-1"), QStringLiteral("owner@example.com"));
    const std::string accessToken = googleTokens(port, "owner@example.com").accessToken;
    ASSERT_FALSE(idToken.empty());
    ASSERT_FALSE(accessToken.empty());

    const std::string accountAccess = "/europe-west1-pelorin-local.cloudfunctions.net/getAccountAccess";
    const auto answersOrdinaryCall = [&] {
        return callCloudFunction(port, accountAccess, nullptr, QString::fromStdString(idToken)).status == 200;
    };
    const std::string documents = "/firestore.googleapis.com/v1/projects/pelorin-local/databases/(default)/documents";
    const std::string snapshotName
        = "projects/pelorin-local/databases/(default)/documents/account_backups/uid-1/snapshots/s1";
    const std::string snapshot = "/firestore.googleapis.com/v1/" + snapshotName;
    struct Target {
        const char* label;
        std::string method;
        std::string path;
        std::string before; // the deep value goes between these two
        std::string after;
        bool oauth; // the service takes an OAuth access token rather than an ID token
    };
    const Target targets[] = {
        {"function", "POST", "/europe-west1-pelorin-local.cloudfunctions.net/crewAccess", R"({"data":)", "}", false},
        {":commit", "POST", documents + ":commit",
         R"({"writes":[{"update":{"name":")" + snapshotName + R"(","fields":{"f":)", "}}}]}", false},
        {":runQuery", "POST", documents + "/account_backups/uid-1:runQuery",
         R"({"structuredQuery":{"from":[{"collectionId":"snapshots"}],"where":{"compositeFilter":{"op":"AND","filters":)",
         "}}}}", false},
        {"document PATCH", "PATCH", snapshot, R"({"fields":{"f":)", "}}", false},
        {"calendar insert", "POST", "/www.googleapis.com/calendar/v3/calendars/primary/events",
         R"({"summary":"x","start":)", "}", true},
    };
    const auto timeOf = [&](const std::string& method, const std::string& path, const std::string& body,
                            const httplib::Headers& headers, CloudReply& reply) {
        const auto started = std::chrono::steady_clock::now();
        reply = sendCloudRequest(port, method, path, body, headers);
        return std::chrono::steady_clock::now() - started;
    };
    // Times are the best of up to three tries: a busy machine only ever adds to them.
    constexpr int tries = 3;
    // The deeper body just fits the 1 MiB cap of functions and of the calendar.
    for (const size_t depth : {size_t(60000), size_t(520000)}) {
        const std::string deep = std::string(depth, '[') + std::string(depth, ']');
        // What merely carrying a body this large costs here: a flat one to a function that does
        // not exist, refused without being parsed. The nesting may add no more than 50 ms to it.
        auto carrying = std::chrono::steady_clock::duration::max();
        for (int i = 0; i < tries; ++i) {
            CloudReply flat;
            carrying = std::min(carrying,
                                timeOf("POST", "/europe-west1-pelorin-local.cloudfunctions.net/noSuchFunction",
                                       R"({"data":")" + std::string(deep.size(), 'x') + R"("})",
                                       {{"Content-Type", "application/json"}}, flat));
            ASSERT_EQ(flat.status, 404);
        }
        for (const Target& target : targets) {
            for (const bool withToken : {false, true}) {
                SCOPED_TRACE(std::string(target.label) + " at depth " + std::to_string(depth)
                             + (withToken ? " with a token" : " without a token"));
                httplib::Headers headers{{"Content-Type", "application/json"}};
                if (withToken)
                    headers.emplace("Authorization", "Bearer " + (target.oauth ? accessToken : idToken));
                const std::string body = target.before + deep + target.after;
                auto took = std::chrono::steady_clock::duration::max();
                for (int i = 0; i < tries && took >= carrying + std::chrono::milliseconds(50); ++i) {
                    CloudReply reply;
                    took = std::min(took, timeOf(target.method, target.path, body, headers, reply));
                    ASSERT_EQ(reply.status, 400) << reply.text.substr(0, 300);
                    // In the service's own error form.
                    if (target.path.find("cloudfunctions") != std::string::npos) {
                        EXPECT_EQ(
                            reply.body,
                            (cloud::Json{{"error", {{"status", "INVALID_ARGUMENT"}, {"message", "Bad Request"}}}}));
                    } else {
                        EXPECT_EQ(reply.body["error"].value("status", ""), "INVALID_ARGUMENT")
                            << reply.text.substr(0, 300);
                    }
                    ASSERT_TRUE(answersOrdinaryCall());
                }
                if (kLimitsHold) {
                    EXPECT_LT(took, carrying + std::chrono::milliseconds(50));
                }
            }
        }
    }

    // The document database holds maps and arrays 20 levels deep and no deeper.
    const std::function<cloud::Json(int)> fieldOfDepth = [&](int levels) {
        return levels == 1 ? cloud::Json{{"stringValue", "x"}}
                           : cloud::Json{{"mapValue", {{"fields", {{"m", fieldOfDepth(levels - 1)}}}}}};
    };
    const httplib::Headers signedIn{{"Content-Type", "application/json"}, {"Authorization", "Bearer " + idToken}};
    const struct {
        int levels;
        int status;
    } maps[] = {{20, 200}, {21, 400}, {25, 400}};
    for (const auto& map : maps) {
        SCOPED_TRACE(std::to_string(map.levels) + " levels");
        const cloud::Json fields{{"m", fieldOfDepth(map.levels)}};
        EXPECT_EQ(sendCloudRequest(port, "PATCH", snapshot, cloud::Json{{"fields", fields}}.dump(), signedIn).status,
                  map.status);
        const cloud::Json commit{
            {"writes", cloud::Json::array({cloud::Json{{"update", {{"name", snapshotName}, {"fields", fields}}}}})}};
        EXPECT_EQ(sendCloudRequest(port, "POST", documents + ":commit", commit.dump(), signedIn).status, map.status);
    }
    ASSERT_TRUE(answersOrdinaryCall());

    // A body over the cap is answered 413 and never held, whether its length is declared or it
    // comes in chunks; one within the cap is stored.
    const std::string upload = "/www.googleapis.com/upload/drive/v3/files?uploadType=media";
    const httplib::Headers drive{{"Content-Type", "application/octet-stream"},
                                 {"Authorization", "Bearer " + accessToken}};
    EXPECT_EQ(sendCloudRequest(port, "POST", upload + "&fields=size", std::string(cap / 2, 'x'), drive).body,
              (cloud::Json{{"size", std::to_string(cap / 2)}}));
    const qint64 residentBefore = residentKiB(program.processId());
    ASSERT_GT(residentBefore, 0);
    const std::string oversized(4 * cap, 'x');
    // Answered before the body is read, and the connection closed: the client stops sending.
    const std::string uploadHead = "POST " + upload
        + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\n"
        + "Content-Length: " + std::to_string(oversized.size()) + "\r\n";
    EXPECT_EQ(exchangeRaw(port, uploadHead + "Authorization: Bearer " + accessToken + "\r\n\r\n",
                          rawBody("", "x", "", oversized.size()), false)
                  .status,
              413);
    EXPECT_EQ(exchangeRaw(port, uploadHead + "\r\n", rawBody("", "x", "", oversized.size()), false).status, 413);
    // The server stops reading a chunked body at the cap and closes the connection: the write
    // that follows must not end this process.
    const auto previousPipeHandler = std::signal(SIGPIPE, SIG_IGN);
    httplib::Client chunked("127.0.0.1", port);
    const httplib::Result streamed = chunked.Post(
        upload.c_str(), drive,
        [&](size_t offset, httplib::DataSink& sink) {
        if (offset >= oversized.size())
            sink.done();
        else
            sink.write(oversized.data() + offset, std::min<size_t>(65536, oversized.size() - offset));
        return true;
        },
        "application/octet-stream");
    std::signal(SIGPIPE, previousPipeHandler);
    if (streamed) {
        EXPECT_EQ(streamed->status, 413);
    }
    const qint64 residentAfter = residentKiB(program.processId());
    // The chunked body is read up to the cap before it is refused, and the allocator may keep
    // those pages; holding any of the refused bodies whole would add four times the cap.
    if (kLimitsHold) {
        EXPECT_LT(residentAfter - residentBefore, qint64(2 * cap / 1024));
    }
    EXPECT_TRUE(answersOrdinaryCall());

    EXPECT_EQ(program.state(), QProcess::Running);
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(PelorinCloudProgram, VerbosePrintsEachRequestInsteadOfLoggingIt)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QProcess program;
    program.setProcessEnvironment(programEnvironment());
    program.start(programPath(),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--print-port"),
                   QStringLiteral("--data-dir"), temp.path(), QStringLiteral("--verbose")});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(waitUntil([&] { return program.canReadLine() || program.state() == QProcess::NotRunning; }, 10000));
    bool ok = false;
    const int port = program.readLine().trimmed().toInt(&ok);
    ASSERT_TRUE(ok && port > 0) << program.readAllStandardError().toStdString();
    EXPECT_EQ(sendCloudRequest(port, "GET", "/www.googleapis.com/drive/v3/files", {}, {}).status, 401);
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    const QStringList lines
        = QString::fromLocal8Bit(program.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("GET /www.googleapis.com/drive/v3/files 401")))
        << lines.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(QDir(temp.path()).filePath(QStringLiteral("requests.log"))));
}

// Two servers on one folder would write the same store: the second is refused with the
// holder's port, and the folder is free again once the holder is gone, however it ended.
TEST(PelorinCloudProgram, RefusesADataFolderAnotherOneServes)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString dataDir = temp.filePath(QStringLiteral("data"));
    QProcess holder;
    const int port = startProgram(holder, dataDir);
    ASSERT_GT(port, 0) << holder.readAllStandardError().toStdString();

    QProcess second;
    EXPECT_EQ(startProgram(second, dataDir), 0);
    ASSERT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(second.exitCode(), 1);
    const QString refusal = QString::fromLocal8Bit(second.readAllStandardError());
    EXPECT_TRUE(refusal.contains(QStringLiteral("is in use by another pelorin-cloud (port %1)").arg(port)))
        << refusal.toStdString();
    EXPECT_EQ(sendCloudRequest(port, "GET", "/www.googleapis.com/drive/v3/files", {}, {}).status, 401);

    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(10000));
    QProcess next;
    EXPECT_GT(startProgram(next, dataDir), 0) << next.readAllStandardError().toStdString();
    next.terminate();
    ASSERT_TRUE(next.waitForFinished(10000));
    EXPECT_EQ(next.exitCode(), 0);
}

TEST(PelorinCloudProgram, RefusesARemoteAddressWithoutConsent)
{
    QTemporaryDir temp;
    QProcess program;
    program.setProcessEnvironment(programEnvironment());
    program.start(programPath(),
                  {QStringLiteral("--host"), QStringLiteral("0.0.0.0"), QStringLiteral("--data-dir"), temp.path()});
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_TRUE(program.readAllStandardError().contains("not a loopback address"));
    EXPECT_TRUE(QDir(temp.path()).isEmpty());
}

} // namespace pelorin::test
