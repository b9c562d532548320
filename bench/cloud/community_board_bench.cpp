// The community board's two largest answers, as marineCommunity gives them and as a raw SELECT
// of the same columns through the SQLite C API gives them, both written by the same JSON writer:
// - list over 10,000 published posts of 1,000 authors (600-character bodies), with 1,000 blocks
//   between other members in the store, so that the reader's block check finds nothing to hide;
// - notifications of one reader served before all of those posts: the newest up to the limit,
//   read from the posts.

#include "bench/support/fresh_run_root.h"
#include "bench/support/paired_ratio_reporter.h"
#include "bench/support/raw_connection.h"
#include "cloud/cloud_store.h"
#include "cloud/function_registry.h"
#include "cloud/functions/marine_community_functions.h"
#include "cloud/functions/marivo_chat_functions.h"
#include "cloud/standins/identity_users.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <optional>

namespace {

using namespace pelorin;

// Calls the marineCommunity handler within the process, with no HTTP and no token, and sets it
// against hand-written SQL over the same store. boardServer opens and fills the store on first
// use, and main calls it before the run so that the filling is not timed. Each benchmark builds
// one full JSON answer per iteration and serialises it, so both sides pay for the writing. The raw
// ones call boardServer only to be sure that the file is there, then read it through a connection
// of their own.
constexpr int kBoardPosts = 10'000;
constexpr int kBoardAuthors = 1'000;
constexpr int kBoardBlocks = 1'000;
constexpr int kBoardBodyLength = 600;
const QString kBoardReader = QStringLiteral("reader-uid");

// The server's store and the function, over one file that a fresh process opens again.
struct BoardServer {
    explicit BoardServer(const QString& path) : store(path), users(store), marivo(store), community(store, users)
    {
        community.registerIn(functions);
        // The handler can be looked up only after registerIn has entered it. The result is
        // dereferenced unchecked, so the name has to be a registered one.
        handler = functions.find("marineCommunity")->handler;
    }

    // Declared first because the members below are constructed from it. Members are destroyed in
    // reverse order, so the store outlives them.
    cloud::CloudStore store;
    cloud::IdentityUsers users;
    cloud::MarivoChatFunctions marivo;
    cloud::MarineCommunityFunctions community;
    cloud::FunctionRegistry functions;
    cloud::FunctionHandler handler;
};

void fillBoard(cloud::CloudStore& store)
{
    store.inTransaction([](Database& db) {
        // A fresh process finds the store filled and stops here; without this check it would try
        // to insert the same rows again.
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM community_posts")).toInt() > 0)
            return;
        // κ takes two bytes in UTF-8, so the 560 of them make 1,120 bytes and the text handling is
        // not measured on ASCII alone. The body lacks the marker that benchNotificationsRaw looks
        // for, which makes its posts newJob there.
        const QString body = QString(kBoardBodyLength - 40, u'κ')
            + QStringLiteral("\n\nA season aboard, all found, Cyclades.");
        for (int a = 0; a < kBoardAuthors; ++a) {
            const QString uid = QStringLiteral("author-%1").arg(a);
            db.execute(
                QStringLiteral(
                    "INSERT INTO marivo_profiles (uid, display_name, phone, show_phone) VALUES (?, ?, ?, ?)"),
                {uid, QStringLiteral("Skipper %1").arg(a), QStringLiteral("+3069%1").arg(10000000 + a), a % 2 == 0});
            db.execute(
                QStringLiteral(
                    "INSERT INTO identity_users (uid, email, google_sub, created_ms, photo_url) VALUES (?, ?, ?, 0, ?)"),
                {uid, QStringLiteral("%1@example.com").arg(uid), QStringLiteral("sub-%1").arg(a),
                 QStringLiteral("https://photos.example.com/%1.jpg").arg(a)});
        }
        // Each author gets 10 posts, with post-1234 going to author-234. Creation times lie a
        // second apart, so no two are equal and post-9999 is the newest.
        for (int p = 0; p < kBoardPosts; ++p) {
            const QString id = QStringLiteral("post-%1").arg(p);
            db.execute(
                QStringLiteral(
                    "INSERT INTO community_posts (id, author_uid, request_id, category, specialty, title, body,"
                    " status, created_ms, updated_ms) VALUES (?, ?, ?, 'crew', 'deckhand', ?, ?, 'published', ?, ?)"),
                {id, QStringLiteral("author-%1").arg(p % kBoardAuthors), id,
                 QStringLiteral("Deckhand wanted %1").arg(p), body, qint64(p) * 1000, qint64(p) * 1000});
        }
        // The blocked are authors of posts, but no blocker is the reader. A block by the reader
        // would take posts out of the function's list alone, since the SELECT in benchListRaw has
        // no block check.
        for (int b = 0; b < kBoardBlocks; ++b)
            db.execute(
                QStringLiteral("INSERT INTO community_blocks (blocker_uid, blocked_uid, created_ms) VALUES (?, ?, 0)"),
                {QStringLiteral("member-%1").arg(b), QStringLiteral("author-%1").arg(b % kBoardAuthors)});
        // The reader is served since time 0 and the raw query compares with >=, so even post-0,
        // created at 0, counts.
        db.execute(QStringLiteral("INSERT INTO community_members (uid, first_served_ms) VALUES (?, 0)"),
                   {kBoardReader});
    });
}

QString boardPath()
{
    // The path hangs on the account root, so main sets that first, and a process with the same
    // root arrives at the same file.
    return QDir(bench::accountRoot()).filePath(QStringLiteral("community-board.db"));
}

BoardServer& boardServer()
{
    static std::unique_ptr<BoardServer> server = [] {
        auto made = std::make_unique<BoardServer>(boardPath());
        fillBoard(made->store);
        return made;
    }();
    return *server;
}

cloud::CallContext boardCall(const char* op)
{
    cloud::VerifiedCaller caller;
    caller.uid = kBoardReader;
    caller.email = QStringLiteral("reader@example.com");
    caller.emailVerified = true;
    return cloud::CallContext{"marineCommunity", caller, cloud::Json{{"op", op}}};
}

std::string rawText(sqlite3_stmt* statement, int column)
{
    // The text is fetched before its byte count, so that the count refers to the UTF-8 form. The
    // bytes are copied because SQLite's pointer does not outlast the next step or reset. A NULL
    // column becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(statement, column))) : std::string();
}

void benchListFunction(benchmark::State& state)
{
    BoardServer& server = boardServer();
    const cloud::CallContext call = boardCall("list");
    size_t posts = 0;
    for (auto _ : state) {
        const cloud::Json answer = server.handler(call);
        posts = answer.at("posts").size();
        benchmark::DoNotOptimize(cloud::Json{{"result", answer}}.dump());
    }
    state.counters["posts"] = double(posts);
}

void benchListRaw(benchmark::State& state)
{
    boardServer();
    const bench::RawConnection raw(boardPath());
    // Prepared once outside the loop, so parsing is not timed. The LEFT JOINs keep posts whose
    // author has no profile or identity row, and the id settles the order of posts created in the
    // same millisecond.
    sqlite3_stmt* statement = raw.prepare(
        "SELECT p.id, p.category, p.specialty, p.title, p.body, m.display_name, m.phone, m.show_phone, u.photo_url, p.author_uid"
        " FROM community_posts p LEFT JOIN marivo_profiles m ON m.uid = p.author_uid LEFT JOIN identity_users u ON u.uid = p.author_uid"
        " WHERE p.status = 'published' ORDER BY p.created_ms DESC, p.id");
    const std::string reader = kBoardReader.toStdString();
    for (auto _ : state) {
        cloud::Json posts = cloud::Json::array();
        while (sqlite3_step(statement) == SQLITE_ROW) {
            cloud::Json post = cloud::Json::object();
            post["id"] = rawText(statement, 0);
            post["category"] = rawText(statement, 1);
            post["specialty"] = rawText(statement, 2);
            post["title"] = rawText(statement, 3);
            post["body"] = rawText(statement, 4);
            post["authorName"] = rawText(statement, 5);
            // The phone goes out only where show_phone is 1. fillBoard sets that for even authors,
            // so posts of author-1 carry an empty string.
            post["authorPhone"] = sqlite3_column_int(statement, 7) == 1 ? rawText(statement, 6) : std::string();
            post["authorPhotoUrl"] = rawText(statement, 8);
            post["isMine"] = rawText(statement, 9) == reader;
            posts.push_back(std::move(post));
        }
        sqlite3_reset(statement);
        benchmark::DoNotOptimize(cloud::Json{{"result", cloud::Json{{"posts", std::move(posts)}}}}.dump());
    }
    // Finalized while raw is still open, since a statement belongs to its connection.
    sqlite3_finalize(statement);
}

void benchNotificationsFunction(benchmark::State& state)
{
    BoardServer& server = boardServer();
    const cloud::CallContext call = boardCall("notifications");
    size_t events = 0;
    for (auto _ : state) {
        const cloud::Json answer = server.handler(call);
        events = answer.at("events").size();
        benchmark::DoNotOptimize(cloud::Json{{"result", answer}}.dump());
    }
    state.counters["events"] = double(events);
}

void benchNotificationsRaw(benchmark::State& state)
{
    boardServer();
    const bench::RawConnection raw(boardPath());
    // The function's statement, with its binds.
    sqlite3_stmt* statement = raw.prepare(
        "SELECT id, type, post_id, post_title, read, interest_uid, category, body FROM ("
        " SELECT * FROM (SELECT e.id, e.type, e.post_id, e.post_title, e.read, e.interest_uid, NULL AS category, NULL AS body,"
        "  e.created_ms FROM community_events e LEFT JOIN community_posts p ON p.id = e.post_id"
        "  WHERE e.recipient_uid = ?1 AND (e.post_id IS NULL OR p.status = 'published')"
        "  AND COALESCE(p.author_uid, '') NOT IN (SELECT blocked_uid FROM community_blocks WHERE blocker_uid = ?1)"
        "  AND COALESCE(e.interest_uid, '') NOT IN (SELECT blocked_uid FROM community_blocks WHERE blocker_uid = ?1)"
        "  ORDER BY e.read <> 0, e.created_ms DESC, e.id LIMIT ?3)"
        " UNION ALL"
        " SELECT * FROM (SELECT ?2 || p.id AS id, NULL AS type, p.id AS post_id, p.title AS post_title,"
        "  EXISTS (SELECT 1 FROM community_post_reads r WHERE r.uid = ?1 AND r.post_id = p.id) AS read, NULL AS interest_uid,"
        "  p.category, p.body, p.created_ms FROM community_posts p"
        "  WHERE p.status = 'published' AND p.author_uid <> ?1"
        "  AND p.created_ms >= (SELECT first_served_ms FROM community_members WHERE uid = ?1)"
        "  AND p.author_uid NOT IN (SELECT blocked_uid FROM community_blocks WHERE blocker_uid = ?1)"
        "  ORDER BY p.created_ms DESC, p.id LIMIT ?3)"
        ") ORDER BY created_ms DESC, id");
    const std::string reader = kBoardReader.toStdString();
    // Held as a string through the whole loop, because SQLITE_STATIC makes SQLite keep the pointer
    // instead of a copy; the same goes for reader.
    const std::string prefix = cloud::MarineCommunityFunctions::kPostEventPrefix;
    const std::string marker = "Αγγελία: Αναζητώ εργασία";
    const auto textOrNull = [&](int column) {
        // Keeps NULL and empty text apart, where rawText alone would give an empty string for
        // both.
        return sqlite3_column_type(statement, column) == SQLITE_NULL ? cloud::Json(nullptr)
                                                                     : cloud::Json(rawText(statement, column));
    };
    for (auto _ : state) {
        // A reset keeps the bindings, so binding in each iteration changes no result and only adds
        // the cost of the binds. The limit ?3 applies to events and posts separately, so the union
        // can hold up to twice as many rows, though fillBoard writes nothing to community_events.
        sqlite3_bind_text(statement, 1, reader.data(), int(reader.size()), SQLITE_STATIC);
        sqlite3_bind_text(statement, 2, prefix.data(), int(prefix.size()), SQLITE_STATIC);
        sqlite3_bind_int64(statement, 3, cloud::MarineCommunityFunctions::kNotificationLimit);
        cloud::Json events = cloud::Json::array();
        while (sqlite3_step(statement) == SQLITE_ROW) {
            cloud::Json event = cloud::Json::object();
            event["id"] = rawText(statement, 0);
            // A stored event carries its type, while a row made from a post has NULL there and
            // gets its type from the post. Outside crew that is newListing; within crew, the
            // marker in the body makes it newCandidate, and otherwise it is newJob.
            if (sqlite3_column_type(statement, 1) != SQLITE_NULL)
                event["type"] = rawText(statement, 1);
            else if (rawText(statement, 6) != "crew")
                event["type"] = "newListing";
            else
                event["type"] = rawText(statement, 7).find(marker) != std::string::npos ? "newCandidate" : "newJob";
            event["postId"] = textOrNull(2);
            event["postTitle"] = textOrNull(3);
            event["read"] = sqlite3_column_int(statement, 4) != 0;
            event["interestUid"] = textOrNull(5);
            events.push_back(std::move(event));
        }
        // The reset has to come before the next round, since SQLite refuses a bind on a statement
        // that was stepped and not reset.
        sqlite3_reset(statement);
        benchmark::DoNotOptimize(cloud::Json{{"result", cloud::Json{{"events", std::move(events)}}}}.dump());
    }
    sqlite3_finalize(statement);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The store's folder, which the fresh processes open again.
    std::optional<QTemporaryDir> folder;
    if (bench::isFreshChild()) {
        // A fresh process takes the root handed to it and leaves folder empty, so it does not
        // delete the shared store when it ends.
        bench::setAccountRoot(bench::freshChildRoot());
    } else {
        folder.emplace();
        bench::setAccountRoot(folder->path());
    }
    // Comes after setAccountRoot, since the store's path is settled on this first call.
    boardServer();

    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("BoardList/function", benchListFunction)->Unit(ms);
    benchmark::RegisterBenchmark("BoardList/raw", benchListRaw)->Unit(ms);
    benchmark::RegisterBenchmark("BoardNotifications/function", benchNotificationsFunction)->Unit(ms);
    benchmark::RegisterBenchmark("BoardNotifications/raw", benchNotificationsRaw)->Unit(ms);
    return bench::runPairedBenchmarks(
        argc, argv,
        {{"list of 10,000 posts", "BoardList/function", "BoardList/raw", true},
         {"notifications over 10,000 posts", "BoardNotifications/function", "BoardNotifications/raw", true}});
}
