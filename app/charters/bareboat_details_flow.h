#pragma once

#include "app/charters/bareboat_details_form.h"

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

class AccountDatabase;
class CharterPage;

// The check-in or check-out of a stored charter, asked over `over` (the charter editor): the
// dialog, then the save, the meter readings republished from the account database, the
// cleaning values handed to onCleaningSaved (check-out) and the page reloaded for its damage
// marks. A failure to read or to store is shown on the bar; it never throws.
QCoro::Task<> editBareboatDetails(QWidget* over, CharterPage* page, AccountDatabase& records, QString charterUuid,
                                  bool checkout, QString language,
                                  std::function<void(const BareboatCleaning&)> onCleaningSaved);

} // namespace pelorin
