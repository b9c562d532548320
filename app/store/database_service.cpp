/*
 * Hands out the account gateways as DatabaseService by unchecked downcasts, which hold only while
 * every gateway is made as one, and queues writes by key.
 */
#include "app/store/database_service.h"

#include "app/store/auto_backup_scheduler.h"

namespace pelorin {

DatabaseService& DatabaseService::instance()
{
    return static_cast<DatabaseService&>(AccountDatabase::instance());
}

void DatabaseService::resetForTesting()
{
    AccountDatabase::resetForTesting();
    AutoBackupScheduler::resetForTesting();
}

std::unique_ptr<DatabaseService> DatabaseService::forProjection(Database& projection, SharedBoatHooks hooks)
{
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<DatabaseService>(new DatabaseService(projection, std::move(hooks)));
}

DatabaseService& DatabaseService::forContext(const QObject* context)
{
    return static_cast<DatabaseService&>(AccountDatabase::forContext(context));
}

// The job may hold body by reference because this coroutine's frame keeps it until the chained
// task ends. Its true only marks completion and is dropped.
QCoro::Task<> DatabaseService::chainedWrite(QString key, std::function<QCoro::Task<>(Database&)> body)
{
    // Named lambda and tasks: GCC 12 mishandles temporaries in an awaited expression.
    std::function<QCoro::Task<bool>()> job = [this, &body]() -> QCoro::Task<bool> {
        QCoro::Task<> write = atomic(body);
        co_await std::move(write);
        co_return true;
    };
    QCoro::Task<bool> chained = inOrder<bool>(std::move(key), std::move(job));
    co_await std::move(chained);
}

} // namespace pelorin
