/*
 * Turns database rows into the records the yearly overview adds up. Rows given to a fromRows go to
 * recordsFromRows for that record type, and fromRow reads a single row. Cent amounts pass through
 * overviewCents and end as whole numbers, while euro costs, litres and boat ids stay optional, so
 * a missing one can be told from zero. A charter's payment totals are built along with it, but a
 * failure to build them is stored and comes out when payments is called.
 */
#include "app/dashboard/yearly_money_records.h"

#include "app/core/records_from_rows.h"

#include "app/dashboard/dashboard_values.h"

namespace pelorin {

namespace {

// Each column is rounded on its own before any summing: 12.5 becomes 13 and -12.5 becomes -13, so
// totals are sums of whole cents.
qint64 overviewCents(const Row& row, const QString& column)
{
    return dashboard_values::roundAway(dashboard_values::number(row.value(column)).value_or(0.0));
}

} // namespace

// Relies on fromRow having filled one of the two members, the totals or the error. The error stays
// stored, so a further call throws it again.
const CharterPaymentTotals& OverviewCharter::payments() const
{
    if (m_paymentsError)
        std::rethrow_exception(m_paymentsError);
    return *m_payments;
}

OverviewCharter OverviewCharter::fromRow(const Row& row)
{
    OverviewCharter charter;
    charter.boatId = dashboard_values::number(row.value(QStringLiteral("boat_id")));
    charter.startDate = row.value(QStringLiteral("start_date")).toText();
    charter.uuid = row.value(QStringLiteral("uuid")).textOrNull();
    charter.grossCents = overviewCents(row, QStringLiteral("gross_cents"));
    charter.dieselCents = overviewCents(row, QStringLiteral("diesel_cents"));
    // Diesel is counted here as well as in dieselCents, so adding the two fields would count it
    // twice: 5000 diesel and 2000 laundry give 7000 running, not 12000. Cleaning is kept out, in
    // its own field.
    for (const char* column :
         {"supermarket_cents", "diesel_cents", "laundry_cents", "sailor_cents", "skipper_cents", "other_cents"})
        charter.runningCents += overviewCents(row, QString::fromLatin1(column));
    charter.cleaningCents = overviewCents(row, QStringLiteral("cleaning_cents"));
    charter.cleaningPaidBy = row.value(QStringLiteral("cleaning_paid_by")).toText();
    // Caught whatever its type, so one charter with unreadable payments does not stop the other
    // rows from being read. When the constructor throws, m_payments stays empty.
    try {
        charter.m_payments.emplace(row);
    } catch (...) {
        charter.m_paymentsError = std::current_exception();
    }
    return charter;
}

std::vector<OverviewCharter> OverviewCharter::fromRows(const Rows& rows)
{
    return recordsFromRows<OverviewCharter>(rows);
}

OverviewExpense OverviewExpense::fromRow(const Row& row)
{
    OverviewExpense expense;
    expense.boatId = dashboard_values::number(row.value(QStringLiteral("boat_id")));
    expense.boatUuid = row.value(QStringLiteral("boat_uuid")).toText();
    expense.expenseDate = row.value(QStringLiteral("expense_date")).toText();
    expense.amountCents = overviewCents(row, QStringLiteral("amount_cents"));
    expense.category = row.value(QStringLiteral("category")).toText();
    expense.title = row.value(QStringLiteral("title")).toText();
    expense.description = row.value(QStringLiteral("description")).toText();
    expense.notes = row.value(QStringLiteral("notes")).toText();
    expense.vendor = row.value(QStringLiteral("vendor")).toText();
    return expense;
}

std::vector<OverviewExpense> OverviewExpense::fromRows(const Rows& rows)
{
    return recordsFromRows<OverviewExpense>(rows);
}

OverviewFuel OverviewFuel::fromRow(const Row& row)
{
    // Values are matched to fields by position, so their order must follow the struct. The three
    // numbers share one type, and swapping two would still compile.
    return OverviewFuel{row.value(QStringLiteral("fuel_date")).toText(),
                        dashboard_values::number(row.value(QStringLiteral("total_cost"))),
                        dashboard_values::number(row.value(QStringLiteral("liters"))),
                        dashboard_values::number(row.value(QStringLiteral("price_per_liter")))};
}

std::vector<OverviewFuel> OverviewFuel::fromRows(const Rows& rows)
{
    return recordsFromRows<OverviewFuel>(rows);
}

OverviewService OverviewService::fromRow(const Row& row)
{
    return OverviewService{row.value(QStringLiteral("service_date")).toText(),
                           dashboard_values::number(row.value(QStringLiteral("cost")))};
}

std::vector<OverviewService> OverviewService::fromRows(const Rows& rows)
{
    return recordsFromRows<OverviewService>(rows);
}

OverviewReceipt OverviewReceipt::fromRow(const Row& row)
{
    return OverviewReceipt{row.value(QStringLiteral("charter_uuid")).toText(),
                           overviewCents(row, QStringLiteral("amount_cents"))};
}

std::vector<OverviewReceipt> OverviewReceipt::fromRows(const Rows& rows)
{
    return recordsFromRows<OverviewReceipt>(rows);
}

} // namespace pelorin
