#pragma once

class QWidget;

namespace pelorin {

struct FinancePageContext;

// The content of the Financial Overview section: the boat picker, the nine figures, the charter
// expense breakdown and its note.
QWidget* buildOverviewContent(const FinancePageContext& context, QWidget* parent);
// The charters mode's three blocks: charter totals, the annual target and three-year compliance.
QWidget* buildCharterFigures(const FinancePageContext& context, QWidget* parent);

} // namespace pelorin
