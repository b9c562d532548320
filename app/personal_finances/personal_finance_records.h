#pragma once

#include "app/core/row.h"
#include "app/personal_finances/personal_finance_rules.h"

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// The personal entries as the screen reaches them, over the gateway given: always the signed-in
// account's own database, never a shared boat's. Each change is one write that asks for the
// debounced automatic backup.
class PersonalFinanceRecords {
public:
    static QCoro::Task<Rows> list(AccountDatabase& records);
    // Stamps created_at with the local time now. Gives the new row's id.
    static QCoro::Task<qint64> insert(AccountDatabase& records, PersonalEntry entry);
    static QCoro::Task<> update(AccountDatabase& records, qint64 id, PersonalEntry entry);
    static QCoro::Task<> remove(AccountDatabase& records, qint64 id);
};

} // namespace pelorin
