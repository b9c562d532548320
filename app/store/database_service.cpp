#include "app/store/database_service.h"

#include "app/account/account_storage.h"
#include "app/core/errors.h"
#include "app/core/paths.h"
#include "app/store/account_database_cache.h"
#include "app/store/database.h"
#include "app/store/database_opener.h"
#include "app/store/schema.h"

#include <QDir>
#include <QFileInfo>

namespace pelorin {

namespace {

std::unique_ptr<DatabaseService>& serviceStorage()
{
    static std::unique_ptr<DatabaseService> service;
    return service;
}

} // namespace

DatabaseService::DatabaseService(Database& projection, SharedBoatHooks hooks)
    : m_projection(&projection), m_hooks(std::move(hooks))
{
}

DatabaseService& DatabaseService::instance()
{
    auto& service = serviceStorage();
    if (!service)
        service.reset(new DatabaseService());
    return *service;
}

void DatabaseService::resetForTesting()
{
    AccountDatabaseCache::resetForTesting();
    serviceStorage().reset();
}

std::unique_ptr<DatabaseService> DatabaseService::forProjection(Database& projection, SharedBoatHooks hooks)
{
    if (!hooks.transaction)
        throw ArgumentError(QStringLiteral("A shared boat needs its transaction runner."));
    return std::unique_ptr<DatabaseService>(new DatabaseService(projection, std::move(hooks)));
}

QCoro::Task<Database*> DatabaseService::database()
{
    if (m_projection)
        co_return m_projection;
    // The account is taken anew at every access, so a change of user reaches the new file.
    const AccountStorage account = AccountStorage::current();
    co_return co_await AccountDatabaseCache::instance().database(account);
}

QString DatabaseService::databasePath(const AccountStorage& account)
{
    const QString folder = AppPaths::ensureFolder(QDir(AppPaths::localAppData()).filePath(QStringLiteral("Pelorin/Database")));
    return QDir(folder).filePath(account.databaseName());
}

QCoro::Task<QString> DatabaseService::windowsDatabasePath()
{
    co_return databasePath(AccountStorage::current());
}

QCoro::Task<bool> DatabaseService::windowsDatabaseExists()
{
    const QString path = co_await windowsDatabasePath();
    co_return QFileInfo(path).isFile();
}

QCoro::Task<std::unique_ptr<Database>> DatabaseService::openAccountDatabase(AccountStorage account)
{
    co_return DatabaseOpener::openFile(databasePath(account));
}

QCoro::Task<std::unique_ptr<Database>> DatabaseService::createSharedProjection()
{
    auto projection = DatabaseOpener::openInMemory();
    Schema::createMeterHistoryTable(*projection);
    co_return projection;
}

QCoro::Task<> DatabaseService::chainedWrite(KeyedSerialQueue& chains, QString key,
                                            std::function<QCoro::Task<>(Database&)> body)
{
    // Named lambda and tasks: GCC 12 mishandles temporaries in an awaited expression.
    std::function<QCoro::Task<bool>()> job = [this, &body]() -> QCoro::Task<bool> {
        QCoro::Task<> write = atomic(body);
        co_await std::move(write);
        co_return true;
    };
    QCoro::Task<bool> chained = chains.run<bool>(key, std::move(job));
    co_await std::move(chained);
}

void DatabaseService::ensureMeterHistory(Database& db) const
{
    if (!m_projection)
        Schema::createMeterHistoryTable(db);
}

} // namespace pelorin
