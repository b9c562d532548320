#pragma once

#include "app/core/row.h"

#include <QString>
#include <vector>

namespace pelorin {

// One stored personal income or expense entry as the screen, its cards and the report read it.
// A NULL text reads as empty; numbers held as text read as SQLite converts them.
struct PersonalFinanceEntry {
    qint64 id = 0;
    QString entryDate; // as stored: an ISO date or date-time, or anything a user's old file holds
    QString type; // "income" or "expense"
    QString category;
    qint64 amountCents = 0;
    QString note;

    static PersonalFinanceEntry fromRow(const Row& row);
    // Every row in its order.
    static std::vector<PersonalFinanceEntry> fromRows(const Rows& rows);
};

} // namespace pelorin
