#pragma once

#include "app/charters/charter_step_page.h"

class QToolButton;

namespace pelorin {

// The charter editor's "Payments" step: the customer's payments by card, cash and bank, the
// cash taken in hand beside them, and a folding deposit section with its payment method.
class CharterStepPayments : public CharterStepPage {
    Q_OBJECT
public:
    CharterStepPayments(CharterEditorValues& values, bool readOnly, QWidget* parent = nullptr);

private:
    void showDeposit(bool open);

    QToolButton* m_depositToggle = nullptr;
    QWidget* m_depositSection = nullptr;
};

} // namespace pelorin
