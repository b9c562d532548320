/*
 * Turns one stored expense row into the values its card and delete confirmation show, falling back
 * to none where the boat id or the amount is not usable.
 */
#include "app/boat_finances/boat_expense_entry.h"

#include "app/core/errors.h"
#include "app/finance/boat_finances_money.h"

namespace pelorin {

BoatExpenseEntry BoatExpenseEntry::fromRow(const Row& row)
{
    BoatExpenseEntry expense;
    expense.uuid = row.value(QStringLiteral("uuid")).toText();
    const SqlValue boatId = row.value(QStringLiteral("boat_id"));
    if (boatId.isInteger())
        expense.boatId = boatId.toInt();
    expense.title = row.value(QStringLiteral("title")).toText();
    expense.receiptType = row.value(QStringLiteral("receipt_type")).toText();
    expense.expenseDate = row.value(QStringLiteral("expense_date")).toText();
    expense.category = row.value(QStringLiteral("category")).toText();
    const QString amountKey = QStringLiteral("amount_cents");
    // FormatError is the one failure turned into none; other exceptions leave fromRow. The stored
    // text is taken either way, so the page can still show it.
    try {
        expense.amountCents = BoatFinancesMoney::cents(row, amountKey);
    } catch (const FormatError&) {
        expense.amountCents = std::nullopt;
    }
    expense.amountText = row.value(amountKey).toText();
    return expense;
}

} // namespace pelorin
