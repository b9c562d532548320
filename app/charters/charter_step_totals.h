#pragma once

#include "app/charters/charter_step_page.h"

namespace pelorin {

// The charter editor's "Totals" step: what the charter brought in, cost and leaves the owner,
// and the customer's balance against the agreed price.
class CharterStepTotals : public CharterStepPage {
    Q_OBJECT
public:
    CharterStepTotals(CharterEditorValues& values, bool readOnly, QWidget* parent = nullptr);
};

} // namespace pelorin
