#pragma once

#include "app/core/row.h"

namespace pelorin {

class Database;

// The vehicle rows the expiry reminders plan from, over the executor given. The reminders sit
// below the vehicles area, so they read its two tables here rather than through its records.
class ExpiryVehicleStore {
public:
    ExpiryVehicleStore() = delete;

    struct Tables {
        Rows vehicles;
        Rows obligations;
    };
    // Every vehicle and every obligation.
    static Tables read(Database& db);
};

} // namespace pelorin
