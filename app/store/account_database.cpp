/*
 * Routes record access to one of two databases: the projection given at construction, or the
 * signed-in account's file, which AccountDatabaseCache opens and owns. Whether m_projection is set
 * picks the branch in connection, transaction and backup handling. A write passes through commit,
 * which may queue it behind others of its chain key, into commitNow, which runs the body in a
 * transaction, counts changed rows and checks the boat named in the notice. Notices and the backup
 * request come after the commit, so a throw on the way skips them.
 */
#include "app/store/account_database.h"

#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/paths.h"
#include "app/core/refusal_error.h"
#include "app/store/account_database_cache.h"
#include "app/store/backup_request_port.h"
#include "app/store/database.h"
#include "app/store/database_account_port.h"
#include "app/store/database_opener.h"
#include "app/store/schema_boat_tables.h"
#include "app/store/schema_side_tables.h"
#include "app/store/transaction.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace pelorin {

namespace {

std::unique_ptr<AccountDatabase>& accountDatabaseStorage()
{
    static std::unique_ptr<AccountDatabase> gateway;
    return gateway;
}

bool accountDatabaseHoldsBoat(Database& db, qint64 boatId)
{
    // A scalar builds no result rows: this is asked on every write that names a boat.
    return !db.scalar(QStringLiteral("SELECT 1 FROM boats WHERE id = ?"), {boatId}).isNull();
}

} // namespace

AccountDatabase::AccountDatabase(Database& projection, SharedBoatHooks hooks)
    : m_projection(&projection), m_hooks(std::move(hooks))
{
    // Refused here because commitNow calls this hook without testing it, so a missing one would
    // otherwise surface at the first write.
    if (!m_hooks.transaction)
        throw ArgumentError(QStringLiteral("A shared boat needs its transaction runner."));
}

AccountDatabase& AccountDatabase::instance()
{
    auto& gateway = accountDatabaseStorage();
    if (!gateway)
        gateway.reset(new AccountDatabase());
    return *gateway;
}

void AccountDatabase::resetForTesting()
{
    // The cache entries own the connections, so Database pointers obtained earlier must not be
    // used after this.
    AccountDatabaseCache::resetForTesting();
    accountDatabaseStorage().reset();
}

std::unique_ptr<AccountDatabase> AccountDatabase::forProjection(Database& projection, SharedBoatHooks hooks)
{
    return std::unique_ptr<AccountDatabase>(new AccountDatabase(projection, std::move(hooks)));
}

QCoro::Task<Database*> AccountDatabase::database()
{
    if (m_projection)
        co_return m_projection;
    // The account is taken anew at every access, so a change of user reaches the new file.
    const DatabaseAccount account = DatabaseAccountPort::instance().current();
    // The cache takes the account by reference; the local lives in this coroutine's frame, which
    // lasts until the awaited open has ended.
    co_return co_await AccountDatabaseCache::instance().database(account);
}

QCoro::Task<Database*> AccountDatabase::readableDatabase()
{
    // The wait comes before the connection is taken, so a read body starts on settled rows. The
    // account instance has empty hooks and goes straight on.
    if (m_projection && m_hooks.settled) {
        QCoro::Task<> settling = m_hooks.settled();
        co_await std::move(settling);
    }
    Database* db = co_await database();
    co_return db;
}

QCoro::Task<> AccountDatabase::open()
{
    QCoro::Task<Database*> opening = database();
    co_await std::move(opening);
}

QCoro::Task<Database*> AccountDatabase::databaseForTesting()
{
    return database();
}

QString AccountDatabase::databasePath(const QString& fileName)
{
    const QString folder = AppPaths::ensureFolder(
        QDir(AppPaths::localAppData()).filePath(QStringLiteral("Pelorin/Database")));
    return QDir(folder).filePath(fileName);
}

QCoro::Task<QString> AccountDatabase::windowsDatabasePath()
{
    co_return databasePath(DatabaseAccountPort::instance().current().fileName);
}

QCoro::Task<bool> AccountDatabase::windowsDatabaseExists()
{
    const QString path = co_await windowsDatabasePath();
    // Asking may create the folder, through databasePath, but does not open or create the
    // database. A directory at that path counts as no database.
    co_return QFileInfo(path).isFile();
}

QCoro::Task<std::unique_ptr<Database>> AccountDatabase::openAccountDatabase(DatabaseAccount account)
{
    co_return DatabaseOpener::openFile(databasePath(account.fileName));
}

QCoro::Task<std::unique_ptr<Database>> AccountDatabase::createSharedProjection()
{
    auto projection = DatabaseOpener::openInMemory();
    SchemaBoatTables::createMeterHistoryTable(*projection);
    SchemaSideTables::createSharedInventoryMovementsTable(*projection);
    co_return projection;
}

void AccountDatabase::ensureMeterHistory(Database& db) const
{
    if (!m_projection)
        SchemaBoatTables::createMeterHistoryTable(db);
}

void AccountDatabase::requestBackup() const
{
    if (!m_projection)
        BackupRequestPort::instance().request();
}

QCoro::Task<bool> AccountDatabase::awaitBackup(QString subject) const
{
    if (m_projection)
        co_return true;
    // Only an AppError turns into false; any other exception passes through to the caller.
    try {
        QCoro::Task<> backup = BackupRequestPort::instance().awaitBackup();
        co_await std::move(backup);
        co_return true;
    } catch (const AppError& error) {
        debugLine(subject + QStringLiteral(" backup failed: ") + error.text());
    }
    co_return false;
}

QCoro::Task<> AccountDatabase::commitNow(std::function<void(Database&)> body, RecordsChanged change,
                                         BackupPolicy policy, BoatRows boatRows)
{
    // Rows the body changed: a write that changed none (defaults already there) announces
    // nothing, so a screen that reloads on notices never loops on its own load.
    bool changedRows = false;
    bool boatRemoved = false;
    const std::optional<qint64> boatId = change.boatId;
    // Shared by both branches below, so a projection and an account file get the same counting and
    // boat checks. It must run inside the transaction, because its refusal works by throwing
    // before the commit.
    const std::function<void(Database&)> runCounted =
        [&body, &changedRows, &boatRemoved, boatId, boatRows](Database& executor) {
        // Queried only for a removal that names a boat. If boat 12 is already gone, this is false
        // and no removal is announced, even though the boat is also absent afterwards.
        const bool boatBefore = boatId && boatRows == BoatRows::Removed && accountDatabaseHoldsBoat(executor, *boatId);
        const int before = sqlite3_total_changes(executor.handle());
        body(executor);
        // SQLite's counter runs for the life of the connection, so only the difference tells: 40
        // before and 43 after means three row changes, 40 and 40 means none. An UPDATE that stores
        // the same values still counts for each row it matches.
        changedRows = changedRows || sqlite3_total_changes(executor.handle()) != before;
        if (!boatId)
            return;
        // Asked after the body, inside its transaction: a body's own refusal comes first, and
        // the boat cannot go between the question and the commit.
        const bool boatAfter = accountDatabaseHoldsBoat(executor, *boatId);
        // Updating the rows of a deleted boat can match nothing and still succeed in SQL, so
        // success of the body is no proof. Since the check follows the body, a write that inserts
        // the boat itself passes.
        if (boatRows == BoatRows::Written && !boatAfter)
            throw RefusalError(QStringLiteral("This boat no longer exists; nothing was saved."),
                               QStringLiteral("Αυτό το σκάφος δεν υπάρχει πια· δεν αποθηκεύτηκε τίποτα."));
        boatRemoved = boatBefore && !boatAfter;
    };
    if (m_projection) {
        // Named lambda and task: GCC 12 destroys a temporary in an awaited expression twice.
        std::function<QCoro::Task<>(Database&)> run = [&runCounted](Database& executor) -> QCoro::Task<> {
            runCounted(executor);
            co_return;
        };
        // The runner may finish later, and the body it holds refers to locals of this frame;
        // awaiting it here keeps them alive.
        QCoro::Task<> transaction = m_hooks.transaction(std::move(run));
        co_await std::move(transaction);
    } else {
        // The connection is awaited before the transaction opens. From there to the commit nothing
        // suspends, so no other coroutine on this thread can slip in.
        Database& db = *co_await database();
        Transaction transaction(db);
        runCounted(db);
        transaction.commit();
    }
    // Announced after the commit, so a listener that reloads at once finds the new rows.
    if (changedRows) {
        change.database = this;
        RecordsNotifier::instance().announce(change);
    }
    if (boatRemoved)
        RecordsNotifier::instance().announceBoatRemoved(this, *boatId);
    // The policy alone decides here: a write that changed no row still makes its request.
    if (policy == BackupPolicy::RequestBackup)
        requestBackup();
}

QCoro::Task<> AccountDatabase::commit(QString chain, std::function<void(Database&)> body, RecordsChanged change,
                                      BackupPolicy policy, BoatRows boatRows)
{
    if (chain.isEmpty()) {
        QCoro::Task<> written = commitNow(std::move(body), std::move(change), policy, boatRows);
        co_await std::move(written);
        co_return;
    }
    // Body and change are captured by reference from this frame, which stays suspended until the
    // chained job ends. The job moves them out, so it can run only once.
    std::function<QCoro::Task<bool>()> job = [this, &body, &change, policy, boatRows]() -> QCoro::Task<bool> {
        QCoro::Task<> written = commitNow(std::move(body), std::move(change), policy, boatRows);
        co_await std::move(written);
        co_return true;
    };
    QCoro::Task<bool> chained = inOrder<bool>(std::move(chain), std::move(job));
    co_await std::move(chained);
}

} // namespace pelorin
