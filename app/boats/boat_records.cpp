/*
 * Runs the boat reads and writes on the gateway passed in, with BoatStore doing the work in
 * callbacks that receive the database. Writes also look at whether the gateway is a shared
 * projection: insert and delete then refuse, and update goes to the saveBoat hook instead of
 * BoatStore.
 */
#include "app/boats/boat_records.h"

#include "app/boats/boat_store.h"
#include "app/core/errors.h"
#include "app/store/account_database.h"
#include "app/store/projection_write_rule.h"

namespace pelorin {

namespace {

const QStringList kBoatRecordsTables{QStringLiteral("boats")};

// The shared layer commits the boat itself; a change is announced like any write's.
QCoro::Task<int> saveSharedBoat(AccountDatabase& records, Boat boat)
{
    // A gateway without the hook refuses with the same error as an insert, instead of calling an
    // empty function.
    if (!records.sharedBoatHooks().saveBoat)
        throw notInSharedBoatError();
    QCoro::Task<int> saving = records.sharedBoatHooks().saveBoat(boat.toMap());
    const int changed = co_await std::move(saving);
    // A save that changed nothing is not announced.
    if (changed > 0)
        RecordsNotifier::instance().announce({kBoatRecordsTables, boat.id(), &records});
    co_return changed;
}

} // namespace

QCoro::Task<std::vector<Boat>> BoatRecords::getBoats(AccountDatabase& records)
{
    return records.read([](Database& db) { return BoatStore::all(db); });
}

QCoro::Task<std::optional<Boat>> BoatRecords::getBoat(AccountDatabase& records, qint64 id)
{
    return records.read([id](Database& db) { return BoatStore::find(db, id); });
}

QCoro::Task<std::vector<Boat>> BoatRecords::getBoatChoices(AccountDatabase& records)
{
    return records.read([](Database& db) { return BoatStore::choices(db); });
}

// The operations that refuse are coroutines, so a refusal reaches the caller where it awaits.
QCoro::Task<qint64> BoatRecords::insertBoat(AccountDatabase& records, Boat boat)
{
    if (records.sharedProjection())
        throw notInSharedBoatError();
    // The boat id is left as nullopt because the new row has none until the insert has run.
    QCoro::Task<qint64> inserting = records.write({kBoatRecordsTables, std::nullopt}, BackupPolicy::NoBackup,
                                                  [boat](Database& db) { return BoatStore::insert(db, boat); });
    co_return co_await std::move(inserting);
}

QCoro::Task<int> BoatRecords::updateBoat(AccountDatabase& records, Boat boat)
{
    // Comes before the id check, so a shared boat without an id goes to the hook and does not
    // raise the ArgumentError below.
    if (records.sharedProjection()) {
        QCoro::Task<int> saving = saveSharedBoat(records, std::move(boat));
        co_return co_await std::move(saving);
    }
    if (!boat.id())
        throw ArgumentError(QStringLiteral("Boat ID is required when updating a boat."),
                            QStringLiteral("Η ενημέρωση σκάφους χρειάζεται το αναγνωριστικό του."));
    QCoro::Task<int> updating = records.write({kBoatRecordsTables, boat.id()}, BackupPolicy::RequestBackup,
                                              [boat](Database& db) { return BoatStore::update(db, boat); });
    co_return co_await std::move(updating);
}

QCoro::Task<int> BoatRecords::deleteBoat(AccountDatabase& records, qint64 id)
{
    // Checked ahead of the shared test: id 0 gives ArgumentError on either kind of gateway, while
    // id 5 on a shared one gives the refusal.
    if (id <= 0)
        throw ArgumentError(QStringLiteral("Invalid argument (id): must be greater than 0: %1").arg(id));
    if (records.sharedProjection())
        throw notInSharedBoatError();
    // The backup is asked for only when a boat went.
    const AccountDatabase* gateway = &records;
    // The policy has to be passed before the number of deleted boats is known, hence NoBackup here
    // and the request after the await. The callback keeps a pointer to the gateway, which must
    // stay alive until the task ends.
    QCoro::Task<int> removing = records.removeBoat({BoatStore::removedTables(), id}, BackupPolicy::NoBackup,
                                                   [gateway, id](Database& db) {
        // Runs on the same database ahead of the removal; if it throws, remove is never reached.
        gateway->ensureMeterHistory(db);
        return BoatStore::remove(db, id);
    });
    const int deleted = co_await std::move(removing);
    if (deleted > 0)
        records.requestBackup();
    co_return deleted;
}

} // namespace pelorin
