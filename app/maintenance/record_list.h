#pragma once

#include "app/core/row.h"

#include <vector>

namespace pelorin {

// The typed records of a read, in its order; Record gives fromRow(const Row&).
template <typename Record>
std::vector<Record> recordList(const Rows& rows)
{
    std::vector<Record> records;
    records.reserve(rows.size());
    for (const Row& row : rows)
        records.push_back(Record::fromRow(row));
    return records;
}

} // namespace pelorin
