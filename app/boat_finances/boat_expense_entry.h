#pragma once

#include "app/core/row.h"

#include <QString>
#include <optional>

namespace pelorin {

// A boat expense as its card on the finance page and its delete confirmation show it. A NULL
// text reads as empty.
struct BoatExpenseEntry {
    QString uuid;
    std::optional<qint64> boatId; // only an id stored as an integer
    QString title;
    QString receiptType; // "invoice", "receipt" or anything else, shown as unspecified
    QString expenseDate;
    QString category;
    // The amount as the page counts it (NULL is 0); none for a value it cannot count, which is
    // then shown as stored.
    std::optional<qint64> amountCents;
    QString amountText;

    static BoatExpenseEntry fromRow(const Row& row);
};

} // namespace pelorin
