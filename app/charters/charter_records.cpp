/*
 * Connects the charter screens to the store: each method wraps a CharterStore call in a read or a
 * write on the account database. A write names the tables it changes, which is what watchers such
 * as the passengers panel go by, and says whether a backup is requested. Most methods return the
 * database's task directly, so their lambdas capture by value: the parameters may be gone before
 * the work runs.
 */
#include "app/charters/charter_records.h"

#include "app/charters/charter_store.h"
#include "app/store/account_database.h"

namespace pelorin {

namespace {

const QStringList kCharterPassengerTables{QStringLiteral("boat_charter_passengers")};
const QStringList kCharterApaTables{QStringLiteral("boat_charter_apa")};

} // namespace

// Deletes a charter under its boat's scope, the one write here that names a boat.
QCoro::Task<> CharterRecords::deleteBoatCharter(AccountDatabase& records, QString uuid, qint64 boatId)
{
    // One flag steers both the table list and the delete itself, so the two stay in agreement.
    // Without a shared projection eight tables are named and the side rows go too; with one, only
    // boat_charters is named. A new side table has to be added to this list and to the store's
    // delete.
    const bool withSideRows = records.sharedProjection() == nullptr;
    QStringList tables{QStringLiteral("boat_charters")};
    if (withSideRows)
        tables << QStringLiteral("boat_charter_apa") << QStringLiteral("boat_charter_passengers")
               << QStringLiteral("bareboat_charter_details") << QStringLiteral("charter_operating_modes")
               << QStringLiteral("charter_log_entries") << QStringLiteral("charter_extra_receipts")
               << QStringLiteral("charter_vat_settings");
    return records.write({tables, boatId}, BackupPolicy::RequestBackup, [uuid, boatId, withSideRows](Database& db) {
        CharterStore::deleteCharter(db, uuid, boatId, withSideRows);
    });
}

QCoro::Task<Rows> CharterRecords::getCharterPassengers(AccountDatabase& records, QString charterUuid)
{
    return records.read([charterUuid](Database& db) { return CharterStore::passengers(db, charterUuid); });
}

QCoro::Task<> CharterRecords::saveCharterPassenger(AccountDatabase& records, Row passenger)
{
    return records.write({kCharterPassengerTables, std::nullopt}, BackupPolicy::RequestBackup,
                         [passenger](Database& db) { CharterStore::savePassenger(db, passenger); });
}

// Unlike the other writes, this one decides about the backup afterwards, from the number of rows
// deleted. That is why it is a coroutine, and why the records must outlive the wait.
QCoro::Task<> CharterRecords::deleteCharterPassenger(AccountDatabase& records, QString uuid, QString charterUuid)
{
    QCoro::Task<int> deleted = records.write({kCharterPassengerTables, std::nullopt}, BackupPolicy::NoBackup,
                                             [uuid, charterUuid](Database& db) {
        return CharterStore::deletePassenger(db, uuid, charterUuid);
    });
    // A count of 0, for instance when the passenger was already deleted, changed nothing and asks
    // for no backup.
    if (co_await std::move(deleted) > 0)
        records.requestBackup();
}

QCoro::Task<Rows> CharterRecords::getCharterApaEntries(AccountDatabase& records, QString charterUuid)
{
    return records.read([charterUuid](Database& db) { return CharterStore::apaEntries(db, charterUuid); });
}

QCoro::Task<> CharterRecords::addCharterApaEntry(AccountDatabase& records, Row entry)
{
    return records.write({kCharterApaTables, std::nullopt}, BackupPolicy::RequestBackup,
                         [entry](Database& db) { CharterStore::addApaEntry(db, entry); });
}

// Requests its backup with the write itself, whatever number of rows the delete finds.
QCoro::Task<> CharterRecords::deleteCharterApaEntry(AccountDatabase& records, QString uuid, QString charterUuid)
{
    return records.write({kCharterApaTables, std::nullopt}, BackupPolicy::RequestBackup,
                         [uuid, charterUuid](Database& db) { CharterStore::deleteApaEntry(db, uuid, charterUuid); });
}

// Writes to the same table as the entries above, so a watch on the APA table sees a changed
// initial amount as well.
QCoro::Task<> CharterRecords::setCharterInitialApa(AccountDatabase& records, QString charterUuid, qint64 amountCents)
{
    return records.write({kCharterApaTables, std::nullopt}, BackupPolicy::RequestBackup,
                         [charterUuid, amountCents](Database& db) {
        CharterStore::setInitialApa(db, charterUuid, amountCents);
    });
}

} // namespace pelorin
