/*
 * Runs the store's SQL for personal entries as tasks on the account gateway given. Listing goes
 * through the gateway's read; insert, update and remove go through its write with one shared
 * change description and a backup request. The lambdas hold copies of the entry, id and time
 * stamp, so they do not depend on the caller's arguments staying alive.
 */
#include "app/personal_finances/personal_finance_records.h"

#include "app/core/clock.h"
#include "app/core/iso_timestamp.h"
#include "app/personal_finances/personal_finance_store.h"
#include "app/store/account_database.h"

namespace pelorin {

namespace {

// The table name must match the one in the store's SQL and in the screen's RecordsScope.
RecordsChanged personalFinanceChange()
{
    return {{QStringLiteral("personal_finance_entries")}, std::nullopt, nullptr};
}

} // namespace

QCoro::Task<Rows> PersonalFinanceRecords::list(AccountDatabase& records)
{
    return records.read([](Database& db) { return PersonalFinanceStore::list(db); });
}

QCoro::Task<qint64> PersonalFinanceRecords::insert(AccountDatabase& records, PersonalEntry entry)
{
    // Taken before the write is handed over, so created_at is the moment of the request and not
    // the moment the statement runs.
    const QString createdAt = IsoTimestamp(Clock::instance().now()).toIsoString();
    return records.write(personalFinanceChange(), BackupPolicy::RequestBackup, [entry, createdAt](Database& db) {
        return PersonalFinanceStore::insert(db, entry, createdAt);
    });
}

QCoro::Task<> PersonalFinanceRecords::update(AccountDatabase& records, qint64 id, PersonalEntry entry)
{
    return records.write(personalFinanceChange(), BackupPolicy::RequestBackup,
                         [id, entry](Database& db) { PersonalFinanceStore::update(db, id, entry); });
}

QCoro::Task<> PersonalFinanceRecords::remove(AccountDatabase& records, qint64 id)
{
    return records.write(personalFinanceChange(), BackupPolicy::RequestBackup,
                         [id](Database& db) { PersonalFinanceStore::remove(db, id); });
}

} // namespace pelorin
