/*
 * Passes the refuelling queries of FuelLogStore to the account database as read and write jobs. No
 * method here is a coroutine: each returns the gateway's task directly, so its own parameters and
 * locals may be gone when the job runs. The lambdas therefore capture by value, and a reference
 * capture would dangle.
 */
#include "app/maintenance/fuel_log_records.h"

#include "app/core/iso_timestamp.h"
#include "app/core/clock.h"
#include "app/store/account_database.h"

namespace pelorin {

namespace {

// Tables named as changed by both writes below.
const QStringList kFuelLogTables{QStringLiteral("fuel_records")};

} // namespace

QCoro::Task<qint64> FuelLogRecords::addFuelRecord(AccountDatabase& records, Refuelling refuelling)
{
    const QString now = IsoTimestamp(Clock::instance().now()).toIsoString();
    return records.write({kFuelLogTables, refuelling.boatId}, BackupPolicy::RequestBackup,
                         [refuelling, now](Database& db) { return FuelLogStore::add(db, refuelling, now); });
}

QCoro::Task<> FuelLogRecords::deleteFuelRecord(AccountDatabase& records, qint64 recordId)
{
    // Only the record id is known at this point, so the boat is left as nullopt, while adding
    // names it.
    return records.write({kFuelLogTables, std::nullopt}, BackupPolicy::RequestBackup,
                         [recordId](Database& db) { FuelLogStore::remove(db, recordId); });
}

QCoro::Task<Rows> FuelLogRecords::getFuelRecords(AccountDatabase& records, qint64 boatId)
{
    return records.read([boatId](Database& db) { return FuelLogStore::list(db, boatId); });
}

QCoro::Task<Rows> FuelLogRecords::getFuelRecordsOfYear(AccountDatabase& records, qint64 boatId, int year)
{
    return records.read([boatId, year](Database& db) { return FuelLogStore::listOfYear(db, boatId, year); });
}

QCoro::Task<FuelStats> FuelLogRecords::getFuelStats(AccountDatabase& records, qint64 boatId)
{
    return records.read([boatId](Database& db) { return FuelLogStore::stats(db, boatId); });
}

} // namespace pelorin
