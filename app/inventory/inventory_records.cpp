/*
 * Runs the inventory's reads and changes as coroutine tasks over the AccountDatabase the caller
 * passes in, and leaves the work on the tables to InventoryStore. Reads return the gateway's task
 * as it is. Changes name the touched tables and the boat, then pass the write's task through
 * inventoryChange, which waits for it and logs the outcome. No state is kept here, and the gateway
 * is held by reference, so it must outlive the tasks.
 */
#include "app/inventory/inventory_records.h"

#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/iso_timestamp.h"
#include "app/store/account_database.h"

#include <type_traits>

namespace pelorin {

namespace {

// Handed to write with each change. InventoryScreen's RecordsWatch spells out the same two names,
// so a renamed table has to be changed there too.
const QStringList kInventoryTables{QStringLiteral("inventory_items"), QStringLiteral("inventory_movements")};

QString inventoryNow()
{
    return IsoTimestamp(Clock::instance().nowUtc()).toIsoString();
}

// Runs one inventory change and writes its debug line: "<what>: saved; backup requested", or
// "<failure> error: " and the error, which then reaches the caller.
template <typename T> QCoro::Task<T> inventoryChange(QString what, QString failure, QCoro::Task<T> change)
{
    try {
        // A void task has no result to hold, so it can't share the branch below, which keeps the
        // result until the debug line is written.
        if constexpr (std::is_void_v<T>) {
            co_await std::move(change);
            debugLine(what + QStringLiteral(": saved; backup requested"));
        } else {
            T result = co_await std::move(change);
            debugLine(what + QStringLiteral(": saved; backup requested"));
            co_return result;
        }
    } catch (const std::exception& error) {
        debugLine(failure + QStringLiteral(" error: ") + errorText(error));
        throw;
    }
}

} // namespace

QCoro::Task<Rows> InventoryRecords::items(AccountDatabase& records, qint64 boatId)
{
    return records.read([boatId](Database& db) { return InventoryStore::items(db, boatId); });
}

QCoro::Task<qint64> InventoryRecords::addItem(AccountDatabase& records, qint64 boatId, InventoryItemFields fields,
                                              double initialQuantity)
{
    // The time is taken before the write is handed over. The lambda copies it with the other
    // arguments, because this function may have returned before the lambda runs.
    const QString now = inventoryNow();
    return inventoryChange(QStringLiteral("Inventory add"), QStringLiteral("Inventory add"),
                           records.write({kInventoryTables, boatId}, BackupPolicy::RequestBackup,
                                         [boatId, fields, initialQuantity, now](Database& db) {
        return InventoryStore::add(db, boatId, fields, initialQuantity, now);
                           }));
}

QCoro::Task<> InventoryRecords::editItem(AccountDatabase& records, qint64 boatId, qint64 itemId,
                                         InventoryItemFields fields)
{
    const QString now = inventoryNow();
    return inventoryChange(QStringLiteral("Inventory edit"), QStringLiteral("Inventory edit"),
                           records.write({kInventoryTables, boatId}, BackupPolicy::RequestBackup,
                                         [boatId, itemId, fields, now](Database& db) {
        InventoryStore::update(db, boatId, itemId, fields, now);
                           }));
}

QCoro::Task<> InventoryRecords::moveStock(AccountDatabase& records, qint64 boatId, qint64 itemId,
                                          InventoryMovement movement)
{
    const QString now = inventoryNow();
    // The two labels differ here: success reads "Inventory movement: saved; backup requested",
    // while a failure starts with "Inventory stock error: ".
    return inventoryChange(QStringLiteral("Inventory movement"), QStringLiteral("Inventory stock"),
                           records.write({kInventoryTables, boatId}, BackupPolicy::RequestBackup,
                                         [boatId, itemId, movement, now](Database& db) {
        InventoryStore::move(db, boatId, itemId, movement, now);
                           }));
}

QCoro::Task<Rows> InventoryRecords::history(AccountDatabase& records, qint64 boatId, qint64 itemId)
{
    return records.read([boatId, itemId](Database& db) { return InventoryStore::history(db, boatId, itemId); });
}

QCoro::Task<> InventoryRecords::deleteItem(AccountDatabase& records, qint64 boatId, qint64 itemId)
{
    // The store's error passes through inventoryChange unchanged, and the screen searches its text
    // for "has_stock" to choose its message.
    return inventoryChange(
        QStringLiteral("Inventory delete"), QStringLiteral("Inventory delete"),
        records.write({kInventoryTables, boatId}, BackupPolicy::RequestBackup,
                      [boatId, itemId](Database& db) { InventoryStore::remove(db, boatId, itemId); }));
}

} // namespace pelorin
