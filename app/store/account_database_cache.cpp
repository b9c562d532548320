/*
 * Keeps one database per account uid and shares a single open among callers that ask while it
 * runs. The first request stores an entry and starts the opener; later ones find that entry and
 * wait on it. When the open ends, waiters resume and take the connection or rethrow its error.
 */
#include "app/store/account_database_cache.h"

#include "app/store/database.h"
#include "app/store/account_database.h"

namespace pelorin {

namespace {

std::unique_ptr<AccountDatabaseCache>& cacheStorage()
{
    static std::unique_ptr<AccountDatabaseCache> cache;
    return cache;
}

} // namespace

AccountDatabaseCache::AccountDatabaseCache() : m_opener(&AccountDatabase::openAccountDatabase)
{
}

AccountDatabaseCache& AccountDatabaseCache::instance()
{
    auto& cache = cacheStorage();
    if (!cache)
        cache.reset(new AccountDatabaseCache());
    return *cache;
}

void AccountDatabaseCache::resetForTesting()
{
    cacheStorage().reset();
}

void AccountDatabaseCache::setOpenerForTesting(Opener opener)
{
    // Applies to entries made from now on; an account already cached keeps its database.
    m_opener = std::move(opener);
}

QCoro::Task<Database*> AccountDatabaseCache::database(const DatabaseAccount& account)
{
    const std::shared_ptr<Entry> entry = entryFor(account);
    co_await EntryAwaiter{entry.get()};
    if (entry->error)
        std::rethrow_exception(entry->error);
    co_return entry->database.get();
}

std::shared_ptr<AccountDatabaseCache::Entry> AccountDatabaseCache::entryFor(const DatabaseAccount& account)
{
    const auto found = m_entries.find(account.uid);
    if (found != m_entries.end())
        return found->second;
    auto entry = std::make_shared<Entry>();
    // Stored before the open starts: an open that fails without suspending erases its entry at
    // once, and storing it afterwards would keep the failure cached.
    m_entries.emplace(account.uid, entry);
    open(entry, account); // runs on by itself; the entry tells its waiters how it ended
    return entry;
}

QCoro::Task<> AccountDatabaseCache::open(std::shared_ptr<Entry> entry, DatabaseAccount account)
{
    try {
        entry->database = co_await m_opener(account);
    } catch (...) {
        entry->error = std::current_exception();
    }
    entry->done = true;
    // Erased before the waiters resume, so a retry from one of them starts a new open. The waiters
    // still hold the entry and read its error.
    if (entry->error)
        m_entries.erase(account.uid);
    const std::vector<std::coroutine_handle<>> waiters = std::move(entry->waiters);
    entry->waiters.clear();
    for (const std::coroutine_handle<> waiter : waiters)
        waiter.resume();
}

} // namespace pelorin
