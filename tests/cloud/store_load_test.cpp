/*
 * Fills the server's store up to a chosen size, reads it back through the public routes and
 * watches what that costs everybody else. Most tests save one item through the server, copy it
 * with SQL inside the store and, where a quota applies, set it to what is then used and check that
 * one more write is refused. The reading then runs inside measure, which compares the growth of
 * the process's memory with the largest answer, and inside pinged, which times another account's
 * calls meanwhile. Server and clients share one process, so the clients count the bytes they
 * receive and drop them. The last test times long writes and leaves memory out.
 */
#include "tests/cloud/crew_shared_boat_fixture.h"

#include "app/store/database.h"

#include <QByteArray>
#include <QFile>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <thread>

namespace pelorin::test {

using cloud::Json;

namespace {

using LoadClock = std::chrono::steady_clock;

// MiB each case stores: small in the suite, PELORIN_STORE_LOAD_MIB=200 for a measurement.
std::int64_t loadMiB()
{
    bool ok = false;
    const int given = qEnvironmentVariableIntValue("PELORIN_STORE_LOAD_MIB", &ok);
    // A variable that is unset, not a number, zero or negative falls back to 4 MiB.
    return ok && given > 0 ? given : 4;
}

// "VmRSS" or "VmHWM" of this process, in bytes.
std::int64_t processMemory(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // A line reads like "VmRSS:   2048 kB". Skipping the key and its colon and trimming leaves
        // "2048 kB", whose first word times 1024 gives 2,097,152 bytes. The result is -1 when the
        // file or the line is missing.
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key)) + 1).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// The process's peak memory from now on (the server runs inside it; the clients keep nothing
// of what they read).
class MemoryPeak {
public:
    MemoryPeak()
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        // Memory freed earlier but still held would be used again without showing as growth.
        malloc_trim(0);
        // Writing 5 to clear_refs makes the kernel set the peak, VmHWM, back to the present
        // resident size; otherwise the peak of an earlier test would be counted. Where the file
        // cannot be opened, measured() is false and the caller skips its bound.
        m_reset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
        m_start = processMemory("VmRSS");
    }
    bool measured() const { return m_reset; }
    // VmHWM is read at the moment of the call, so this has to run right after the work and before
    // anything else that allocates.
    std::int64_t growth() const { return processMemory("VmHWM") - m_start; }

private:
    bool m_reset = false;
    std::int64_t m_start = 0;
};

// Calls getAccountAccess every 100 ms as another account until stopped; keeps the slowest answer.
class AccessPinger {
public:
    AccessPinger(int port, std::string path, std::string token)
        : m_thread([this, port, path = std::move(path), token = std::move(token)] {
              // The lock is held except during the call itself and the wait, so stop() can set its
              // flag while a slow answer is still under way.
              std::unique_lock lock(m_mutex);
              while (!m_stop) {
                  lock.unlock();
                  const auto started = LoadClock::now();
                  const CloudReply reply = callCloudFunction(port, path, Json::object(), QString::fromStdString(token));
                  const auto took = LoadClock::now() - started;
                  lock.lock();
                  m_calls += 1;
                  // An answer other than 200 counts as failed, including a request that got no
                  // answer.
                  m_failed += reply.status == 200 ? 0 : 1;
                  m_slowest = std::max(m_slowest, took);
                  // The wait counts from the start of the call: after an answer of 30 ms it lasts
                  // another 70 ms, and after one of 150 ms the next call follows at once. Checking
                  // the flag in the wait ends it early on stop().
                  m_stopped.wait_until(lock, started + std::chrono::milliseconds(100), [this] { return m_stop; });
              }
          })
    {
    }
    // Destroying a std::thread that is still joinable ends the program, so the thread is joined
    // here even when a test leaves early.
    ~AccessPinger() { stop(); }
    void stop()
    {
        {
            // Setting the flag under the mutex keeps it from falling between the thread's check of
            // it and its going to sleep, where the notification would be lost.
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_stopped.notify_all();
        // The check allows a second stop(), as when the destructor follows an explicit call.
        if (m_thread.joinable())
            m_thread.join();
    }
    // The counters are read without the lock, so ask for them after stop(): its join makes the
    // thread's last writes visible.
    int calls() const { return m_calls; }
    int failed() const { return m_failed; }
    std::chrono::milliseconds slowest() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_slowest);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stop = false;
    int m_calls = 0;
    int m_failed = 0;
    LoadClock::duration m_slowest{};
    // Declared last because the thread starts in the constructor's initialiser list and uses the
    // members above at once; declared earlier, it could run before they exist.
    std::thread m_thread;
};

// Sends the request and counts the answer's bytes without keeping them, but for its end, where
// a listing writes the token of its next page.
struct CountedAnswer {
    int status = 0;
    std::int64_t bytes = 0;
    std::string tail;

    // The answer's "nextPageToken", empty on a last page.
    std::string nextPageToken() const
    {
        // The search text has no space after the colon, so it matches compact JSON as the server
        // writes it.
        const std::string key = "\"nextPageToken\":\"";
        // The search runs from the end, since text inside the records could look the same. For a
        // tail ending in "nextPageToken":"abc"} the result is abc.
        const size_t at = tail.rfind(key);
        if (at == std::string::npos)
            return {};
        const size_t start = at + key.size();
        return tail.substr(start, tail.find('"', start) - start);
    }
};

CountedAnswer countedRequest(int port, const std::string& method, const std::string& path, const std::string& body,
                             const httplib::Headers& headers)
{
    // The tail has to be long enough for the token and whatever follows it in the answer.
    constexpr size_t keptTail = 8192;
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(std::chrono::seconds(120));
    CountedAnswer counted;
    httplib::Request request;
    request.method = method;
    request.path = path;
    request.headers = headers;
    request.body = body;
    // With a receiver set, httplib hands over the body piece by piece instead of collecting it in
    // the result. That matters here, because a collected body would count as memory of the
    // server's own process. Returning true asks for the next piece.
    request.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
        counted.bytes += std::int64_t(length);
        counted.tail.append(data, length);
        // The tail may grow to 16,384 bytes before it is cut back to its last 8,192, so bytes are
        // not moved for every small piece.
        if (counted.tail.size() > 2 * keptTail)
            counted.tail.erase(0, counted.tail.size() - keptTail);
        return true;
    };
    // A request that breaks off leaves status 0, though the bytes received until then stay
    // counted.
    if (const httplib::Result result = client.send(request))
        counted.status = result->status;
    return counted;
}

// A listing walked page after page; each page is sent by send, given the token of the page
// before (empty for the first).
struct CountedPages {
    int pages = 0;
    std::int64_t bytes = 0;
    std::int64_t largest = 0;
};

// Follows the tokens until a page has none. The limit of 100,000 pages ends the walk if a listing
// keeps handing out tokens without coming to an end.
CountedPages countedPages(const std::function<CountedAnswer(const std::string& token)>& send)
{
    CountedPages walked;
    std::string token;
    do {
        const CountedAnswer page = send(token);
        // ASSERT_EQ would need a function returning void, so the check records the failure and the
        // loop is left by hand. The totals then hold the pages before the failed one.
        EXPECT_EQ(page.status, 200) << "page " << walked.pages;
        if (page.status != 200)
            break;
        walked.pages += 1;
        walked.bytes += page.bytes;
        walked.largest = std::max(walked.largest, page.bytes);
        token = page.nextPageToken();
    } while (!token.empty() && walked.pages < 100000);
    return walked;
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
constexpr bool storeLoadUnderAddressSanitizer = true;
#else
constexpr bool storeLoadUnderAddressSanitizer = false;
#endif

// An account at its quota reads everything it stores while another account checks its access
// every 100 ms: no call of the other waits long, and the server's memory grows with a bounded
// buffer per answer, not with the answers.
class StoreLoadTest : public CrewSharedBoatTest {
protected:
    std::string functionPath(const std::string& name) const
    {
        // The host is the first part of the path, as with the vendor paths: one local port serves
        // them all and tells them apart by it.
        return "/" + server->functionsHost().toStdString() + "/" + name;
    }

    // Runs read while the pinger runs, and checks the bounds; read answers the size of the
    // largest answer it read (several at once count as one each).
    void measure(const char* label, const std::function<std::int64_t()>& read)
    {
        // The peak is started before the pinger, so the memory of its thread and calls falls
        // inside the allowance and not into the starting value.
        const MemoryPeak peak;
        const std::int64_t answered = pinged(label, read);
        const std::int64_t growth = peak.growth();
        std::fprintf(stderr, "%s: peak memory +%.1f MiB\n", label, double(growth) / (1024 * 1024));
        // AddressSanitizer keeps freed blocks in quarantine: its peak measures that, not the server.
        if (peak.measured() && !storeLoadUnderAddressSanitizer) {
            // The bound is twice the largest answer plus 64 MiB for everything else: an answer of
            // 4 MiB allows 72 MiB. It grows with a single answer and not with the sum of all
            // pages.
            EXPECT_LT(growth, 2 * answered + std::int64_t(64) * 1024 * 1024);
        }
    }

    // Runs work while the pinger runs and checks that none of the other account's calls waited
    // long; answers what work answers.
    std::int64_t pinged(const char* label, const std::function<std::int64_t()>& work)
    {
        // The calls are made as the stranger, an account other than the ones that read or write in
        // these tests, so they show what bystanders notice.
        AccessPinger pinger(server->port(), functionPath("getAccountAccess"), stranger.idToken);
        const auto started = LoadClock::now();
        const std::int64_t answered = work();
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(LoadClock::now() - started);
        // Stopping joins the thread, and only then are its counters final.
        pinger.stop();
        std::fprintf(stderr, "%s: %.1f MiB in %lld ms; getAccountAccess %d calls, slowest %lld ms\n", label,
                     double(answered) / (1024 * 1024), static_cast<long long>(took.count()), pinger.calls(),
                     static_cast<long long>(pinger.slowest().count()));
        // Without a single call the slowest time would be 0 ms and the bound below would pass
        // without having tested anything.
        EXPECT_GT(pinger.calls(), 0);
        EXPECT_EQ(pinger.failed(), 0);
        EXPECT_LT(pinger.slowest(), std::chrono::milliseconds(300));
        return answered;
    }
};

TEST_F(StoreLoadTest, ReadingEverySharedRecordAtTheQuotaHoldsUpNobody)
{
    // One set through the function, copied under new ids up to the size: the store as a long
    // series of sets would leave it.
    Json changes = Json::array();
    // A thousand notes of 900 characters make one set of a little over 900 kB.
    for (int i = 0; i < 1000; ++i)
        changes.push_back(Json{{"table", "maintenance_log"},
                               {"action", "create"},
                               {"requestId", "log-" + std::to_string(i)},
                               {"data", {{"task_key", "oil"}, {"notes", std::string(900, 'n')}}}});
    ASSERT_EQ(outcome(call(
                  owner, {{"op", "commitRecords"}, {"boatId", boatId}, {"requestId", "set-0"}, {"changes", changes}})),
              "OK");
    const QString workspace = QString::fromStdString(boatId);
    const std::int64_t used = server->service().store().inTransaction([&](Database& db) {
        // Nothing here writes data_bytes; the loop ends because the store raises that count itself
        // as rows are inserted. At 4 MiB the first set and about four copies of it are enough.
        while (
            db.scalar(QStringLiteral("SELECT data_bytes FROM crew_workspace_usage WHERE workspace_id = ?"), {workspace})
                .toInt()
            < loadMiB() * 1024 * 1024) {
            // Ordering by seq with a limit copies the same first thousand rows on each pass, so
            // the store grows by equal steps instead of doubling. The random ids keep the copies
            // from colliding.
            db.execute(
                QStringLiteral(
                    "INSERT INTO crew_records (workspace_id, table_key, id, revision, data)"
                    " SELECT workspace_id, table_key, 'r_' || lower(hex(randomblob(20))), 1, data FROM crew_records"
                    " WHERE workspace_id = ? AND table_key = 'maintenance_log' ORDER BY seq LIMIT 1000"),
                {workspace});
        }
        return db
            .scalar(QStringLiteral("SELECT data_bytes FROM crew_workspace_usage WHERE workspace_id = ?"), {workspace})
            .toInt();
    });
    cloud::StoreQuotas quotas;
    // The fill may overshoot the wanted size by part of a pass, so the quota takes the count
    // actually reached. It is lowered after the fill and leaves no room for another record.
    quotas.sharedRecordBytesPerWorkspace = used;
    server->service().store().setQuotas(quotas);
    const Json more = {{{"table", "maintenance_log"},
                        {"action", "create"},
                        {"requestId", "one-more"},
                        {"data", {{"task_key", "oil"}}}}};
    // This shows that the store really is full before the reading starts. The code is 18
    // characters long, and the message behind it is left out of the comparison.
    ASSERT_EQ(outcome(call(owner,
                           {{"op", "commitRecords"}, {"boatId", boatId}, {"requestId", "set-more"}, {"changes", more}}))
                  .substr(0, 18),
              "RESOURCE_EXHAUSTED");

    const httplib::Headers headers{{"Content-Type", "application/json"}, {"Authorization", "Bearer " + owner.idToken}};
    measure("every shared record", [&] {
        std::int64_t bytes = 0;
        std::int64_t largest = 0;
        for (const char* table : {"document_records", "maintenance_log", "inventory_items", "boat_charters"}) {
            // Each table is walked to its last page before the next begins, so one answer is open
            // at a time and the largest page is the right measure for the memory bound.
            const CountedPages walked = countedPages([&](const std::string& token) {
                Json request{{"data", {{"op", "listRecords"}, {"boatId", boatId}, {"table", table}}}};
                if (!token.empty())
                    request["data"]["pageToken"] = token;
                return countedRequest(server->port(), "POST", functionPath("crewAccess"), request.dump(), headers);
            });
            bytes += walked.bytes;
            largest = std::max(largest, walked.largest);
        }
        // The answers wrap the stored data in further JSON, so a complete reading must come to
        // more bytes than the store counts.
        EXPECT_GT(bytes, used);
        return largest;
    });
}

TEST_F(StoreLoadTest, AQueryOfEveryBackupDocumentAtTheQuotaHoldsUpNobody)
{
    const std::string documents = "/firestore.googleapis.com/v1/projects/pelorin-local/databases/(default)/documents";
    const std::string collection = "account_backups/" + owner.uid + "/snapshots";
    // One string of 1,000,000 bytes keeps the document just below Firestore's limit of 1 MiB.
    const Json document{{"fields", {{"chunk", {{"stringValue", std::string(1000000, 'c')}}}}}};
    ASSERT_EQ(standinRequest(server->port(), "PATCH", documents + "/" + collection + "/d0", document.dump(),
                             "application/json", bearer(owner.idToken))
                  .status,
              200);
    const std::int64_t count = loadMiB();
    server->service().store().inTransaction([&](Database& db) {
        // Starts at 1 because d0 was saved through the server. With a count of 4 this adds d1, d2
        // and d3, which differ from d0 in their path alone.
        for (std::int64_t i = 1; i < count; ++i)
            db.execute(
                QStringLiteral(
                    "INSERT INTO firestore_documents (path, collection, fields, create_time, update_time)"
                    " SELECT ?, collection, fields, create_time, update_time FROM firestore_documents WHERE path = ?"),
                {QString::fromStdString(collection + "/d" + std::to_string(i)),
                 QString::fromStdString(collection + "/d0")});
    });
    cloud::StoreQuotas quotas;
    quotas.documentsPerAccount = count;
    server->service().store().setQuotas(quotas);
    // The extra document has no fields, so it is the number of documents that gets it refused, not
    // its size.
    ASSERT_EQ(standinRequest(server->port(), "PATCH", documents + "/" + collection + "/more",
                             Json{{"fields", Json::object()}}.dump(), "application/json", bearer(owner.idToken))
                  .status,
              429);

    // The query sets no limit, and its results come as one answer without page tokens. The whole
    // answer is therefore what measure receives as the largest.
    const Json query{{"structuredQuery", {{"from", {{{"collectionId", "snapshots"}}}}}}};
    const httplib::Headers headers{{"Content-Type", "application/json"}, {"Authorization", "Bearer " + owner.idToken}};
    measure(":runQuery of every document", [&] {
        const CountedAnswer answer = countedRequest(
            server->port(), "POST", documents + "/account_backups/" + owner.uid + ":runQuery", query.dump(), headers);
        EXPECT_EQ(answer.status, 200);
        // Counts the chunks alone: with 4 documents, more than 4,000,000 bytes have to arrive, and
        // names and times come on top.
        EXPECT_GT(answer.bytes, count * 1000000);
        return answer.bytes;
    });
}

TEST_F(StoreLoadTest, AListingOfEveryBackupDocumentWithoutAPageSizeHoldsUpNobody)
{
    const std::string documents = "/firestore.googleapis.com/v1/projects/pelorin-local/databases/(default)/documents";
    const std::string collection = "account_backups/" + owner.uid + "/snapshots";
    const Json document{{"fields", {{"chunk", {{"stringValue", std::string(1000000, 'c')}}}}}};
    ASSERT_EQ(standinRequest(server->port(), "PATCH", documents + "/" + collection + "/d0", document.dump(),
                             "application/json", bearer(owner.idToken))
                  .status,
              200);
    const std::int64_t count = loadMiB();
    server->service().store().inTransaction([&](Database& db) {
        for (std::int64_t i = 1; i < count; ++i)
            db.execute(
                QStringLiteral(
                    "INSERT INTO firestore_documents (path, collection, fields, create_time, update_time)"
                    " SELECT ?, collection, fields, create_time, update_time FROM firestore_documents WHERE path = ?"),
                {QString::fromStdString(collection + "/d" + std::to_string(i)),
                 QString::fromStdString(collection + "/d0")});
    });

    const httplib::Headers headers{{"Authorization", "Bearer " + owner.idToken}};
    measure("document listing without a page size", [&] {
        // Without a page size the server decides where a page ends; the walk takes whatever tokens
        // it gives and puts them in the address unchanged.
        const CountedPages walked = countedPages([&](const std::string& token) {
            return countedRequest(server->port(), "GET",
                                  documents + "/" + collection + (token.empty() ? "" : "?pageToken=" + token), {},
                                  headers);
        });
        // The sum over all pages shows that the walk reached the end, while the memory bound uses
        // the largest page.
        EXPECT_GT(walked.bytes, count * 1000000);
        return walked.largest;
    });
}

TEST_F(StoreLoadTest, AListingOfCalendarEventsWithTheirDescriptionsAtTheQuotaHoldsUpNobody)
{
    // The usual sign-in scopes do not include the calendar, so its scope is added to the ones
    // asked for.
    const std::string scope = signInScope + " https://www.googleapis.com/auth/calendar.events.owned";
    const std::string accessToken = googleTokens(server->port(), "owner@example.com", scope).accessToken;
    ASSERT_FALSE(accessToken.empty());
    const std::string events = "/www.googleapis.com/calendar/v3/calendars/primary/events";
    const Json event{{"summary", "Survey"},
                     {"description", std::string(1000000, 'd')},
                     {"start", {{"date", "2026-06-01"}}},
                     {"end", {{"date", "2026-06-02"}}}};
    ASSERT_EQ(
        standinRequest(server->port(), "POST", events, event.dump(), "application/json", bearer(accessToken)).status,
        200);
    // One event of 1 MB a MiB, copied under new ids in the store.
    const std::int64_t used = server->service().store().inTransaction([&](Database& db) {
        // The recursive part counts from 1 to the bound number and is joined with the one event
        // saved above: at 4 MiB it gives 3 copies, 4 events with the original. It yields a row
        // even for 0, so a size of 1 MiB still makes one copy.
        db.execute(
            QStringLiteral("WITH RECURSIVE copies(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM copies WHERE n < ?)"
                           " INSERT INTO calendar_events (id, owner, resource) SELECT lower(hex(randomblob(13))),"
                           " owner, resource FROM calendar_events, copies"),
            {qint64(loadMiB() - 1)});
        // The query names no owner, so it relies on a single account having calendar events here.
        return db.scalar(QStringLiteral("SELECT bytes FROM calendar_usage")).toInt();
    });
    cloud::StoreQuotas quotas;
    quotas.calendarEventBytesPerAccount = used;
    server->service().store().setQuotas(quotas);
    // The same event that was accepted above is now refused, which ties the refusal to the quota
    // and not to its content.
    ASSERT_EQ(
        standinRequest(server->port(), "POST", events, event.dump(), "application/json", bearer(accessToken)).status,
        403);

    const httplib::Headers headers{{"Authorization", "Bearer " + accessToken}};
    measure("calendar listing of 2,500 a page", [&] {
        const CountedPages walked = countedPages([&](const std::string& token) {
            return countedRequest(server->port(), "GET",
                                  events + "?maxResults=2500" + (token.empty() ? "" : "&pageToken=" + token), {},
                                  headers);
        });
        EXPECT_GT(walked.bytes, used);
        return walked.largest;
    });
}

TEST_F(StoreLoadTest, DriveListingsWithDescriptionsAtTheQuotaHoldUpNobody)
{
    const std::string accessToken = googleTokens(server->port(), "owner@example.com").accessToken;
    ASSERT_FALSE(accessToken.empty());
    // A description of 32 KiB and no content at all: the size of this file lies in its metadata,
    // which a listing has to read.
    const Json metadata{{"name", "note.txt"}, {"description", std::string(32 * 1024, 'd')}};
    ASSERT_EQ(standinRequest(server->port(), "POST", "/www.googleapis.com/drive/v3/files", metadata.dump(),
                             "application/json", bearer(accessToken))
                  .status,
              200);
    // Files that are nothing but their descriptions, copied in the store up to the size.
    const std::int64_t used = server->service().store().inTransaction([&](Database& db) {
        // The number of copies is the wanted size divided by 32 KiB, 128 at 4 MiB. The root folder
        // is left out of the join, or it would be copied as well. Adding n to the times and to
        // change_seq gives the copies distinct values, so both orders of listing are well defined.
        db.execute(
            QStringLiteral(
                "WITH RECURSIVE copies(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM copies WHERE n < ?)"
                " INSERT INTO drive_files (id, owner, name, mime_type, parent, app_properties, properties, description,"
                " version, created_ms, modified_ms, trashed, size, md5, change_seq)"
                " SELECT '1' || lower(hex(randomblob(16))), owner, name, mime_type, parent, app_properties, properties,"
                " description, version, created_ms + n, modified_ms + n, trashed, size, md5, change_seq + n"
                " FROM drive_files, copies WHERE is_root = 0"),
            {qint64(loadMiB() * 1024 * 1024 / (32 * 1024))});
        return db.scalar(QStringLiteral("SELECT bytes FROM drive_usage")).toInt();
    });
    cloud::StoreQuotas quotas;
    quotas.driveBytesPerAccount = used;
    server->service().store().setQuotas(quotas);
    ASSERT_EQ(standinRequest(server->port(), "POST", "/www.googleapis.com/drive/v3/files", metadata.dump(),
                             "application/json", bearer(accessToken))
                  .status,
              403);

    const httplib::Headers headers{{"Authorization", "Bearer " + accessToken}};
    measure("drive listings with descriptions", [&] {
        // Kept across both orders, as measure wants the largest single page of the whole reading.
        std::int64_t largest = 0;
        // In the order of creation and in another, a thousand a page.
        for (const std::string order : {"", "&orderBy=modifiedTime%20desc"}) {
            const CountedPages walked = countedPages([&](const std::string& token) {
                return countedRequest(server->port(), "GET",
                                      "/www.googleapis.com/drive/v3/files?pageSize=1000"
                                      "&fields=nextPageToken,files(id,description)"
                                          + order + (token.empty() ? "" : "&pageToken=" + token),
                                      {}, headers);
            });
            // The request asks for the id and description alone, while the usage covers whole
            // files, so the check is for half of it and not all.
            EXPECT_GT(walked.bytes, used / 2);
            largest = std::max(largest, walked.largest);
        }
        return largest;
    });
}

TEST_F(StoreLoadTest, FourDownloadsOfTheWholeDriveAtTheQuotaHoldUpNobody)
{
    const std::string accessToken = googleTokens(server->port(), "owner@example.com").accessToken;
    ASSERT_FALSE(accessToken.empty());
    const std::int64_t size = loadMiB() * 1024 * 1024;
    std::string content(size_t(size), 'b');
    const StandinReply uploaded = standinRequest(server->port(), "POST",
                                                 "/www.googleapis.com/upload/drive/v3/files?uploadType=media&fields=id",
                                                 content, "application/octet-stream", bearer(accessToken));
    // Swapping with an empty string gives the memory back, which clear() need not do. The upload's
    // text lives in the same process as the server and would otherwise stay in the measured
    // memory.
    std::string().swap(content);
    ASSERT_EQ(uploaded.status, 200) << uploaded.text;
    const std::string id = uploaded.body.at("id");
    // The quota is what the drive holds now: the file with its metadata and the root folder's.
    cloud::StoreQuotas quotas;
    quotas.driveBytesPerAccount = server->service().store().withDatabase(
        [](Database& db) { return db.scalar(QStringLiteral("SELECT bytes FROM drive_usage")).toInt(); });
    // Strictly greater, because the metadata counts towards the usage along with the content.
    ASSERT_GT(quotas.driveBytesPerAccount, size);
    server->service().store().setQuotas(quotas);
    // A single byte of content is enough to go over the quota.
    ASSERT_EQ(standinRequest(server->port(), "POST", "/www.googleapis.com/upload/drive/v3/files?uploadType=media", "x",
                             "application/octet-stream", bearer(accessToken))
                  .status,
              403);

    measure("four drive downloads", [&] {
        std::atomic<std::int64_t> bytes = 0;
        std::vector<std::thread> readers;
        for (int i = 0; i < 4; ++i) {
            // The readers take the locals by reference, which holds because they are joined before
            // the lambda returns.
            readers.emplace_back([&] {
                const CountedAnswer answer = countedRequest(server->port(), "GET",
                                                            "/www.googleapis.com/drive/v3/files/" + id + "?alt=media",
                                                            {}, bearer(accessToken));
                EXPECT_EQ(answer.status, 200);
                // A download is the file's bare content, so its length is known exactly, unlike
                // that of the JSON listings.
                EXPECT_EQ(answer.bytes, size);
                bytes += answer.bytes;
            });
        }
        for (std::thread& reader : readers)
            reader.join();
        EXPECT_EQ(bytes.load(), 4 * size);
        // Answers the size of one download although four ran together. At 200 MiB the bound is
        // then 464 MiB, while holding four whole copies would take 800 MiB and fail.
        return size;
    });
}

TEST_F(StoreLoadTest, FourReadsOfEveryPublicServiceHoldUpNobody)
{
    // One entry with every text at its cap, saved by an administrator and copied in the store
    // up to the size.
    const Json item{{"name", std::string(160, 'n')},
                    {"category", std::string(60, 'c')},
                    {"region", std::string(120, 'r')},
                    {"city", std::string(120, 'y')},
                    {"address", std::string(300, 'a')},
                    {"phone", std::string(60, 'p')},
                    {"email", std::string(254, 'e')},
                    {"website", std::string(500, 'w')},
                    {"vhf", std::string(40, 'v')},
                    {"description", std::string(2000, 'd')},
                    {"active", true}};
    ASSERT_EQ(callFunction("marinePublicServices", {{"op", "save"}, {"item", item}}, admiral).status, 200);
    // The texts of one entry add up to 3,614 characters, and 3,600 is used as a round lower value.
    // At 4 MiB the division gives 1,165 entries.
    const std::int64_t entries = loadMiB() * 1024 * 1024 / 3600;
    server->service().store().inTransaction([&](Database& db) {
        // Joined with the one entry saved above, this makes 1,164 copies, or 1,165 entries with
        // the original. A second entry in the table beforehand would double the copies.
        db.execute(
            QStringLiteral(
                "WITH RECURSIVE copies(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM copies WHERE n < ?)"
                " INSERT INTO marine_public_services (id, name, category, region, city, address, phone, email, website,"
                " vhf, description, active, created_ms, updated_ms)"
                " SELECT lower(hex(randomblob(16))), name, category, region, city, address, phone, email, website, vhf,"
                " description, active, created_ms + n, updated_ms FROM marine_public_services, copies"),
            {qint64(entries - 1)});
    });

    const httplib::Headers headers{{"Content-Type", "application/json"}, {"Authorization", "Bearer " + owner.idToken}};
    measure("four reads of every public service", [&] {
        std::atomic<std::int64_t> largest = 0;
        std::vector<std::thread> readers;
        for (int i = 0; i < 4; ++i) {
            readers.emplace_back([&] {
                const CountedPages walked = countedPages([&](const std::string& token) {
                    Json request{{"data", {{"op", "list"}}}};
                    if (!token.empty())
                        request["data"]["pageToken"] = token;
                    return countedRequest(server->port(), "POST", functionPath("marinePublicServices"), request.dump(),
                                          headers);
                });
                // Each of the four readers has to see the complete list for itself: at 4 MiB, more
                // than 4,194,000 bytes.
                EXPECT_GT(walked.bytes, entries * 3600);
                std::int64_t seen = largest.load();
                // Keeps the maximum across the threads. A failed exchange loads the current value
                // into seen, so the loop tries again or ends because another reader has stored a
                // page at least as large.
                while (walked.largest > seen && !largest.compare_exchange_weak(seen, walked.largest)) { }
            });
        }
        for (std::thread& reader : readers)
            reader.join();
        return largest.load();
    });
}

// Uses pinged and not measure: the question is whether a long write makes other accounts wait, and
// memory is not checked.
TEST_F(StoreLoadTest, LongWritesHoldUpNoAccessCheck)
{
    // Sets of 1,000 changes just within the body cap, one after another.
    pinged("five commits of 1,000 changes", [&] {
        std::int64_t bytes = 0;
        for (int set = 0; set < 5; ++set) {
            // The request ids carry the number of the set, such as "log-2-17", so no set looks
            // like a repeat of an earlier one and all five are really written.
            Json changes = Json::array();
            for (int i = 0; i < 1000; ++i)
                changes.push_back(Json{{"table", "maintenance_log"},
                                       {"action", "create"},
                                       {"requestId", "log-" + std::to_string(set) + "-" + std::to_string(i)},
                                       {"data", {{"task_key", "oil"}, {"notes", std::string(900, 'n')}}}});
            const Json data{{"op", "commitRecords"},
                            {"boatId", boatId},
                            {"requestId", "set-" + std::to_string(set)},
                            {"changes", changes}};
            // Counts the arguments as they are sent, for the printed amount; the answers do not
            // matter to it.
            bytes += std::int64_t(data.dump().size());
            const CloudReply reply = call(owner, data);
            // A failure prints the set's number and the first 200 characters of the answer, and
            // the remaining sets still run.
            EXPECT_EQ(reply.status, 200) << set << " " << reply.text.substr(0, 200);
        }
        return bytes;
    });

    const std::string accessToken = googleTokens(server->port(), "owner@example.com").accessToken;
    ASSERT_FALSE(accessToken.empty());
    const std::int64_t size = loadMiB() * 1024 * 1024;
    // A second run with a pinger of its own, so a slow call during the upload is reported apart
    // from the commits.
    pinged("one drive upload", [&] {
        const StandinReply uploaded = standinRequest(
            server->port(), "POST", "/www.googleapis.com/upload/drive/v3/files?uploadType=media&fields=id",
            std::string(size_t(size), 'u'), "application/octet-stream", bearer(accessToken));
        EXPECT_EQ(uploaded.status, 200) << uploaded.text;
        return size;
    });
}

} // namespace pelorin::test
