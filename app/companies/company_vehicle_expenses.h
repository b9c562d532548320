#pragma once

#include "app/core/row.h"

namespace pelorin {

class Database;

// The costs of company-owned vehicles as read-only rows shaped like company expenses, derived
// afresh on every call: company_id, vehicle_id, title, expense_date, amount_cents, paid_cents.
// Reads only; a database without the vehicle tables or the ownership column gives no rows.
class CompanyVehicleExpenses {
public:
    // Vehicle after vehicle, each one's costly entries first, then its paid obligations. A
    // stored amount beyond the supported range fails with a FormatError naming the column.
    static Rows load(Database& db);
};

} // namespace pelorin
