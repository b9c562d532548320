/*
 * Asks for three checks before an outing and reports whether it is to start. ask awaits the form
 * and looks only at whether it closed with a value: the start button closes with a
 * PreDepartureChecks, Cancel with none. The constructor wires the checkboxes so that a toggle
 * looks at all three again and switches the start button.
 */
#include "app/maintenance/pre_departure_dialog.h"

#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <vector>

namespace pelorin {

QCoro::Task<bool> PreDepartureDialog::ask(QWidget* over, QString language)
{
    QCoro::Task<std::optional<PreDepartureChecks>> shown = presentForm<PreDepartureChecks>(
        over, new PreDepartureDialog(language), ModalOptions{});
    const std::optional<PreDepartureChecks> checks = co_await std::move(shown);
    // The flags inside are not read: the button that sends them is enabled only with all three
    // ticked.
    co_return checks.has_value();
}

PreDepartureDialog::PreDepartureDialog(const QString& language)
{
    setObjectName(QStringLiteral("preDepartureDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(8);
    column->addWidget(plainLabel(pickText(language, "Έλεγχοι πριν τον απόπλου", "Pre-departure checks"), 20, 700,
                                 &ColorScheme::onSurface, this));
    // The order is tied to the result: boxes 0, 1 and 2 become fuel, battery and bilge in the
    // start handler, and the loop below counts to the same three.
    const QString checks[] = {pickText(language, "Στάθμη καυσίμων", "Fuel level"),
                              pickText(language, "Κατάσταση μπαταρίας", "Battery condition"),
                              pickText(language, "Σεντίνα και αντλία", "Bilge and pump")};
    // Shared because the click and toggle handlers outlive this constructor; each holds its own
    // reference to the list. The checkboxes themselves are children of the dialog.
    auto boxes = std::make_shared<std::vector<QCheckBox*>>();
    for (int i = 0; i < 3; ++i) {
        auto* box = new QCheckBox(buttonText(checks[i]), this);
        box->setObjectName(QStringLiteral("preDepartureCheck%1").arg(i));
        column->addWidget(box);
        boxes->push_back(box);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Άκυρο", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("preDepartureCancel"));
    cancel->setFlat(true);
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    m_start = new QPushButton(buttonText(pickText(language, "Έναρξη εξόδου", "Start outing")), this);
    m_start->setObjectName(QStringLiteral("preDepartureStart"));
    // The boxes begin unticked and emit no signal for that, so the button has to start disabled.
    m_start->setEnabled(false);
    connect(m_start, &QPushButton::clicked, this, [this, boxes] {
        const std::vector<QCheckBox*>& ticked = *boxes;
        ModalOverlay::close(this,
                            QVariant::fromValue(PreDepartureChecks{ticked[0]->isChecked(), ticked[1]->isChecked(),
                                                                   ticked[2]->isChecked()}));
    });
    buttons->addWidget(m_start);
    column->addLayout(buttons);
    for (QCheckBox* box : *boxes) {
        // toggled fires on ticking and unticking alike: two ticks leave the button off, the third
        // turns it on, and clearing one turns it off again.
        connect(box, &QCheckBox::toggled, this, [this, boxes] {
            m_start->setEnabled(
                std::all_of(boxes->begin(), boxes->end(), [](const QCheckBox* each) { return each->isChecked(); }));
        });
    }
}

} // namespace pelorin
