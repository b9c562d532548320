#pragma once

#include "app/core/row.h"
#include "app/inventory/inventory_store.h"

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// The parts inventory as its screen reaches it, over the gateway it is given (the account's,
// or a shared boat's projection unchanged). Each change is one transaction, asks for the
// automatic backup (which a shared boat ignores) and writes its debug line, on success and on
// failure alike; failures reach the caller.
class InventoryRecords {
public:
    static QCoro::Task<Rows> items(AccountDatabase& records, qint64 boatId);
    static QCoro::Task<qint64> addItem(AccountDatabase& records, qint64 boatId, InventoryItemFields fields,
                                       double initialQuantity);
    static QCoro::Task<> editItem(AccountDatabase& records, qint64 boatId, qint64 itemId, InventoryItemFields fields);
    static QCoro::Task<> moveStock(AccountDatabase& records, qint64 boatId, qint64 itemId, InventoryMovement movement);
    static QCoro::Task<Rows> history(AccountDatabase& records, qint64 boatId, qint64 itemId);
    static QCoro::Task<> deleteItem(AccountDatabase& records, qint64 boatId, qint64 itemId);
};

} // namespace pelorin
