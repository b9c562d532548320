#pragma once

#include "app/store/database_account_port.h"

#include <QString>
#include <coroutine>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

class Database;

// The open databases of the accounts used in this process, by account uid. The first access
// of an account starts its open; every access that comes while it runs waits for the same open.
// A failed open leaves no entry, so the next access tries again. Open databases stay open for
// the rest of the process, also after their account signs out.
class AccountDatabaseCache {
public:
    using Opener = std::function<QCoro::Task<std::unique_ptr<Database>>(DatabaseAccount)>;

    static AccountDatabaseCache& instance();
    // Closes every cached database and goes back to the real opener.
    static void resetForTesting();
    // Replaces the function that opens an account's file.
    void setOpenerForTesting(Opener opener);

    // Never null.
    QCoro::Task<Database*> database(const DatabaseAccount& account);
    bool contains(const QString& uid) const { return m_entries.count(uid) > 0; }

private:
    AccountDatabaseCache();

    struct Entry {
        std::unique_ptr<Database> database;
        std::exception_ptr error;
        bool done = false;
        std::vector<std::coroutine_handle<>> waiters;
    };
    // A plain pointer (the awaiting frame keeps the entry alive): GCC 12 destroys a braced
    // co_await operand twice, which would drop a shared_ptr's count once too often.
    struct EntryAwaiter {
        Entry* entry;
        bool await_ready() const noexcept { return entry->done; }
        void await_suspend(std::coroutine_handle<> handle) { entry->waiters.push_back(handle); }
        void await_resume() const noexcept { }
    };

    std::shared_ptr<Entry> entryFor(const DatabaseAccount& account);
    QCoro::Task<> open(std::shared_ptr<Entry> entry, DatabaseAccount account);

    Opener m_opener;
    std::map<QString, std::shared_ptr<Entry>> m_entries;
};

} // namespace pelorin
