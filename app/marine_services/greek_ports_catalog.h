#pragma once

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// The eight Greek ports and marinas with full contact details; an inserted row is official, verified and active, its description left empty.
// A present row (by uuid, or by name and category) is never inserted again, reactivated or
// rewritten. One write that asks for no backup.
QCoro::Task<> ensureGreekPortsCatalog(AccountDatabase& records);

} // namespace pelorin
