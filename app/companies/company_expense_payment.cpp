/*
 * Turns stored payment rows into CompanyExpensePayment values, reading each column by its name.
 */
#include "app/companies/company_expense_payment.h"

#include "app/core/records_from_rows.h"

namespace pelorin {

CompanyExpensePayment CompanyExpensePayment::fromRow(const Row& row)
{
    // The values are matched to the fields by position, so they must keep the order the struct
    // declares; two swapped texts would still compile.
    return {row.value(QStringLiteral("uuid")).toText(),
            row.value(QStringLiteral("amount_cents")).toInt(),
            row.value(QStringLiteral("payment_date")).toText(),
            row.value(QStringLiteral("payment_method")).toText(),
            row.value(QStringLiteral("notes")).toText(),
            row.value(QStringLiteral("cancelled_at")).toText(),
            row.value(QStringLiteral("cancellation_reason")).toText()};
}

std::vector<CompanyExpensePayment> CompanyExpensePayment::fromRows(const Rows& rows)
{
    return recordsFromRows<CompanyExpensePayment>(rows);
}

} // namespace pelorin
