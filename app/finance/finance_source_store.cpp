/*
 * Each call runs one unfiltered query on the caller's Database and keeps nothing, so a repeated
 * call reads the table again.
 */
#include "app/finance/finance_source_store.h"

#include "app/store/database.h"

namespace pelorin {

Rows FinanceSourceStore::allCharters(Database& db)
{
    return db.query(QStringLiteral("SELECT * FROM boat_charters ORDER BY start_date DESC"));
}

Rows FinanceSourceStore::allBoatExpenses(Database& db)
{
    return db.query(QStringLiteral("SELECT * FROM boat_finance_expenses ORDER BY expense_date DESC"));
}

} // namespace pelorin
