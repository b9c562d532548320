#include "tests/app/maintenance/maintenance_test.h"

#include "app/account/current_user.h"
#include "app/core/timer_source.h"
#include "app/store/account_database_cache.h"
#include "app/store/database.h"
#include "app/store/database_opener.h"
#include "app/store/transaction.h"
#include "tests/support/task_result.h"

#include <chrono>

namespace pelorin::test {

void MaintenanceTest::SetUp()
{
    StoreTest::SetUp();
    pinTimeZone();
    // The account database in memory: the same schema as the file, without the disk.
    AccountDatabaseCache::instance().setOpenerForTesting(
        [](DatabaseAccount) -> QCoro::Task<std::unique_ptr<Database>> { co_return DatabaseOpener::openInMemory(); });
    CurrentUser::instance().setSignedIn(QStringLiteral("uid7"), QStringLiteral("skipper@example.com"));
    // Needs the opener and the sign-in above to be in place; the pointer is borrowed, not owned.
    m_db = taskResult(service().databaseForTesting());
}

qint64 MaintenanceTest::addBoat(const QString& name, const QString& vesselType, const QString& uuid)
{
    // An empty vesselType or uuid is stored as NULL, not as an empty string.
    return db().insert(QStringLiteral("boats"),
                       Row{{QStringLiteral("name"), name},
                           {QStringLiteral("vessel_type"), vesselType.isEmpty() ? SqlValue() : SqlValue(vesselType)},
                           {QStringLiteral("uuid"), uuid.isEmpty() ? SqlValue() : SqlValue(uuid)},
                           {QStringLiteral("created_at"), "2026-01-01T00:00:00.000"},
                           {QStringLiteral("updated_at"), "2026-01-01T00:00:00.000"}});
}

Rows MaintenanceTest::table(const QString& name)
{
    db().requireTable(name);
    return db().query(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(Database::quoteIdentifier(name)));
}

FakeSharedBoat::FakeSharedBoat()
{
    m_projection = taskResult(AccountDatabase::createSharedProjection());
    SharedBoatHooks hooks;
    // Both hooks capture this, so the fake must stay at one address while its service lives.
    // charterMeters is read at each call, so a test may change it between calls.
    hooks.transaction = [this](std::function<QCoro::Task<>(Database&)> body) { return run(std::move(body)); };
    hooks.charterMeters = [this] { return charterMeters; };
    m_service = AccountDatabase::forProjection(*m_projection, std::move(hooks));
}

FakeSharedBoat::~FakeSharedBoat() = default;

QCoro::Task<> FakeSharedBoat::run(std::function<QCoro::Task<>(Database&)> body)
{
    log << QStringLiteral("start");
    // The wait comes before the transaction opens, so a delayed change set has logged "start" but
    // holds no transaction yet.
    if (delayMs > 0)
        co_await TimerSource::instance().delay(std::chrono::milliseconds(delayMs));
    Transaction transaction(*m_projection);
    co_await body(*m_projection);
    // If the body throws, neither the commit nor the "end" entry is reached.
    transaction.commit();
    log << QStringLiteral("end");
}

} // namespace pelorin::test
