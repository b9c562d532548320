#pragma once

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// The 24 search-and-rescue, towage and port-authority contacts; their rows carry all their flags.
// A present row (by uuid, or by name and category) is never inserted again, reactivated or
// rewritten. One write that asks for no backup.
QCoro::Task<> ensureMarineAssistanceContacts(AccountDatabase& records);

} // namespace pelorin
