/*
 * Gives the finance tests an account database in memory, plus helpers that add a boat, copy a
 * table and turn a thrown error into text.
 */
#include "tests/app/finance/finance_test.h"

#include "app/core/errors.h"
#include "app/store/account_database_cache.h"
#include "app/store/database.h"
#include "app/store/database_opener.h"
#include "app/store/account_database.h"
#include "tests/support/task_result.h"

namespace pelorin::test {

void FinanceTest::SetUp()
{
    RecordTest::SetUp();
    // Set before the database is first requested below, as the opener decides where it is opened.
    AccountDatabaseCache::instance().setOpenerForTesting(
        [](DatabaseAccount) -> QCoro::Task<std::unique_ptr<Database>> { co_return DatabaseOpener::openInMemory(); });
    m_db = taskResult(service().databaseForTesting());
}

qint64 FinanceTest::addBoat(const QString& uuid)
{
    return db().insert(QStringLiteral("boats"),
                       Row{{"uuid", uuid}, {"name", "Boat " + uuid}, {"created_at", "t"}, {"updated_at", "t"}});
}

Rows FinanceTest::snapshot(const QString& table)
{
    // A table name cannot be bound as a parameter, so it is quoted into the statement.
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
