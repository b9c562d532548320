/*
 * Connects the log's SQL with the asynchronous account database by giving it functions that call
 * the store.
 */
#include "app/charters/charter_log_records.h"

#include "app/charters/charter_log_store.h"
#include "app/core/records_from_rows.h"
#include "app/store/account_database.h"

namespace pelorin {

QCoro::Task<std::vector<CharterLogEntry>> CharterLogRecords::entries(AccountDatabase& records, QString charterUuid)
{
    QCoro::Task<Rows> reading = records.read(
        [charterUuid](Database& db) { return CharterLogStore::rows(db, charterUuid); });
    co_return recordsFromRows<CharterLogEntry>(co_await std::move(reading));
}

QCoro::Task<> CharterLogRecords::save(AccountDatabase& records, QString charterUuid, QString kind,
                                      std::optional<qint64> id, CharterLogValues values)
{
    // This is no coroutine: its parameters end with the return, while the task may still be
    // pending. The function therefore has to hold copies of them.
    return records.write({{QStringLiteral("charter_log_entries")}, std::nullopt}, BackupPolicy::RequestBackup,
                         [charterUuid, kind, id, values](Database& db) {
        // An update ignores the kind, which stays as it was first stored.
        if (id)
            CharterLogStore::update(db, *id, charterUuid, values);
        else
            CharterLogStore::insert(db, charterUuid, kind, values);
    });
}

} // namespace pelorin
