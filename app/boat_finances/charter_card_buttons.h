#pragma once

#include "app/core/row.h"

class QWidget;

namespace pelorin {

struct FinancePageContext;

// The outlined buttons below a charter card's lines, two to a row on a card at least 260 wide,
// else one.
QWidget* charterCardButtons(const FinancePageContext& context, const Row& charter, QWidget* parent);

} // namespace pelorin
