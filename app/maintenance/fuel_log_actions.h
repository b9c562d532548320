#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// The engine-hour steps around a new refuelling, on the main engine of the boat's
// configuration; a boat without a configuration has none.
class FuelLogActions {
public:
    // The main engine's current hours to start the dialog with, when above 0.
    static QCoro::Task<std::optional<qint64>> prefillHours(AccountDatabase& records, qint64 boatId);
    // Records hours as the main engine's reading, dated now, only when they are above its
    // current hours; no other engine is touched. True when a reading was saved.
    static QCoro::Task<bool> raiseMainEngineHours(AccountDatabase& records, qint64 boatId, qint64 hours,
                                                  QString language);
};

} // namespace pelorin
