#pragma once

#include "app/store/database.h"
#include "app/store/transaction.h"

#include <QString>
#include <mutex>
#include <type_traits>
#include <utility>

namespace pelorin::cloud {

// The server's one SQLite file, opened once. Functions and stand-ins run on several worker
// threads, so every use goes through the lock; the lock is recursive, so a helper that uses
// the store may be called from inside another use (a nested transaction becomes a savepoint).
class CloudStore {
public:
    // Opens (creating when missing) the database file; throws DatabaseError.
    explicit CloudStore(const QString& path);
    CloudStore(const CloudStore&) = delete;
    CloudStore& operator=(const CloudStore&) = delete;

    // Runs work(Database&) while holding the lock and returns what it returns.
    template <typename Work>
    decltype(auto) withDatabase(Work&& work)
    {
        std::lock_guard lock(m_mutex);
        return std::forward<Work>(work)(database());
    }

    // Runs work(Database&) inside a transaction: committed when work returns, rolled back when
    // it throws.
    template <typename Work>
    auto inTransaction(Work&& work)
    {
        std::lock_guard lock(m_mutex);
        Transaction transaction(database());
        if constexpr (std::is_void_v<std::invoke_result_t<Work, Database&>>) {
            std::forward<Work>(work)(transaction.database());
            transaction.commit();
        } else {
            auto result = std::forward<Work>(work)(transaction.database());
            transaction.commit();
            return result;
        }
    }

    // Waits for current users, then closes the file; later uses throw StateError.
    void close();
    QString path() const { return m_path; }

private:
    Database& database();

    std::recursive_mutex m_mutex;
    QString m_path;
    Database m_db;
};

} // namespace pelorin::cloud
