#pragma once

#include "app/core/row.h"

#include <vector>

namespace pelorin {

// Every row read as its record (Record::fromRow), in order, in one allocation.
template <typename Record> std::vector<Record> recordsFromRows(const Rows& rows)
{
    std::vector<Record> records;
    records.reserve(rows.size());
    for (const Row& row : rows)
        records.push_back(Record::fromRow(row));
    return records;
}

} // namespace pelorin
