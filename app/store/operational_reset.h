#pragma once

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// Empties every operational table of the account (local and full reset); the account's own
// database only. Schedules no backup.
struct OperationalReset {
    static QCoro::Task<> clearOperationalDataForTesting(AccountDatabase& records);
};

} // namespace pelorin
