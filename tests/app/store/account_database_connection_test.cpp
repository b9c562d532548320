/*
 * Runs account database access against real files and in-memory projections, checking which
 * connection each caller ends up with. Signing in through CurrentUser picks the file, and
 * AccountDatabaseCache holds one connection per uid, so accesses for the same account share one
 * pointer even while the first open is still pending. Tests that need a pending open swap in a
 * slow opener and move fake time forward by hand. The last tests bypass accounts and drive the
 * same service over a shared projection, where a hook supplied by the test runs each write in its
 * own transaction.
 */
#include "app/account/account_storage.h"
#include "app/account/current_user.h"
#include "app/core/errors.h"
#include "app/core/paths.h"
#include "app/core/timer_source.h"
#include "app/store/account_database_cache.h"
#include "app/store/database.h"
#include "app/store/account_database.h"
#include "app/store/transaction.h"
#include "tests/app/store/store_test.h"
#include "tests/support/task_result.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace pelorin;
using namespace std::chrono_literals;

namespace {

class AccountDatabaseConnectionTest : public test::StoreTest {
protected:
    static void signIn(const QString& uid) { CurrentUser::instance().setSignedIn(uid, uid + "@example.com"); }

    // The key is the encoded uid, not the uid itself, so callers pass the expected encoding
    // literally and the path check does not depend on the code that builds it.
    static QString accountFile(const QString& key)
    {
        return QDir(AppPaths::localAppData()).filePath("Pelorin/Database/pelorin_" + key + ".db");
    }
};

// The outcome of one database access, kept for the test to look at.
struct Access {
    // Stays null while the open is pending and also when it fails, so it has to be read together
    // with done and error.
    Database* database = nullptr;
    QString error;
    bool done = false;
};

// A QCoro task starts running when it is called, so callers may drop the returned task and look at
// the outcome later. The Access is held by reference and must outlive the pending open. Since
// AppError is caught here, done becomes true on failure as well as on success.
QCoro::Task<> access(AccountDatabase& service, Access& into)
{
    try {
        into.database = co_await service.databaseForTesting();
    } catch (const AppError& error) {
        into.error = error.text();
    }
    into.done = true;
}

// Suspends before the real open, which leaves a window of 50 ms of fake time in which a second
// access can arrive. The account is taken by value because the coroutine outlives the call that
// started it.
QCoro::Task<std::unique_ptr<Database>> slowOpen(DatabaseAccount account)
{
    co_await TimerSource::instance().delay(50ms);
    co_return co_await AccountDatabase::openAccountDatabase(account);
}

// The connection is local, so it is gone on return and the service's own open later reads the
// version from the file.
void setUserVersion(const QString& path, int version)
{
    Database db = Database::open(path);
    db.setUserVersion(version);
}

} // namespace

TEST_F(AccountDatabaseConnectionTest, AccountAccessNeedsASignedInUser)
{
    const QString text = QStringLiteral("Bad state: Sign in before accessing account data.");
    Access result;
    access(AccountDatabase::instance(), result);
    // No time is advanced here: the refusal has to come before anything in the access suspends.
    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.error, text);
    try {
        test::taskResult(AccountDatabase::windowsDatabasePath());
        FAIL() << "a path without an account";
    } catch (const StateError& error) {
        EXPECT_EQ(error.text(), text);
    }
    // A refused access must not leave an entry under a null uid, which later signed-out accesses
    // could then find.
    EXPECT_FALSE(AccountDatabaseCache::instance().contains(QString()));
}

TEST_F(AccountDatabaseConnectionTest, EachAccessReachesTheFileOfTheAccountSignedInThen)
{
    signIn("ab");
    // The key is the uid in Base64 without its padding: the bytes of "ab" encode to "YWI=", which
    // becomes YWI, and "cd" gives Y2Q in the same way.
    EXPECT_EQ(test::taskResult(AccountDatabase::windowsDatabasePath()), accountFile("YWI"));
    // Asking for the path must not create the file; it appears with the first open below.
    EXPECT_FALSE(test::taskResult(AccountDatabase::windowsDatabaseExists()));

    Database& first = *test::taskResult(AccountDatabase::instance().databaseForTesting());
    EXPECT_EQ(first.path(), accountFile("YWI"));
    EXPECT_EQ(first.userVersion(), 36);
    EXPECT_TRUE(test::taskResult(AccountDatabase::windowsDatabaseExists()));
    EXPECT_EQ(test::taskResult(AccountDatabase::instance().databaseForTesting()), &first);

    signIn("cd");
    Database& second = *test::taskResult(AccountDatabase::instance().databaseForTesting());
    EXPECT_EQ(second.path(), accountFile("Y2Q"));
    // The first account's connection stays open for the rest of the process.
    EXPECT_TRUE(AccountDatabaseCache::instance().contains("ab"));
    // Querying through the old reference after the switch shows that the connection behind it
    // still works, not merely that the cache has an entry.
    EXPECT_EQ(first.scalar("SELECT COUNT(*) FROM boats").toInt(), 0);

    signIn("ab");
    EXPECT_EQ(test::taskResult(AccountDatabase::instance().databaseForTesting()), &first);
}

// Each account's connection keeps the statements it prepared: the same write and read after a
// change of account reach the other file and its own columns, and never the first account's.
TEST_F(AccountDatabaseConnectionTest, TheSameWriteAfterAChangeOfAccountReachesTheNewFileOnly)
{
    // The write names no boat, so it needs no row in boats. The name is captured by value, so the
    // body owns its copy whenever it runs.
    const auto add = [](const QString& name) {
        return test::taskResult(AccountDatabase::instance().write({{"probe"}, std::nullopt}, BackupPolicy::NoBackup,
                                                                  [name](Database& db) {
            db.execute("INSERT INTO probe (name) VALUES (?)", {name});
        }));
    };
    // SELECT * takes its columns from the table, so a statement carried over from the other
    // account's connection would show up as the wrong column list.
    const auto rows = [] {
        return test::taskResult(AccountDatabase::instance().read(
            [](Database& db) { return db.query("SELECT * FROM probe ORDER BY name"); }));
    };
    signIn("ab");
    Database& first = *test::taskResult(AccountDatabase::instance().databaseForTesting());
    first.executeScript("CREATE TABLE probe (id INTEGER PRIMARY KEY, name TEXT)");
    add("first");
    EXPECT_EQ(rows().at(0).columns(), (QStringList{"id", "name"}));

    signIn("cd");
    Database& second = *test::taskResult(AccountDatabase::instance().databaseForTesting());
    // Same table name, different layout: name moves from second place to first and id from first
    // to last. Reading by the first file's positions would return the wrong values here.
    second.executeScript("CREATE TABLE probe (name TEXT, extra TEXT DEFAULT 'x', id INTEGER PRIMARY KEY)");
    add("second");
    const Rows secondRows = rows();
    ASSERT_EQ(secondRows.size(), 1u);
    EXPECT_EQ(secondRows[0].columns(), (QStringList{"name", "extra", "id"}));
    EXPECT_EQ(secondRows[0]["name"].toText(), QStringLiteral("second"));

    signIn("ab");
    // Back on the first account the statement text has already been prepared on both connections.
    // The row must join "first" in that file, while the second file keeps its single row.
    add("third");
    QStringList names;
    for (const Row& row : rows())
        names << row["name"].toText();
    EXPECT_EQ(names, (QStringList{"first", "third"}));
    EXPECT_EQ(second.scalar("SELECT COUNT(*) FROM probe").toInt(), 1);
}

TEST_F(AccountDatabaseConnectionTest, ConcurrentFirstAccessesShareOneOpen)
{
    int opens = 0;
    AccountDatabaseCache::instance().setOpenerForTesting([&opens](DatabaseAccount account) {
        ++opens;
        return slowOpen(account);
    });
    signIn("ab");
    Access a, b;
    access(AccountDatabase::instance(), a);
    access(AccountDatabase::instance(), b);
    // Both accesses are suspended now, so the second one arrived while the first open was still in
    // flight.
    EXPECT_FALSE(a.done || b.done);

    time().advance(50ms);
    ASSERT_TRUE(a.done && b.done);
    EXPECT_EQ(opens, 1);
    EXPECT_NE(a.database, nullptr);
    EXPECT_EQ(a.database, b.database);
}

TEST_F(AccountDatabaseConnectionTest, AFailedOpenReachesEveryWaiterAndLeavesNoEntry)
{
    int opens = 0;
    AccountDatabaseCache::instance().setOpenerForTesting([&opens](DatabaseAccount account) {
        ++opens;
        return slowOpen(account);
    });
    signIn("ab");
    const QString path = test::taskResult(AccountDatabase::windowsDatabasePath());
    // 99 is above the 36 a fresh file gets, so the open is refused as too new. The temporary
    // connection closes at the end of the statement, before the service opens the file.
    Database::open(path).setUserVersion(99);

    Access a, b;
    access(AccountDatabase::instance(), a);
    access(AccountDatabase::instance(), b);
    time().advance(50ms);
    const QString refused = QStringLiteral("Bad state: This database was created by a newer version of Pelorin.");
    EXPECT_EQ(a.error, refused);
    EXPECT_EQ(b.error, refused);
    EXPECT_FALSE(AccountDatabaseCache::instance().contains("ab"));

    // The next access opens again (the empty file now reads as a new one).
    setUserVersion(path, 0);
    Access c;
    access(AccountDatabase::instance(), c);
    time().advance(50ms);
    EXPECT_TRUE(c.error.isEmpty()) << c.error.toStdString();
    EXPECT_NE(c.database, nullptr);
    // One open for the two waiters that failed together and one for the retry; a cached failure
    // would have left the count at 1.
    EXPECT_EQ(opens, 2);
    EXPECT_TRUE(AccountDatabaseCache::instance().contains("ab"));
}

TEST_F(AccountDatabaseConnectionTest, ADataFolderThatCannotBeCreatedFailsTheOpen)
{
    // The parent folder must exist first, or the blocking file could not be created in it.
    QDir().mkpath(AppPaths::localAppData());
    QFile blocker(QDir(AppPaths::localAppData()).filePath("Pelorin"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    signIn("ab");

    Access result;
    access(AccountDatabase::instance(), result);
    EXPECT_TRUE(result.error.startsWith("Bad state: Cannot create folder: ")) << result.error.toStdString();
    EXPECT_FALSE(AccountDatabaseCache::instance().contains("ab"));
}

TEST_F(AccountDatabaseConnectionTest, AReadOnTheAccountDatabaseOpensNoTransaction)
{
    signIn("ab");
    Database& account = *test::taskResult(AccountDatabase::instance().databaseForTesting());
    AccountDatabase& service = AccountDatabase::instance();

    const int result = test::taskResult(service.read([&](Database& db) {
        EXPECT_EQ(&db, &account);
        EXPECT_FALSE(db.inTransaction());
        return 42;
    }));
    EXPECT_EQ(result, 42);
}

// A stand-in for a shared boat's data layer: one transaction of the projection per change set.
class FakeSharedBoat {
public:
    explicit FakeSharedBoat(Database& projection) : m_projection(projection) { }

    // The runner captures this, so the object must outlive any service built from these hooks.
    // Tests declare projection, boat and service in that order, which destroys them in reverse.
    SharedBoatHooks hooks()
    {
        return SharedBoatHooks{
            [this](std::function<QCoro::Task<>(Database&)> body) { return run(std::move(body)); }, {}, {}, {}};
    }
    int changeSets = 0;

private:
    QCoro::Task<> run(std::function<QCoro::Task<>(Database&)> body)
    {
        // Counted before the body runs, so a change set whose body throws is counted too.
        ++changeSets;
        Transaction transaction(m_projection);
        // If the body throws, commit is skipped and the transaction is destroyed uncommitted,
        // which discards the body's changes while the exception travels on to the writer.
        co_await body(m_projection);
        transaction.commit();
    }
    Database& m_projection;
};

TEST_F(AccountDatabaseConnectionTest, AWriteOnASharedBoatIsOneChangeSet)
{
    auto projection = test::taskResult(AccountDatabase::createSharedProjection());
    FakeSharedBoat boat(*projection);
    auto service = AccountDatabase::forProjection(*projection, boat.hooks());
    EXPECT_EQ(service->sharedProjection(), projection.get());
    EXPECT_EQ(test::taskResult(service->databaseForTesting()), projection.get()); // signed out: no account needed

    // Inserted directly on the projection, outside the service, so it is not a change set. The
    // writes below refer to this row as boat 1.
    projection->execute("INSERT INTO boats (name, created_at, updated_at) VALUES ('Αύρα', 't', 't')");
    // The runner's body returns nothing, yet the write returns the name read inside it: the
    // service has to carry the result around the hook.
    const QString name = test::taskResult(service->write({{"document_records"}, 1}, BackupPolicy::RequestBackup,
                                                         [](Database& db) {
        EXPECT_TRUE(db.inTransaction());
        db.execute("INSERT INTO document_records (boat_id, document_key, category_id, updated_at) "
                   "VALUES (1, 'k', 'c', 't')");
        return db.scalar("SELECT name FROM boats").toText();
    }));
    EXPECT_EQ(name, QStringLiteral("Αύρα"));
    EXPECT_EQ(boat.changeSets, 1);
    EXPECT_EQ(projection->scalar("SELECT COUNT(*) FROM document_records").toInt(), 1);

    // A failing body commits nothing and its error reaches the caller unchanged.
    try {
        test::taskResult(service->write({{"document_records"}, 1}, BackupPolicy::RequestBackup, [](Database& db) {
            db.execute("DELETE FROM document_records");
            throw StateError("Crew preview is read-only.");
        }));
        FAIL() << "the error was lost";
    } catch (const StateError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Bad state: Crew preview is read-only."));
    }
    EXPECT_EQ(boat.changeSets, 2);
    EXPECT_EQ(projection->scalar("SELECT COUNT(*) FROM document_records").toInt(), 1);
    EXPECT_FALSE(projection->inTransaction());
}

TEST_F(AccountDatabaseConnectionTest, ASharedBoatLeavesItsMeterHistoryAloneAndNeedsATransactionRunner)
{
    auto projection = test::taskResult(AccountDatabase::createSharedProjection());
    projection->executeScript("DROP TABLE engine_meter_history");
    FakeSharedBoat boat(*projection);
    auto service = AccountDatabase::forProjection(*projection, boat.hooks());
    // On a projection this call must do nothing. The table was dropped above, so any attempt to
    // create it would be visible.
    service->ensureMeterHistory(*projection);
    EXPECT_FALSE(projection->tableExists("engine_meter_history"));

    // Without a transaction runner a projection could not carry out a write, so construction is
    // refused instead of the first write.
    EXPECT_THROW(AccountDatabase::forProjection(*projection, SharedBoatHooks{}), ArgumentError);
}
