#pragma once

class QWidget;

namespace pelorin {

struct FinancePageContext;

// The Charters section: the charter figures, then the ledger of the year's charters.
QWidget* buildChartersContent(const FinancePageContext& context, QWidget* parent);
// The Boat Expenses section: the receipt filter and the ledger of the year's expenses.
QWidget* buildExpensesContent(const FinancePageContext& context, QWidget* parent);

} // namespace pelorin
