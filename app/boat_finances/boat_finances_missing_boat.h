#pragma once

class QWidget;

namespace pelorin {

struct FinancePageContext;

// What the page shows when its boat is not among the boats any more: that it is missing, and a
// choice of the boats there are, none picked, so another boat is shown only when the user says.
QWidget* buildMissingBoatPage(const FinancePageContext& context, QWidget* parent);

} // namespace pelorin
