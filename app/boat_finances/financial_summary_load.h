#pragma once

#include "app/boat_finances/financial_summary_figures.h"

#include <qcoro/qcorotask.h>

namespace pelorin {

class Database;

// What the financial summary reads: always the signed-in account's own database, also inside
// a shared boat, whose projection holds none of the company tables.
class FinancialSummaryLoad {
public:
    FinancialSummaryLoad() = delete;

    static QCoro::Task<FinancialSummaryData> load();
    // Every table the summary needs, in one go on the executor given; creates the company
    // tables it reads when they are missing.
    static FinancialSummaryData read(Database& db);
};

} // namespace pelorin
