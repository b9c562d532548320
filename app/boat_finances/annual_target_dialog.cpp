/*
 * Shows a small modal form for a number of days and returns the answer to the awaiting caller.
 * ask() presents the dialog through ModalOverlay and waits; save() closes it with a number, while
 * Cancel closes it without a value, which ask() turns into an empty optional. The typed text is
 * judged by annualTargetDays() only when the user saves.
 */
#include "app/boat_finances/annual_target_dialog.h"

#include "app/boat_finances/annual_target_rule.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/transient_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace pelorin {

QCoro::Task<std::optional<int>> AnnualTargetDialog::ask(QWidget* over, int daysInForce, int year, QString language)
{
    auto* dialog = new AnnualTargetDialog(daysInForce, year, language);
    ModalOptions options;
    options.maxWidth = 420;
    QCoro::Task<QVariant> shown = ModalOverlay::present(over, dialog, options);
    const QVariant result = co_await std::move(shown);
    // Validity tells an answer from a dismissal; toInt() alone would turn a missing answer into 0.
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toInt();
}

AnnualTargetDialog::AnnualTargetDialog(int daysInForce, int year, const QString& language) : m_language(language)
{
    setObjectName(QStringLiteral("annualTargetDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(8);
    QLabel* title = plainLabel(pickText(language, "Ετήσιος στόχος · ", "Annual target · ") + QString::number(year), 20,
                               600, &ColorScheme::onSurface, this);
    title->setObjectName(QStringLiteral("annualTargetTitle"));
    layout->addWidget(title);
    QLabel* label = plainLabel(pickText(language, "Ημέρες ανά έτος", "Days per year"), 12, 400,
                               &ColorScheme::onSurfaceVariant, this);
    layout->addWidget(label);
    m_days = new QLineEdit(QString::number(daysInForce), this);
    m_days->setObjectName(QStringLiteral("annualTargetField"));
    // This only suggests a keypad to on-screen keyboards. Other characters can still be typed, so
    // save() has to check the text.
    m_days->setInputMethodHints(Qt::ImhDigitsOnly);
    m_days->setAccessibleName(label->text());
    label->setBuddy(m_days);
    // Enter in the field takes the same path as the Save button, including the check.
    connect(m_days, &QLineEdit::returnPressed, this, &AnnualTargetDialog::save);
    layout->addWidget(m_days);
    layout->addWidget(
        plainLabel(pickText(language, "Ημέρες βάσει συνολικών ωρών / 24", "Days calculated from total hours / 24"), 12,
                   400, &ColorScheme::onSurfaceVariant, this));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Ακύρωση", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("annualTargetCancelButton"));
    cancel->setProperty("outlined", true);
    // Closing without a value is what makes ask() return nothing.
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    auto* saveButton = new QPushButton(buttonText(pickText(language, "Αποθήκευση", "Save")), this);
    saveButton->setObjectName(QStringLiteral("annualTargetSaveButton"));
    connect(saveButton, &QPushButton::clicked, this, &AnnualTargetDialog::save);
    buttons->addWidget(saveButton);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The field takes the keys as soon as the dialog is up.
    QTimer::singleShot(0, m_days, [field = m_days] {
        // This runs from the event loop, once the constructor has returned. The field is also the
        // timer's context object, so the call is dropped if the field is destroyed first. With the
        // text selected, the first digit typed replaces the current target.
        field->setFocus();
        field->selectAll();
    });
}

// expandedTo() takes the larger value in each direction: a natural size of 320 by 200 becomes 400
// by 200, and the 0 leaves the height alone.
QSize AnnualTargetDialog::sizeHint() const
{
    // Wide enough for the title and an address on one line; a narrower window narrows it.
    return QWidget::sizeHint().expandedTo(QSize(400, 0));
}

void AnnualTargetDialog::save()
{
    const std::optional<int> days = annualTargetDays(m_days->text());
    if (!days) {
        // The dialog and the typed text stay as they are, so the user can correct the entry and
        // save again.
        TransientBar::show(this, pickText(m_language, "Επίλεξε από 1 έως 366 ημέρες.", "Enter 1 to 366 days."));
        return;
    }
    ModalOverlay::close(this, *days);
}

} // namespace pelorin
