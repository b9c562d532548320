/*
 * Builds the form for one vehicle obligation and turns its fields into a checked
 * VehicleObligation. ask() creates the dialog and waits for its result; the constructor fills the
 * widgets from the record, or from defaults when there is none. The due date lives in m_due, not
 * in a widget: pickDue() changes it, showDue() puts it on the button and save() reads it. save()
 * closes the overlay with the result once the fields are accepted; otherwise the form stays open
 * with a message. Nothing is written to the database here.
 */
#include "app/vehicles/vehicle_obligation_dialog.h"

#include "app/core/clock.h"
#include "app/core/date_text.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/dialogs.h"
#include "app/ui/field_message.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"
#include "app/vehicles/vehicle_choices.h"
#include "app/vehicles/vehicle_dialog_parts.h"
#include "app/vehicles/vehicle_icons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

QCoro::Task<std::optional<VehicleObligation>>
VehicleObligationDialog::ask(QWidget* over, std::optional<VehicleObligationRecord> obligation, QString language)
{
    auto* dialog = new VehicleObligationDialog(obligation, language);
    QCoro::Task<std::optional<VehicleObligation>> shown = presentForm<VehicleObligation>(over, dialog, 400);
    co_return co_await std::move(shown);
}

VehicleObligationDialog::VehicleObligationDialog(const std::optional<VehicleObligationRecord>& obligation,
                                                 const QString& language)
    : m_language(language)
{
    setObjectName(QStringLiteral("vehicleObligationDialog"));
    const AppTheme theme = AppTheme::current();
    const VehicleDialogFrame frame = buildVehicleDialogFrame(
        this, pickText(language, "Υποχρέωση οχήματος", "Vehicle obligation"), language, QStringLiteral("obligation"));
    QVBoxLayout* column = frame.column;
    QWidget* form = column->parentWidget();
    connect(frame.save, &QPushButton::clicked, this, &VehicleObligationDialog::save);
    // A new obligation starts from a default record: no kind, an empty due date and unpaid. The
    // fallbacks below then decide what the user sees first.
    const VehicleObligationRecord start = obligation.value_or(VehicleObligationRecord());

    m_kind = new QComboBox(form);
    m_kind->setObjectName(QStringLiteral("obligationKindField"));
    // A stored obligation without a kind opens as insurance, just as a new one does.
    const QString kind = start.kind.value_or(QStringLiteral("insurance"));
    fillVehicleChoice(m_kind, obligationKinds(), language, kind, kind);
    addVehicleField(column, pickText(language, "Είδος", "Type"), m_kind);

    // Today also stands in for a stored date that cannot be read, and it is what gets saved unless
    // the user picks another. m_due must be set before showDue() runs below.
    m_due = vehicleDate(start.dueDate).value_or(Clock::instance().now().date());
    m_dueButton = new QPushButton(form);
    m_dueButton->setObjectName(QStringLiteral("obligationDueButton"));
    m_dueButton->setProperty("outlined", true);
    m_dueButton->setIcon(vehicleSignIcon(VehicleSign::Calendar, 18, theme.scheme.primary));
    // The lambda drops the task, so nobody waits for the picker and pickDue() itself has to notice
    // when the dialog is gone.
    connect(m_dueButton, &QPushButton::clicked, this, [this] { pickDue(); });
    addVehicleField(column, pickText(language, "Λήξη / προθεσμία", "Due date"), m_dueButton);
    showDue();

    // A NULL amount leaves the field empty instead of showing a zero.
    m_amount = new QLineEdit(start.amount.isNull() ? QString() : vehicleStoredNumber(start.amount, QString()), form);
    m_amount->setObjectName(QStringLiteral("obligationAmountField"));
    // The hint only suggests a keyboard; what counts as an amount is decided in save().
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    addVehicleField(column, pickText(language, "Ποσό €", "Amount €"), m_amount);

    m_paid = new QCheckBox(buttonText(pickText(language, "Εξοφλήθηκε", "Paid")), form);
    m_paid->setObjectName(QStringLiteral("obligationPaidSwitch"));
    m_paid->setChecked(start.paid);
    column->addSpacing(4);
    column->addWidget(m_paid);
    column->addStretch(1);
}

QSize VehicleObligationDialog::sizeHint() const
{
    // The larger value wins in each direction: a layout asking for 360 by 420 gives 400 by 420.
    return QWidget::sizeHint().expandedTo(QSize(400, 380));
}

void VehicleObligationDialog::showDue()
{
    m_dueButton->setText(buttonText(QStringLiteral("  ") + dateText(m_due)));
}

QCoro::Task<> VehicleObligationDialog::pickDue()
{
    ScreenGuard guard(this);
    QCoro::Task<std::optional<QDate>> picking = Dialogs::pickDate(
        this, pickText(m_language, "Λήξη / προθεσμία", "Due date"), m_due, QDate(2000, 1, 1), QDate(2100, 1, 1),
        pickText(m_language, "OK", "OK"), pickText(m_language, "Ακύρωση", "Cancel"));
    const std::optional<QDate> picked = co_await std::move(picking);
    // The dialog can be destroyed while the picker is open, so the guard is asked before any
    // member is touched. A cancelled pick leaves the old date in place.
    if (!picked || !guard.ok())
        co_return;
    m_due = *picked;
    showDue();
}

void VehicleObligationDialog::save()
{
    const std::optional<VehicleObligation> obligation = vehicleObligation(m_kind->currentData().toString(), m_due,
                                                                          m_amount->text(), m_paid->isChecked());
    // Every refusal is shown as an amount problem: the kind comes from the list and the date from
    // the picker or its fallback, which leaves the amount as the free text.
    const QString problem = obligation ? QString()
                                       : pickText(m_language, "Συμπλήρωσε έγκυρο ποσό.", "Enter a valid amount.");
    if (!showFieldProblems(problem.isEmpty() ? FieldProblems() : FieldProblems{{QStringLiteral("amount"), problem}},
                           {{QStringLiteral("amount"), m_amount}})) {
        TransientBar::show(this, problem);
        return;
    }
    ModalOverlay::close(this, QVariant::fromValue(*obligation));
}

} // namespace pelorin
