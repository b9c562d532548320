#pragma once

#include "app/core/row.h"

namespace pelorin {

class Database;

// The whole charter and boat expense tables the finance figures of several areas start from,
// newest first, over the executor given.
class FinanceSourceStore {
public:
    FinanceSourceStore() = delete;

    static Rows allCharters(Database& db);
    static Rows allBoatExpenses(Database& db);
};

} // namespace pelorin
