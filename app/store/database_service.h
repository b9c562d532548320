#pragma once

#include "app/store/account_database.h"
#include "app/core/row.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

class QObject;

namespace pelorin {

class Database;

// The record operations not yet moved to their areas, over the account database gateway.
// Each area moves its operations to <thing>_records and deletes them here; see AccountDatabase
// for the connection and the write path.
class DatabaseService : public AccountDatabase {
public:
    // The gateways as DatabaseService (every gateway is made as one while this class exists).
    static DatabaseService& instance();
    // Also resets the automatic backup.
    static void resetForTesting();
    static std::unique_ptr<DatabaseService> forProjection(Database& projection, SharedBoatHooks hooks);
    static DatabaseService& forContext(const QObject* context);

    template <typename Body>
    using AtomicResult = typename std::invoke_result_t<Body&, Database&>::value_type;

    // The operations not yet moved run their writes here; moved ones use write. Runs
    // body(executor) so that, on a shared boat, all of its reads and writes form one
    // transaction of the projection and one change set. Work inside the body uses the executor
    // it was given; to join it from nested code, call the overload with that executor. On the
    // account database no transaction is opened: operations that need one open their own.
    template <typename Body>
    QCoro::Task<AtomicResult<Body>> atomic(Body body);
    // Runs body on an enclosing body's executor: it joins that transaction.
    template <typename Body>
    QCoro::Task<AtomicResult<Body>> atomic(Database& enclosing, Body body);

    // The automatic backup request of the operations not yet moved. Returns at once; the
    // backup follows two seconds after the last request; nothing on a shared boat.
    void triggerBackup() { requestBackup(); }

    // The record operations take their arguments by value: they run on after the caller's
    // temporaries are gone.

    // Empties every operational table of the account (operational_reset.cpp); account only.
    QCoro::Task<> clearOperationalDataForTesting();

private:
    friend class AccountDatabase;
    DatabaseService() = default;
    DatabaseService(Database& projection, SharedBoatHooks hooks) : AccountDatabase(projection, std::move(hooks)) {}

    template <typename T>
    static QCoro::Task<> keepResult(QCoro::Task<T> task, std::optional<T>& into)
    {
        into.emplace(co_await std::move(task));
    }

    // Runs body as one atomic write once the earlier writes of the same key have ended.
    QCoro::Task<> chainedWrite(QString key, std::function<QCoro::Task<>(Database&)> body);

};

template <typename Body>
QCoro::Task<DatabaseService::AtomicResult<Body>> DatabaseService::atomic(Body body)
{
    using T = AtomicResult<Body>;
    if (!sharedProjection()) {
        Database& db = *co_await database();
        co_return co_await body(db);
    }
    if constexpr (std::is_void_v<T>) {
        co_await sharedBoatHooks().transaction([&body](Database& executor) { return body(executor); });
    } else {
        std::optional<T> result;
        co_await sharedBoatHooks().transaction(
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
