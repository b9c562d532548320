#pragma once

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// Empties every table of the account that holds the user's records (accountTables), in one
// transaction (local and full reset); the account's own database only. Schedules no backup.
struct OperationalReset {
    static QCoro::Task<> deleteOperationalData(AccountDatabase& records);
};

} // namespace pelorin
