// One publication on a board of 100 and of 800 members, as marineCommunity makes it and as the
// same statements through the SQLite C API make it, and what the members' notifications cost in
// storage: every member first publishes one post through the function, then the store's events,
// read marks and file size are counted. A publication stores its post alone whatever the member
// count; each member's new-post events are read from the posts.

#include "bench/support/fresh_run_root.h"
#include "bench/support/paired_ratio_reporter.h"
#include "bench/support/raw_connection.h"
#include "cloud/cloud_store.h"
#include "cloud/function_registry.h"
#include "cloud/functions/marine_community_functions.h"
#include "cloud/functions/marivo_chat_functions.h"
#include "cloud/standins/identity_users.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <optional>

namespace {

using namespace pelorin;

// Greek letters and the dash take more than one byte each in UTF-8, so the stored body is longer
// than its character count. The function and the raw insert both send this same text.
const QString kBody = QStringLiteral(
    "Περιοχή: Κυκλάδες\nΣκάφος: Ιστιοφόρο / 12–18 μ.\n\nA season aboard a 15 m sailing yacht, all found.");
// Backdates the member's posts past the minute between two publications of one author.
const QByteArray kBackdate = "UPDATE community_posts SET created_ms = created_ms - 120000 WHERE author_uid = ?";

// Member order matters: users, marivo and community are constructed on the store, and community on
// users too, so the store has to be built first and is destroyed last.
struct PublishServer {
    explicit PublishServer(const QString& path) : store(path), users(store), marivo(store), community(store, users)
    {
        // Registration comes before the lookup, because the entry that find returns is
        // dereferenced at once.
        community.registerIn(functions);
        handler = functions.find("marineCommunity")->handler;
    }

    cloud::CloudStore store;
    cloud::IdentityUsers users;
    cloud::MarivoChatFunctions marivo;
    cloud::MarineCommunityFunctions community;
    cloud::FunctionRegistry functions;
    cloud::FunctionHandler handler;
};

// Pads the index to four digits: 7 gives member-0007, and a board of 800 ends at member-0799. Both
// benchmarks take their authors from here, so they publish as the same members.
QString memberUid(int index)
{
    return QStringLiteral("member-%1").arg(index, 4, 10, QLatin1Char('0'));
}

// The function's store and the raw connections open the same file through this path. It is built
// on the account root, which main must set before the first call.
QString boardPath(int members)
{
    return QDir(bench::accountRoot()).filePath(QStringLiteral("community-publish-%1.db").arg(members));
}

// The caller is filled in directly, with no token involved, since the handler is called without
// going through a service.
cloud::CallContext publishCall(const QString& uid, const QString& requestId)
{
    cloud::VerifiedCaller caller;
    caller.uid = uid;
    caller.email = uid + QStringLiteral("@example.com");
    caller.emailVerified = true;
    return cloud::CallContext{"marineCommunity", caller,
                              cloud::Json{{"op", "publish"},
                                          {"category", "crew"},
                                          {"specialty", "deckhand"},
                                          {"title", "Deckhand wanted"},
                                          {"body", kBody.toStdString()},
                                          {"requestId", requestId.toStdString()}}};
}

// Every member served, then one post each through the function, as a board fills.
void fillBoard(PublishServer& server, int members)
{
    // A board that already holds a post is left as it stands, so opening the same file again
    // neither adds posts nor moves their times.
    const bool filled = server.store.withDatabase(
        [](Database& db) { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM community_posts")).toInt() > 0; });
    if (filled)
        return;
    // The list calls borrow just the caller from publishCall; its request id is left empty because
    // the publish data is dropped.
    for (int m = 0; m < members; ++m)
        server.handler(
            cloud::CallContext{"marineCommunity", publishCall(memberUid(m), {}).caller, cloud::Json{{"op", "list"}}});
    for (int m = 0; m < members; ++m)
        server.handler(publishCall(memberUid(m), QStringLiteral("fill-%1").arg(m)));
    // The posts were made moments ago. Moving them back 120000 ms, two minutes, puts them past the
    // one-minute gap before the timed publications start.
    server.store.withDatabase([](Database& db) {
        db.execute(QStringLiteral("UPDATE community_posts SET created_ms = created_ms - 120000"));
    });
}

// Unique across the runs of this process and the fresh ones: a repeated request would only
// answer its earlier post.
QString requestName(const char* side, int run, int next)
{
    // For side "f", process 4321, run 2 and next 17 this gives f4321-2-17. The digit after the
    // side letter also keeps it apart from the fill-17 style of the first posts.
    return QStringLiteral("%1%2-%3-%4")
        .arg(QLatin1String(side))
        .arg(QCoreApplication::applicationPid())
        .arg(run)
        .arg(next);
}

PublishServer& publishServer(int members)
{
    static std::map<int, std::unique_ptr<PublishServer>> servers;
    // Looking up a new member count inserts a null pointer, which the test below fills through
    // this reference. Later calls get the same server with its board already filled.
    std::unique_ptr<PublishServer>& server = servers[members];
    if (!server) {
        server = std::make_unique<PublishServer>(boardPath(members));
        fillBoard(*server, members);
    }
    return *server;
}

// The store once every member has published one post, before any timed publication.
struct BoardStorage {
    qint64 posts = 0;
    qint64 eventRows = 0;
    qint64 readRows = 0;
    qint64 fileBytes = 0;
};

// noteFilledStorage writes the entry and countStorage reads it; a member count that was never
// noted reads as zeros.
BoardStorage& filledStorage(int members)
{
    static std::map<int, BoardStorage> storage;
    return storage[members];
}

void noteFilledStorage(int members)
{
    BoardStorage& filled = filledStorage(members);
    publishServer(members).store.withDatabase([&](Database& db) {
        filled.posts = db.scalar(QStringLiteral("SELECT COUNT(*) FROM community_posts")).toInt();
        filled.eventRows = db.scalar(QStringLiteral("SELECT COUNT(*) FROM community_events")).toInt();
        filled.readRows = db.scalar(QStringLiteral("SELECT COUNT(*) FROM community_post_reads")).toInt();
    });
    // Size of the main database file alone; any journal file beside it is not counted.
    filled.fileBytes = QFileInfo(boardPath(members)).size();
}

// Reports the counts saved before the timing, so the posts the benchmark itself adds do not change
// them.
void countStorage(benchmark::State& state, int members)
{
    const BoardStorage& filled = filledStorage(members);
    state.counters["filled_posts"] = double(filled.posts);
    state.counters["event_rows"] = double(filled.eventRows);
    state.counters["read_rows"] = double(filled.readRows);
    state.counters["file_kib"] = double(filled.fileBytes) / 1024.0;
}

void benchPublishFunction(benchmark::State& state, int members)
{
    PublishServer& server = publishServer(members);
    // A second connection to the store's own file, used for backdating alone, so that this upkeep
    // does not pass through the function.
    const bench::RawConnection side(boardPath(members));
    // Waits up to five seconds for a lock held by the store's connection instead of failing at
    // once.
    sqlite3_busy_timeout(side.handle(), 5000);
    sqlite3_stmt* backdate = side.prepare(kBackdate);
    // The library may enter this function several times while it settles on an iteration count,
    // and next restarts at 0 each time; the growing run number keeps the request ids distinct.
    static int run = 0;
    ++run;
    int next = 0;
    for (auto _ : state) {
        // Authors take turns: with 100 members, iteration 100 is member-0000 again, whose previous
        // post must by then look more than a minute old.
        const QString uid = memberUid(next % members);
        const cloud::Json answer = server.handler(publishCall(uid, requestName("f", run, next)));
        // Turning the answer into text is part of the timed work, as it is on the raw side.
        benchmark::DoNotOptimize(cloud::Json{{"result", answer}}.dump());
        state.PauseTiming();
        const QByteArray author = uid.toUtf8();
        sqlite3_bind_text(backdate, 1, author.constData(), int(author.size()), SQLITE_TRANSIENT);
        // Moves all of the author's posts, not just the newest, so older ones drift further back:
        // after three publications the first of them has moved six minutes.
        sqlite3_step(backdate);
        sqlite3_reset(backdate);
        ++next;
        state.ResumeTiming();
    }
    sqlite3_finalize(backdate);
    countStorage(state, members);
}

// The statements publish runs, with the same binds, in one transaction: the member check of the
// dispatch, the earlier request, the author's last post and the new row.
void benchPublishRaw(benchmark::State& state, int members)
{
    // Called for its effect: the board must exist and be filled before the raw connection opens
    // the file.
    publishServer(members);
    const bench::RawConnection raw(boardPath(members));
    sqlite3_busy_timeout(raw.handle(), 5000);
    sqlite3_stmt* member = raw.prepare("SELECT 1 FROM community_members WHERE uid = ?");
    sqlite3_stmt* earlier = raw.prepare(
        "SELECT id, status FROM community_posts WHERE author_uid = ? AND request_id = ?");
    sqlite3_stmt* last = raw.prepare("SELECT MAX(created_ms) FROM community_posts WHERE author_uid = ?");
    sqlite3_stmt* insert = raw.prepare(
        "INSERT INTO community_posts (id, author_uid, request_id, category, specialty, title, body,"
        " status, created_ms, updated_ms) VALUES (?, ?, ?, ?, ?, ?, ?, 'published', ?, ?)");
    sqlite3_stmt* backdate = raw.prepare(kBackdate);
    const QByteArray body = kBody.toUtf8();
    static int run = 0;
    ++run;
    int next = 0;
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the bind, so temporaries such as the one
    // made from "crew" may be passed.
    const auto text = [](sqlite3_stmt* statement, int index, const QByteArray& value) {
        sqlite3_bind_text(statement, index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    };
    for (auto _ : state) {
        const QByteArray author = memberUid(next % members).toUtf8();
        const QByteArray request = requestName("r", run, next).toUtf8();
        // As long as the function's ids.
        const QByteArray id = QStringLiteral("%1%2%3")
                                  .arg(QCoreApplication::applicationPid() % 10'000'000, 7, 10, QLatin1Char('0'))
                                  .arg(run % 1000, 3, 10, QLatin1Char('0'))
                                  .arg(next, 10, 10, QLatin1Char('0'))
                                  .toUtf8();
        text(member, 1, author);
        sqlite3_step(member);
        // The reset ends the read before BEGIN and makes the statement ready for the next bind;
        // the rows found are not used, as just the cost of the query matters.
        sqlite3_reset(member);
        raw.exec("BEGIN");
        text(earlier, 1, author);
        text(earlier, 2, request);
        sqlite3_step(earlier);
        sqlite3_reset(earlier);
        text(last, 1, author);
        sqlite3_step(last);
        sqlite3_reset(last);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // The id has 7 + 3 + 10 digits: process 4321, run 2 and next 17 give 00043210020000000017.
        // The remainders keep the first two parts within their widths.
        text(insert, 1, id);
        text(insert, 2, author);
        text(insert, 3, request);
        text(insert, 4, "crew");
        text(insert, 5, "deckhand");
        text(insert, 6, "Deckhand wanted");
        text(insert, 7, body);
        sqlite3_bind_int64(insert, 8, now);
        sqlite3_bind_int64(insert, 9, now);
        if (sqlite3_step(insert) != SQLITE_DONE)
            state.SkipWithError(sqlite3_errmsg(raw.handle()));
        sqlite3_reset(insert);
        // The commit is inside the timed part, so the cost of writing the post to the file is
        // counted.
        raw.exec("COMMIT");
        benchmark::DoNotOptimize(
            cloud::Json{{"result", cloud::Json{{"id", id.toStdString()}, {"created", true}}}}.dump());
        state.PauseTiming();
        text(backdate, 1, author);
        sqlite3_step(backdate);
        sqlite3_reset(backdate);
        ++next;
        state.ResumeTiming();
    }
    for (sqlite3_stmt* statement : {member, earlier, last, insert, backdate})
        sqlite3_finalize(statement);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Holds a folder just in the parent process, which removes it when main ends. A fresh child
    // works in the root it was given and leaves it in place.
    std::optional<QTemporaryDir> folder;
    if (bench::isFreshChild()) {
        bench::setAccountRoot(bench::freshChildRoot());
    } else {
        folder.emplace();
        bench::setAccountRoot(folder->path());
    }
    std::vector<bench::PairedRatioReporter::Pair> pairs;
    for (const int members : {100, 800}) {
        // Filling and counting happen here, before any benchmark runs, so neither falls into a
        // timed loop and the counts show one post per member.
        publishServer(members);
        noteFilledStorage(members);
        // Gives "/100" or "/800". The names in the pair must match the registered ones exactly,
        // such as Publish/function/100 with Publish/raw/100.
        const std::string suffix = std::string(1, '/').append(std::to_string(members));
        benchmark::RegisterBenchmark(("Publish/function" + suffix).c_str(), benchPublishFunction, members)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Publish/raw" + suffix).c_str(), benchPublishRaw, members)
            ->Unit(benchmark::kMillisecond);
        pairs.push_back({"publish among " + std::to_string(members) + " members", "Publish/function" + suffix,
                         "Publish/raw" + suffix, true});
    }
    return bench::runPairedBenchmarks(argc, argv, pairs);
}
