#pragma once

#include "app/core/row.h"

#include <QString>
#include <vector>

namespace pelorin {

// One stored entry of a charter's APA ledger. A NULL text reads as empty and a NULL amount as
// 0, as the ledger has always shown them; an amount held as text counts by its number.
struct CharterApaEntry {
    QString uuid;
    QString kind; // "initial", "topup", "expense" or "refund"
    QString category;
    QString entryDate; // as stored, normally "YYYY-MM-DD"
    qint64 amountCents = 0;
    QString location;
    QString description;
    QString receiptReference;

    static CharterApaEntry fromRow(const Row& row);
    static std::vector<CharterApaEntry> fromRows(const Rows& rows);
};

} // namespace pelorin
