#pragma once

#include <QColor>
#include <QIcon>

namespace pelorin {

// The signs of the finance page's report and set-up actions, drawn on the 24-unit grid.
enum class FinanceActionSign { Mail, Send, Link };

QIcon financeActionIcon(FinanceActionSign sign, int size, const QColor& colour);

} // namespace pelorin
