#pragma once

#include "app/core/row.h"

#include <QString>
#include <optional>

namespace pelorin {

// A stored company expense as the screens show and edit it. A NULL text reads as empty; the
// optional codes are unset when NULL or empty, as the form offers no choice for them.
struct CompanyExpenseRecord {
    QString uuid;
    std::optional<QString> categoryCode;
    std::optional<QString> subcategoryCode;
    std::optional<QString> boatUuid;
    QString title;
    QString description;
    qint64 amountCents = 0; // a text-held number counts by its value
    QString expenseDate; // as stored, normally "YYYY-MM-DD"
    QString recurrence;
    QString notes;

    static CompanyExpenseRecord fromRow(const Row& row);
};

} // namespace pelorin
