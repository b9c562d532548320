/*
 * Turns the account's boat rows into uuid and name pairs, with read() doing the mapping and load()
 * running it through the account database as an awaitable task.
 */
#include "app/companies/company_expense_boats.h"

#include "app/boats/boat_store.h"
#include "app/store/account_database.h"

namespace pelorin {

QList<CompanyExpenseBoat> CompanyExpenseBoats::read(Database& db)
{
    QList<CompanyExpenseBoat> boats;
    for (const Row& row : BoatStore::uuidsAndNames(db)) {
        const SqlValue uuid = row.value(QStringLiteral("uuid"));
        // A boat without a uuid could not be referred to from an expense.
        if (uuid.isNull() || uuid.toText().isEmpty())
            continue;
        const SqlValue name = row.value(QStringLiteral("name"));
        // A missing name becomes an empty string, so the boat stays on offer.
        boats.append({uuid.toText(), name.isNull() ? QString() : name.toText()});
    }
    return boats;
}

QCoro::Task<QList<CompanyExpenseBoat>> CompanyExpenseBoats::load()
{
    QCoro::Task<QList<CompanyExpenseBoat>> reading = AccountDatabase::instance().read(
        [](Database& db) { return read(db); });
    co_return co_await std::move(reading);
}

} // namespace pelorin
