#pragma once

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// The 51 ports of Greece and Cyprus, the first eight those of the Greek ports catalogue; a present official row of the same uuid with an empty description gets the catalogue's back.
// A present row (by uuid, or by name and category) is never inserted again, reactivated or
// rewritten. One write that asks for no backup.
QCoro::Task<> ensureGreeceCyprusPorts(AccountDatabase& records);

} // namespace pelorin
