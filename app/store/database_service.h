#pragma once

#include "app/store/row.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountStorage;
class Boat;
class Database;

// What the data layer of a shared boat gives that boat's service.
struct SharedBoatHooks {
    // Runs the body inside one transaction of the projection, committed as one change set of the
    // shared boat; the body gets the executor to use. Required.
    std::function<QCoro::Task<>(std::function<QCoro::Task<>(Database&)>)> transaction;
    // Saves the shared boat's own record; gives the number of rows changed.
    std::function<QCoro::Task<int>(const Boat&)> saveBoat;
    // The shared boat's charter meter readings (engine_key, hours, recorded_at, source).
    std::function<Rows()> charterMeters;
};

// The one gateway to the local database. The process-wide instance works on the database file
// of the account that is signed in at each access; a shared boat has its own instance over an
// in-memory projection and never touches an account file.
class DatabaseService {
public:
    // The account instance.
    static DatabaseService& instance();
    // Closes every cached account database and makes a fresh account instance.
    static void resetForTesting();
    // The instance of one shared boat over its projection, which the caller owns and keeps
    // open for the instance's lifetime.
    static std::unique_ptr<DatabaseService> forProjection(Database& projection, SharedBoatHooks hooks);

    DatabaseService(const DatabaseService&) = delete;
    DatabaseService& operator=(const DatabaseService&) = delete;

    // The projection of a shared boat; null on the account instance.
    Database* sharedProjection() const { return m_projection; }
    const SharedBoatHooks& sharedBoatHooks() const { return m_hooks; }

    // The projection, or the signed-in account's database, opened on first use and cached for
    // the process; never null. Throws StateError "Sign in before accessing account data." when nobody is
    // signed in, and whatever failed the open.
    QCoro::Task<Database*> database();

    // Full path of the signed-in account's database file; creates its folder when missing.
    static QCoro::Task<QString> windowsDatabasePath();
    static QCoro::Task<bool> windowsDatabaseExists();
    // <local data>/Pelorin/Database/pelorin_<key>.db; creates the folder when missing.
    static QString databasePath(const AccountStorage& account);
    // Opens an account's file at the current schema (the cache's opener).
    static QCoro::Task<std::unique_ptr<Database>> openAccountDatabase(AccountStorage account);
    // A new, separate in-memory database with the full schema, the default company expense
    // categories, the medical catalogue and engine_meter_history, for a shared boat.
    static QCoro::Task<std::unique_ptr<Database>> createSharedProjection();

    // Creates engine_meter_history when missing; a projection already has it.
    void ensureMeterHistory(Database& db) const;

    template <typename Body>
    using AtomicResult = typename std::invoke_result_t<Body&, Database&>::value_type;

    // Runs body(executor) so that, on a shared boat, all of its reads and writes form one
    // transaction of the projection and one change set. Work inside the body uses the executor
    // it was given; to join it from nested code, call the overload with that executor. On the
    // account database no transaction is opened: operations that need one open their own.
    template <typename Body>
    QCoro::Task<AtomicResult<Body>> atomic(Body body);
    // Runs body on an enclosing body's executor: it joins that transaction.
    template <typename Body>
    QCoro::Task<AtomicResult<Body>> atomic(Database& enclosing, Body body);

private:
    DatabaseService() = default;
    DatabaseService(Database& projection, SharedBoatHooks hooks);

    template <typename T>
    static QCoro::Task<> keepResult(QCoro::Task<T> task, std::optional<T>& into)
    {
        into.emplace(co_await std::move(task));
    }

    Database* m_projection = nullptr;
    SharedBoatHooks m_hooks;
};

template <typename Body>
QCoro::Task<DatabaseService::AtomicResult<Body>> DatabaseService::atomic(Body body)
{
    using T = AtomicResult<Body>;
    if (!m_projection) {
        Database& db = *co_await database();
        co_return co_await body(db);
    }
    if constexpr (std::is_void_v<T>) {
        co_await m_hooks.transaction([&body](Database& executor) { return body(executor); });
    } else {
        std::optional<T> result;
        co_await m_hooks.transaction(
            [&body, &result](Database& executor) { return keepResult(body(executor), result); });
        co_return std::move(*result);
    }
}

template <typename Body>
QCoro::Task<DatabaseService::AtomicResult<Body>> DatabaseService::atomic(Database& enclosing, Body body)
{
    co_return co_await body(enclosing);
}

} // namespace pelorin
