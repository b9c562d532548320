#pragma once

#include "app/charters/charter_step_page.h"

namespace pelorin {

// The charter editor's "Platform" step: what the customer paid the platform, what the platform
// paid out, and the deductions that follow from the two.
class CharterStepPlatform : public CharterStepPage {
    Q_OBJECT
public:
    CharterStepPlatform(CharterEditorValues& values, bool readOnly, QWidget* parent = nullptr);
};

} // namespace pelorin
