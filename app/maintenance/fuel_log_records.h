#pragma once

#include "app/maintenance/fuel_log_store.h"
#include "app/core/row.h"

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// The refuelling log as the screens reach it, over the gateway they are given (the account's,
// or a shared boat's from AccountDatabaseContext::of). Writes ask for the automatic backup.
class FuelLogRecords {
public:
    // Returns the new row id.
    static QCoro::Task<qint64> addFuelRecord(AccountDatabase& records, Refuelling refuelling);
    static QCoro::Task<> deleteFuelRecord(AccountDatabase& records, qint64 recordId);
    // Newest fuel date first.
    static QCoro::Task<Rows> getFuelRecords(AccountDatabase& records, qint64 boatId);
    // Those whose fuel date may lie in year; the caller judges each.
    static QCoro::Task<Rows> getFuelRecordsOfYear(AccountDatabase& records, qint64 boatId, int year);
    static QCoro::Task<FuelStats> getFuelStats(AccountDatabase& records, qint64 boatId);
};

} // namespace pelorin
