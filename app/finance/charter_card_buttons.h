#pragma once

#include "app/core/row.h"

class QPushButton;
class QString;
class QWidget;

namespace pelorin {

struct FinancePageContext;

// The outlined buttons under a charter card's lines, two per row once the card is 260 pixels
// wide, else one per row; null when the charter has none. Each action adds its button here.
QWidget* charterCardButtons(const FinancePageContext& context, const Row& charter, QWidget* parent);

// One outlined button of that row.
QPushButton* charterCardButton(const QString& objectName, const QString& text, QWidget* parent);

} // namespace pelorin
