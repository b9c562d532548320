#pragma once

#include "app/store/database.h"
#include "app/store/transaction.h"
#include "cloud/store_quotas.h"

#include <QString>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace pelorin::cloud {

// The server's one SQLite file. Functions and stand-ins run on several worker threads: writes
// go through one connection under the lock, which is recursive, so a helper that uses the store
// may be called from inside another use (a nested transaction becomes a savepoint). The file is
// in WAL mode, so reads that may take long (large answers) run on connections of their own, in
// a snapshot, and hold up no writer.
class CloudStore {
public:
    // A read connection with a read transaction open: it sees the store as it stood when the
    // snapshot began, whatever is written meanwhile, and holds no lock. Use it from one thread
    // at a time; the connection goes back to the store's pool when the snapshot is destroyed.
    class Snapshot {
    public:
        ~Snapshot();
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;
        Database& database() { return *m_db; }

    private:
        friend class CloudStore;
        Snapshot(CloudStore& store, std::unique_ptr<Database> db);
        CloudStore& m_store;
        std::unique_ptr<Database> m_db;
    };

    // Opens (creating when missing) the database file and brings it to the server's current
    // layout (see ServerSchema); throws DatabaseError, or StateError for a newer server's file.
    explicit CloudStore(const QString& path);
    CloudStore(const CloudStore&) = delete;
    CloudStore& operator=(const CloudStore&) = delete;

    // Runs work(Database&) while holding the lock and returns what it returns.
    template <typename Work> decltype(auto) withDatabase(Work&& work)
    {
        std::lock_guard lock(m_mutex);
        return std::forward<Work>(work)(database());
    }

    // Runs work(Database&) inside a transaction: committed when work returns, rolled back when
    // it throws.
    template <typename Work> auto inTransaction(Work&& work)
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

    // A snapshot of what is committed now; throws StateError once the store is closed. It does
    // not see the uncommitted writes of a transaction around the caller.
    std::unique_ptr<Snapshot> snapshot();

    // Runs work(Database&) in a snapshot of its own and returns what it returns.
    template <typename Work> decltype(auto) withSnapshot(Work&& work)
    {
        const std::unique_ptr<Snapshot> taken = snapshot();
        return std::forward<Work>(work)(taken->database());
    }

    // Runs work(Database&) on a read connection outside any transaction and returns what it
    // returns: each statement sees what is committed when it starts, and waits for no writer.
    // For a single read, which needs no snapshot held around it. Throws StateError once the
    // store is closed.
    template <typename Work> decltype(auto) withReader(Work&& work)
    {
        const ReaderLease lease(*this);
        return std::forward<Work>(work)(*lease.db);
    }

    // Waits for current writers, then closes the file; later uses throw StateError. Snapshots
    // still open keep their connection until they end.
    void close();
    QString path() const { return m_path; }

    StoreQuotas quotas() const;
    void setQuotas(const StoreQuotas& quotas);

private:
    // An idle read connection, or a new one, given back to the pool when the lease ends.
    struct ReaderLease {
        explicit ReaderLease(CloudStore& store) : store(store), db(store.takeReader()) { }
        ~ReaderLease();
        ReaderLease(const ReaderLease&) = delete;
        ReaderLease& operator=(const ReaderLease&) = delete;
        CloudStore& store;
        std::unique_ptr<Database> db;
    };

    Database& database();
    std::unique_ptr<Database> takeReader();
    void giveBack(std::unique_ptr<Database> db);

    // Idle read connections kept for the next snapshot; more are opened when needed. Each stays
    // where it was opened (a moved connection drops the statements it keeps prepared), so a
    // snapshot's reads are not parsed again.
    static constexpr size_t maxIdleReaders = 8;

    std::recursive_mutex m_mutex;
    QString m_path;
    Database m_db;

    mutable std::mutex m_readersMutex;
    bool m_closed = false;
    std::vector<std::unique_ptr<Database>> m_idleReaders;
    StoreQuotas m_quotas;
};

} // namespace pelorin::cloud
