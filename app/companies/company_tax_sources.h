#pragma once

#include "app/boats/boat.h"
#include "app/core/row.h"

#include <QHash>
#include <QSet>
#include <vector>

namespace pelorin {

class Database;

// Everything the tax figures of one company are gathered from, read whole: no query narrows
// the period, so the figures follow the records however they are dated.
struct CompanyTaxSources {
    std::vector<Boat> boats; // by name
    Rows charters; // newest start_date first
    Rows boatExpenses;
    Rows companyExpenses; // newest expense_date first
    QSet<qint64> linkedBoatIds; // the company's boat links
    QHash<QString, qint64> assignments; // expense_uuid to company_id
    Rows vehicleCosts; // the derived costs of company vehicles
    int companyCount = 0;

    // On the account's own database; a missing assignment table means no assignments.
    static CompanyTaxSources read(Database& db, qint64 companyId);
};

} // namespace pelorin
