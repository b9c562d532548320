#pragma once

#include "app/charters/charter_step_page.h"

namespace pelorin {

// The charter editor's "Costs" step: the charter's direct costs and the cleaning with its payer.
class CharterStepCosts : public CharterStepPage {
    Q_OBJECT
public:
    CharterStepCosts(CharterEditorValues& values, bool readOnly, QWidget* parent = nullptr);
};

} // namespace pelorin
