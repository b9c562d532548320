#include "tests/app/finance/finance_test.h"

#include "app/core/current_user.h"
#include "app/core/errors.h"
#include "app/store/account_database_cache.h"
#include "app/store/database.h"
#include "app/store/database_opener.h"
#include "app/store/database_service.h"
#include "tests/support/task_result.h"

namespace pelorin::test {

void FinanceTest::SetUp()
{
    StoreTest::SetUp();
    // The account's database in memory: the same schema and operations without a file's syncs.
    AccountDatabaseCache::instance().setOpenerForTesting([](AccountStorage) -> QCoro::Task<std::unique_ptr<Database>> {
        co_return DatabaseOpener::openInMemory();
    });
    CurrentUser::instance().setSignedIn(QStringLiteral("ab"), QStringLiteral("ab@example.com"));
    m_db = taskResult(service().database());
}

DatabaseService& FinanceTest::service()
{
    return DatabaseService::instance();
}

qint64 FinanceTest::addBoat(const QString& uuid)
{
    return db().insert(QStringLiteral("boats"), Row{{"uuid", uuid}, {"name", "Boat " + uuid},
                                                    {"created_at", "t"}, {"updated_at", "t"}});
}

Rows FinanceTest::snapshot(const QString& table)
{
    return db().query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(Database::quoteIdentifier(table)));
}

QString errorOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        return errorText(error);
    }
    return {};
}

} // namespace pelorin::test
