#pragma once

#include "app/charters/bareboat_details_form.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// What a stored check-in or check-out leaves for the steps after it.
struct BareboatDetailsSaved {
    std::optional<qint64> boatId;
    bool charterUpdated = false;
    std::optional<BareboatCleaning> cleaning;
};

// The bareboat check-in and check-out over the gateway given (the account database).
class BareboatDetailsRecords {
public:
    // The form of the charter's check-in or check-out, made from what is stored.
    static QCoro::Task<BareboatDetailsForm> open(AccountDatabase& records, QString charterUuid, bool checkout,
                                                 QString language);
    // The details row and, at check-out, the charter's cleaning values in one transaction,
    // which asks for the automatic backup. The form has passed BareboatDetailsChecks.
    static QCoro::Task<BareboatDetailsSaved> save(AccountDatabase& records, BareboatDetailsForm form);
};

} // namespace pelorin
