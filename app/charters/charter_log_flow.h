#pragma once

#include "app/core/row.h"

#include <qcoro/qcorotask.h>

namespace pelorin {

class CharterPage;

// The charter log of a ledger row, on the account's own database only: the log page, then the
// entry asked for, checked against the charter's dates and saved, until the page is closed.
// Each saved entry refreshes the charter's booking event. Errors end the log with a message.
QCoro::Task<> openCharterLog(CharterPage* screen, Row charter);

} // namespace pelorin
