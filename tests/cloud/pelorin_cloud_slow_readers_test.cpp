#include "app/store/database.h"
#include "cloud/request_limits.h"
#include "tests/cloud/hostile_program.h"
#include "tests/cloud/raw_http_exchange.h"
#include "tests/cloud/standin_test_client.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Callers who ask for a large answer and then read it slowly or not at all: they hold no worker
// and no snapshot of the store past the answer's rules, so everyone else is answered meanwhile
// and the write-ahead log is checkpointed once they are cut off.
namespace pelorin::test {

namespace {

using namespace std::chrono_literals;

const std::string kSlowReadUploadPath = "/www.googleapis.com/upload/drive/v3/files?uploadType=media&fields=id";
// The store's own cut-back of its log after a checkpoint (journal_size_limit).
constexpr qint64 kSlowReadLogLimit = 64 * 1024 * 1024;

std::string slowReadFileId(int port, const std::string& accessToken, size_t size)
{
    const StandinReply reply = standinRequest(port, "POST", kSlowReadUploadPath, std::string(size, 'r'),
                                              "application/octet-stream", bearer(accessToken));
    return reply.status == 200 ? reply.body.value("id", "") : std::string();
}

std::string slowReadRequest(const std::string& fileId, const std::string& accessToken)
{
    return "GET /www.googleapis.com/drive/v3/files/" + fileId + "?alt=media HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        + "Authorization: Bearer " + accessToken + "\r\n\r\n";
}

const std::string kSlowReadDocuments
    = "/firestore.googleapis.com/v1/projects/pelorin-local/databases/(default)/documents";

// Eight documents of 256 KiB in the account's backup copies, for a query answered in a stream.
bool slowReadDocumentsWritten(int port, const std::string& uid, const std::string& idToken)
{
    for (int i = 0; i < 8; ++i) {
        const cloud::Json body{{"fields",
                                {{"order", {{"integerValue", std::to_string(i)}}},
                                 {"text", {{"stringValue", std::string(256 * 1024, char('a' + i))}}}}}};
        if (standinRequest(port, "PATCH",
                           kSlowReadDocuments + "/account_backups/" + uid + "/snapshots/d" + std::to_string(i),
                           body.dump(), "application/json", bearer(idToken))
                .status
            != 200)
            return false;
    }
    return true;
}

std::string slowReadQuery(const std::string& uid, const std::string& idToken)
{
    const std::string body = cloud::Json{{"structuredQuery", {{"from", {{{"collectionId", "snapshots"}}}}}}}.dump();
    return "POST " + kSlowReadDocuments + "/account_backups/" + uid
        + ":runQuery HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nAuthorization: Bearer " + idToken
        + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A caller that asked for the download and reads a byte now and then, or nothing at all.
struct SlowReader {
    std::unique_ptr<RawSocket> socket;
    HostileClock::time_point asked;
    std::optional<HostileClock::time_point> answered; // its first bytes arrived
    bool readsSome = false;
    std::optional<HostileClock::duration> cutAfter; // from its first bytes
    size_t read = 0;
};

// Watches the readers until each is cut off or the time is up, reading a byte from each of
// those that read every 250 ms: a few bytes a second.
void watchSlowReaders(std::vector<SlowReader>& readers, std::mutex& mutex, std::chrono::milliseconds limit)
{
    const auto until = HostileClock::now() + limit;
    auto nextRead = HostileClock::now();
    while (HostileClock::now() < until) {
        std::this_thread::sleep_for(20ms);
        std::lock_guard lock(mutex);
        const bool readNow = HostileClock::now() >= nextRead;
        if (readNow)
            nextRead += 250ms;
        bool open = false;
        for (SlowReader& reader : readers) {
            if (reader.cutAfter)
                continue;
            pollfd entry{reader.socket->fd(), short(reader.answered ? 0 : POLLIN), 0};
            const bool polled = ::poll(&entry, 1, 0) > 0;
            if (polled && (entry.revents & POLLIN) && !reader.answered)
                reader.answered = HostileClock::now();
            bool cut = polled && (entry.revents & (POLLERR | POLLHUP));
            if (!cut && reader.readsSome && readNow) {
                char byte = 0;
                const ssize_t count = ::recv(reader.socket->fd(), &byte, 1, MSG_DONTWAIT);
                cut = count == 0 || (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
                reader.read += count > 0 ? 1 : 0;
            }
            if (cut)
                reader.cutAfter = HostileClock::now() - reader.answered.value_or(reader.asked);
            open = open || !cut;
        }
        if (!open && !readers.empty())
            return;
    }
}

// The log's frames and those a checkpoint could copy back into the store now.
struct SlowReadLog {
    qint64 frames = 0;
    qint64 checkpointed = 0;
};

SlowReadLog slowReadCheckpoint(const QString& dataDir)
{
    Database db = Database::open(QDir(dataDir).filePath(QStringLiteral("cloud.db")));
    const Rows rows = db.query(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    return rows.empty() ? SlowReadLog{}
                        : SlowReadLog{rows.front()["log"].toInt(), rows.front()["checkpointed"].toInt()};
}

qint64 slowReadLogBytes(const QString& dataDir)
{
    return QFileInfo(QDir(dataDir).filePath(QStringLiteral("cloud.db-wal"))).size();
}

// Another account's signed-in calls every 100 ms, and a third's 1 MiB uploads one after the
// other on one kept-alive connection, so that the log grows while the readers hold their snapshots.
class SteadyCallers {
public:
    SteadyCallers(HostileProgram& program, std::string accessToken)
        : m_program(program), m_accessToken(std::move(accessToken)), m_caller([this] { call(); }),
          m_writer([this] { write(); })
    {
    }
    ~SteadyCallers() { stop(); }

    void stop()
    {
        m_stop = true;
        if (m_caller.joinable())
            m_caller.join();
        if (m_writer.joinable())
            m_writer.join();
    }
    std::chrono::milliseconds slowest() const { return m_slowest; }
    int calls() const { return m_calls; }
    int failures() const { return m_failures; }
    qint64 largestLog() const { return m_largestLog; }

private:
    void call()
    {
        auto next = HostileClock::now();
        while (!m_stop) {
            next += 100ms;
            std::chrono::milliseconds took{};
            m_failures += !m_program.answersOrdinaryCall(&took);
            ++m_calls;
            m_slowest = std::max(m_slowest.load(), took);
            std::this_thread::sleep_until(next);
        }
    }
    void write()
    {
        httplib::Client client("127.0.0.1", m_program.port);
        client.set_keep_alive(true);
        // An instrumented server takes its uploads slower: bigger ones, back to back, keep the
        // log growing as fast.
        const std::string content((kLimitsHold ? 1 : 4) * 1024 * 1024, 'w');
        const httplib::Headers headers = bearer(m_accessToken);
        while (!m_stop) {
            const httplib::Result uploaded = client.Post(kSlowReadUploadPath, headers, content,
                                                         "application/octet-stream");
            m_failures += !(uploaded && uploaded->status == 200);
            m_largestLog = std::max(m_largestLog.load(), slowReadLogBytes(m_program.dataDir));
            if (kLimitsHold)
                std::this_thread::sleep_for(40ms);
        }
    }

    HostileProgram& m_program;
    std::string m_accessToken;
    std::atomic<bool> m_stop = false;
    std::atomic<std::chrono::milliseconds> m_slowest{};
    std::atomic<int> m_calls = 0;
    std::atomic<int> m_failures = 0;
    std::atomic<qint64> m_largestLog = 0;
    std::thread m_caller;
    std::thread m_writer;
};

} // namespace

// 100 callers that ask a 20 MiB download or a 2 MiB query and read nothing, and 100 that read a
// few bytes a second, arriving over two seconds (or more, see below), while another account calls
// every 100 ms. The answer time-out is shortened to 3 s to keep the test short; the rate after the
// first second is the real one.
TEST(PelorinCloudSlowReaders, ReadersHoldNoWorkerAndTheirSnapshotsEndWithTheAnswerRules)
{
    constexpr auto answerTimeout = 3s;
    HostileProgram program({QStringLiteral("--answer-timeout"), QString::number(answerTimeout.count())});
    ASSERT_GT(program.port, 0) << program.process.readAllStandardError().toStdString();
    const std::string owner = googleTokens(program.port, "owner@example.com").accessToken;
    const std::string other = googleTokens(program.port, "other@example.com").accessToken;
    ASSERT_FALSE(owner.empty());
    ASSERT_FALSE(other.empty());
    const std::string fileId = slowReadFileId(program.port, owner, 20 * 1024 * 1024);
    ASSERT_FALSE(fileId.empty());
    const std::string uid = "uid-reader";
    const std::string idToken = programIdToken(program.dataDir, QString::fromStdString(uid),
                                               QStringLiteral("reader@example.com"));
    ASSERT_TRUE(slowReadDocumentsWritten(program.port, uid, idToken));
    ASSERT_TRUE(program.answersOrdinaryCall());

    SteadyCallers callers(program, other);
    std::mutex mutex;
    std::vector<SlowReader> readers;
    std::thread watcher([&] { watchSlowReaders(readers, mutex, answerTimeout + 12s); });
    // Ten more every 100 ms, half of them reading a little; one in ten asks the query, whose
    // answer is streamed from its snapshot as it is read. The first are cut off after the last came.
    // A slower (instrumented) server writes less in the same time: the waves go on, up to three
    // times as long, until the log held behind the snapshots has passed its limit.
    int waves = 0;
    for (; waves < 20 || (waves < 60 && callers.largestLog() <= kSlowReadLogLimit); ++waves) {
        const int wave = waves;
        {
            std::lock_guard lock(mutex);
            for (int i = 0; i < 10; ++i) {
                SlowReader reader;
                reader.socket = std::make_unique<RawSocket>(program.port);
                reader.asked = HostileClock::now();
                reader.readsSome = i % 2 == 1;
                ASSERT_TRUE(reader.socket->sendAll(i == wave % 2 ? slowReadQuery(uid, idToken)
                                                                 : slowReadRequest(fileId, owner)));
                readers.push_back(std::move(reader));
            }
        }
        std::this_thread::sleep_for(100ms);
    }
    watcher.join();
    // The calls go on after the readers are gone, and the log is checkpointed and cut back.
    for (int i = 0; i < 20 && slowReadLogBytes(program.dataDir) > kSlowReadLogLimit; ++i)
        std::this_thread::sleep_for(100ms);
    callers.stop();

    ASSERT_EQ(readers.size(), size_t(waves) * 10);
    size_t cut = 0;
    for (const SlowReader& reader : readers) {
        if (!reader.cutAfter || !reader.answered)
            continue;
        ++cut;
        // Never within the answer's first second; never past its time-out.
        EXPECT_GE(*reader.cutAfter, cloud::answerRateGrace);
        if (kLimitsHold) {
            EXPECT_LT(*reader.cutAfter, answerTimeout + 500ms);
        }
    }
    EXPECT_EQ(cut, readers.size());
    EXPECT_EQ(callers.failures(), 0);
    EXPECT_GT(callers.calls(), 30);
    if (kLimitsHold) {
        EXPECT_LT(callers.slowest(), 300ms);
    }
    const SlowReadLog after = slowReadCheckpoint(program.dataDir);
    EXPECT_EQ(after.checkpointed, after.frames);
    EXPECT_LE(slowReadLogBytes(program.dataDir), kSlowReadLogLimit);
    // Written a MiB at a time, a log checkpointed behind its writes would have stayed small:
    // while the readers held their snapshots it could not be.
    EXPECT_GT(callers.largestLog(), kSlowReadLogLimit)
        << "the log never grew past its limit, so its return proves nothing";
    EXPECT_TRUE(program.answersOrdinaryCall());
}

// Under a long answer time-out the rate decides: a caller that takes 4 bytes a second is cut
// off once what its socket took is behind 64 KiB a second, one that takes 128 KiB a second
// reads its answer whole.
TEST(PelorinCloudSlowReaders, AnAnswerReadBelowTheRateIsCutOffAndOneAboveItIsNot)
{
    HostileProgram program({QStringLiteral("--answer-timeout"), QStringLiteral("60")});
    ASSERT_GT(program.port, 0) << program.process.readAllStandardError().toStdString();
    const std::string owner = googleTokens(program.port, "owner@example.com").accessToken;
    const std::string large = slowReadFileId(program.port, owner, 20 * 1024 * 1024);
    constexpr size_t smallSize = 512 * 1024;
    const std::string small = slowReadFileId(program.port, owner, smallSize);
    ASSERT_FALSE(large.empty());
    ASSERT_FALSE(small.empty());

    const auto open = [&](const std::string& fileId) {
        auto socket = std::make_unique<RawSocket>(program.port);
        EXPECT_TRUE(socket->sendAll(slowReadRequest(fileId, owner)));
        return socket;
    };
    const std::unique_ptr<RawSocket> slow = open(large);
    const std::unique_ptr<RawSocket> steady = open(small);
    const auto started = HostileClock::now();
    std::optional<HostileClock::duration> slowCut;
    std::string steadyAnswer;
    bool steadyEnded = false;
    char buffer[32 * 1024];
    while (HostileClock::now() - started < 20s && (!slowCut || !steadyEnded)) {
        std::this_thread::sleep_for(250ms);
        // A reset connection still gives what it holds before the reset shows in a read.
        pollfd entry{slow->fd(), 0, 0};
        if (!slowCut && ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLERR | POLLHUP)))
            slowCut = HostileClock::now() - started;
        if (!slowCut && ::recv(slow->fd(), buffer, 1, MSG_DONTWAIT) <= 0)
            ADD_FAILURE() << "the slow reader found nothing to read before its cut";
        if (!steadyEnded) {
            const ssize_t count = ::recv(steady->fd(), buffer, sizeof buffer, MSG_DONTWAIT);
            if (count > 0)
                steadyAnswer.append(buffer, size_t(count));
            steadyEnded = count == 0 || (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                || rawAnswerIsWhole(steadyAnswer);
        }
    }
    ASSERT_TRUE(slowCut);
    // What the sockets hold is taken at once: a few hundred KiB, a few seconds at the rate.
    EXPECT_GE(*slowCut, cloud::answerRateGrace);
    EXPECT_LT(*slowCut, 15s);
    EXPECT_TRUE(steadyAnswer.starts_with("HTTP/1.1 200 ")) << steadyAnswer.substr(0, 100);
    EXPECT_TRUE(rawAnswerIsWhole(steadyAnswer));
    EXPECT_EQ(steadyAnswer.substr(steadyAnswer.size() - smallSize), std::string(smallSize, 'r'));
    EXPECT_TRUE(program.answersOrdinaryCall());
}

} // namespace pelorin::test
