#pragma once

#include "app/store/keyed_serial_queue.h"
#include "app/store/records_notifier.h"
#include "app/core/row.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include <qcoro/qcorotask.h>

namespace pelorin {

class Database;
struct DatabaseAccount;

// What the data layer of a shared boat gives that boat's gateway.
struct SharedBoatHooks {
    // Runs the body inside one transaction of the projection, committed as one change set of the
    // shared boat; the body gets the executor to use. Required.
    std::function<QCoro::Task<>(std::function<QCoro::Task<>(Database&)>)> transaction;
    // Saves the shared boat's own record, given in its row form (Boat::toMap); gives the number
    // of rows changed.
    std::function<QCoro::Task<int>(Row)> saveBoat;
    // The shared boat's charter meter readings (engine_key, hours, recorded_at, source).
    std::function<Rows()> charterMeters;
    // Completes once no change set of the shared boat is pending (ChangeSetGate::settled);
    // every read waits for it first, so none shows rows that may roll back. Work inside a
    // change set reads through its executor and never comes here. Optional: none, no waiting.
    std::function<QCoro::Task<>()> settled;
};

// Whether a committed write asks for the automatic backup. A shared boat never does.
// AwaitedByPage: the write asks for none, because the page that made the change then waits for
// the verified backup itself (awaitBackup) and tells the user when it failed; a debounced
// request would only upload the same state twice.
enum class BackupPolicy { RequestBackup, AwaitedByPage, NoBackup };

// The one gateway to the local database: the connection and the one write path. The
// process-wide instance works on the database file of the account signed in at each access; a
// shared boat has its own instance over an in-memory projection and never touches an account
// file. Record operations live in their areas (<thing>_records over this gateway).
class AccountDatabase {
public:
    // The account instance.
    static AccountDatabase& instance();
    // Closes every cached account database and makes a fresh account instance.
    static void resetForTesting();
    // The instance of one shared boat over its projection, which the caller owns and keeps
    // open for the instance's lifetime. ArgumentError without a transaction runner.
    static std::unique_ptr<AccountDatabase> forProjection(Database& projection, SharedBoatHooks hooks);

    AccountDatabase(const AccountDatabase&) = delete;
    AccountDatabase& operator=(const AccountDatabase&) = delete;
    ~AccountDatabase() = default;

    // The projection of a shared boat; null on the account instance.
    Database* sharedProjection() const { return m_projection; }
    const SharedBoatHooks& sharedBoatHooks() const { return m_hooks; }

    // Opens the database now (see database()), so that work which must not start on a database
    // that cannot open fails first; read and write open it anyway.
    QCoro::Task<> open();
    // The connection itself, for tests that arrange or inspect rows directly.
    QCoro::Task<Database*> databaseForTesting();

    // Full path of the signed-in account's database file; creates its folder when missing.
    static QCoro::Task<QString> windowsDatabasePath();
    static QCoro::Task<bool> windowsDatabaseExists();
    // <local data>/Pelorin/Database/<fileName>; creates the folder when missing.
    static QString databasePath(const QString& fileName);
    // Opens an account's file at the current schema (the cache's opener).
    static QCoro::Task<std::unique_ptr<Database>> openAccountDatabase(DatabaseAccount account);
    // A new, separate in-memory database with the full schema, the default company expense
    // categories, the medical catalogue and engine_meter_history, for a shared boat.
    static QCoro::Task<std::unique_ptr<Database>> createSharedProjection();

    // Creates engine_meter_history when missing; a projection already has it.
    void ensureMeterHistory(Database& db) const;

    template <typename Body> using Result = std::invoke_result_t<Body&, Database&>;

    // Runs body(db) on the database and gives its result. Bodies are synchronous store calls.
    // On a shared boat it first waits for a pending change set to end (SharedBoatHooks::settled).
    template <typename Body> QCoro::Task<Result<Body>> read(Body body);

    // The one write path. Runs body(executor) as one transaction (on a shared boat, one
    // transaction and change set of the projection), then announces `change` once (unless the
    // body changed no row), then asks for the automatic backup as the policy says (never on a
    // shared boat). A body that throws commits nothing, announces nothing and asks for
    // nothing; the error reaches the caller.
    // A write whose notice names a boat writes that boat's rows, so the boat must still be in
    // `boats` when the body has run: when it is not (deleted meanwhile), the write commits
    // nothing and fails with the RefusalError "This boat no longer exists; nothing was
    // saved." after any refusal of the body's own. No foreign key holds this for us.
    // Bodies are synchronous store calls, so no other work can land inside the transaction;
    // a body never calls write itself (nested work takes the executor it was given).
    // `change.database` is filled in.
    template <typename Body> QCoro::Task<Result<Body>> write(RecordsChanged change, BackupPolicy policy, Body body);

    // write for the removal of the boat that change.boatId names, with its rows: not refused
    // when that boat is gone already (the body then finds nothing to remove). When the boat was
    // there and is gone after it, RecordsNotifier::boatRemoved follows the notice.
    template <typename Body>
    QCoro::Task<Result<Body>> removeBoat(RecordsChanged change, BackupPolicy policy, Body body);

    // write, once the earlier writes of the same chain key on this instance have ended. For a
    // read-then-write whose parts must not interleave with another of the same record across
    // the projection's asynchronous commit. Keys name their area: "boat_config:12".
    template <typename Body>
    QCoro::Task<Result<Body>> writeInOrder(QString chain, RecordsChanged change, BackupPolicy policy, Body body);

    // Runs job once the earlier jobs of the same chain on this instance (writeInOrder's chains
    // among them) have ended; a failing job does not hold up the next.
    template <typename T> QCoro::Task<T> inOrder(QString chain, std::function<QCoro::Task<T>()> job);

    // Asks for the automatic backup after a change that is not a row (a stored file); nothing
    // on a shared boat.
    void requestBackup() const;
    // The verified backup a page waits for after an AwaitedByPage write, run now. False when it
    // failed: the failure is written as the diagnostic line "<subject> backup failed: …" and
    // the change stays. True at once on a shared boat, which is never backed up.
    QCoro::Task<bool> awaitBackup(QString subject) const;

private:
    // The store's own work that is neither a record read nor a write: it takes the connection.
    friend struct OperationalReset;

    AccountDatabase() = default;

    // The projection, or the signed-in account's database, opened on first use and cached for
    // the process; never null. Throws StateError "Sign in before accessing account data." when
    // nobody is signed in, and whatever failed the open. Areas reach it through read and write.
    QCoro::Task<Database*> database();
    // database(), once no change set of a shared boat is pending.
    QCoro::Task<Database*> readableDatabase();
    AccountDatabase(Database& projection, SharedBoatHooks hooks);

    // What a write does with the boat its notice names.
    enum class BoatRows {
        Written, // the boat must be there
        Removed, // the write removes it
    };

    template <typename T> QCoro::Task<T> readWith(std::function<T(Database&)> body);
    // An empty chain: no waiting for earlier writes.
    template <typename T>
    QCoro::Task<T> writeWith(QString chain, RecordsChanged change, BackupPolicy policy, BoatRows boatRows,
                             std::function<T(Database&)> body);
    // Waits for the chain, opens the transaction around body, commits, announces and requests:
    // the part of write that needs no template.
    QCoro::Task<> commit(QString chain, std::function<void(Database&)> body, RecordsChanged change, BackupPolicy policy,
                         BoatRows boatRows);
    QCoro::Task<> commitNow(std::function<void(Database&)> body, RecordsChanged change, BackupPolicy policy,
                            BoatRows boatRows);

    Database* m_projection = nullptr;
    SharedBoatHooks m_hooks;
    KeyedSerialQueue m_chains;
};

template <typename T> QCoro::Task<T> AccountDatabase::inOrder(QString chain, std::function<QCoro::Task<T>()> job)
{
    QCoro::Task<T> chained = m_chains.run<T>(chain, std::move(job));
    co_return co_await std::move(chained);
}

// The templates only wrap the body in a std::function, so no coroutine frame holds a lambda's
// type (a unity batch would see it as a type without linkage).
template <typename Body> QCoro::Task<AccountDatabase::Result<Body>> AccountDatabase::read(Body body)
{
    return readWith<Result<Body>>(std::move(body));
}

template <typename Body>
QCoro::Task<AccountDatabase::Result<Body>> AccountDatabase::write(RecordsChanged change, BackupPolicy policy, Body body)
{
    return writeWith<Result<Body>>(QString(), std::move(change), policy, BoatRows::Written, std::move(body));
}

template <typename Body>
QCoro::Task<AccountDatabase::Result<Body>> AccountDatabase::removeBoat(RecordsChanged change, BackupPolicy policy,
                                                                       Body body)
{
    return writeWith<Result<Body>>(QString(), std::move(change), policy, BoatRows::Removed, std::move(body));
}

template <typename Body>
QCoro::Task<AccountDatabase::Result<Body>> AccountDatabase::writeInOrder(QString chain, RecordsChanged change,
                                                                         BackupPolicy policy, Body body)
{
    return writeWith<Result<Body>>(std::move(chain), std::move(change), policy, BoatRows::Written, std::move(body));
}

template <typename T> QCoro::Task<T> AccountDatabase::readWith(std::function<T(Database&)> body)
{
    Database* db = co_await readableDatabase();
    co_return body(*db);
}

template <typename T>
QCoro::Task<T> AccountDatabase::writeWith(QString chain, RecordsChanged change, BackupPolicy policy, BoatRows boatRows,
                                          std::function<T(Database&)> body)
{
    // Named tasks: GCC 12 destroys a temporary in an awaited expression twice.
    if constexpr (std::is_void_v<T>) {
        QCoro::Task<> written = commit(std::move(chain), std::move(body), std::move(change), policy, boatRows);
        co_await std::move(written);
    } else {
        std::optional<T> result;
        std::function<void(Database&)> run = [&body, &result](Database& db) { result.emplace(body(db)); };
        QCoro::Task<> written = commit(std::move(chain), std::move(run), std::move(change), policy, boatRows);
        co_await std::move(written);
        co_return std::move(*result);
    }
}

} // namespace pelorin
