/*
 * Fills a page with payment fields and a deposit section that folds under a toggle button. The
 * inputs go through the base page's helpers, those of the deposit with the section's own layout as
 * target, so they load and store like the rest. The toggle's signal drives showDeposit, which sets
 * arrow and visibility together. Folding changes only what is seen: a hidden deposit stays in the
 * values and is still refreshed.
 */
#include "app/charters/charter_step_payments.h"

#include "app/charters/charter_editor_edits.h"
#include "app/charters/charter_editor_values.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

CharterStepPayments::CharterStepPayments(CharterEditorValues& values, bool readOnly, QWidget* parent)
    : CharterStepPage(QStringLiteral("charterStepPayments"), values, readOnly, parent)
{
    const QString& lang = language();
    for (const char* key : {"card_paid_cents", "cash_paid_cents", "bank_paid_cents"})
        addField(QString::fromLatin1(key));
    // This amount is a member of the values and is not read through a field key, so it brings its
    // own reader and writer. The object name keeps the prefix of the keyed fields, and `true` asks
    // for number keys.
    addBoundField(
        QStringLiteral("charterField_direct_cash_receipt"),
        pickText(lang, "Πληρωμή στο χέρι (€)", "Direct cash receipt (€)"), true,
        [](const CharterEditorValues& held) { return held.directCashReceipt; },
        [](CharterEditorValues& held, const QString& text) { held.directCashReceipt = text; });

    // The deposit is optional and rare, so it stays folded until asked for; it opens and
    // closes also without write permission, to be read.
    m_depositToggle = new QToolButton(column()->parentWidget());
    m_depositToggle->setObjectName(QStringLiteral("charterDepositToggle"));
    m_depositToggle->setText(buttonText(pickText(lang, "Προκαταβολή (προαιρετικά)", "Deposit (optional)")));
    m_depositToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_depositToggle->setAutoRaise(true);
    m_depositToggle->setCheckable(true);
    // HexArgb writes the colour with its alpha first, a form Qt style sheets accept. It is read
    // once, so a later theme change does not reach a page already built.
    m_depositToggle->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; font-weight: 600; padding: 6px 0; border: none; }")
            .arg(AppTheme::current().scheme.onSurface.name(QColor::HexArgb)));
    column()->addWidget(m_depositToggle);

    // One widget around all deposit inputs lets a single setVisible fold them. Its layout must
    // exist before the helpers are called, since they take the parent of new inputs from it.
    m_depositSection = new QWidget(column()->parentWidget());
    m_depositSection->setObjectName(QStringLiteral("charterDepositSection"));
    auto* section = new QVBoxLayout(m_depositSection);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(12);
    addField(QStringLiteral("deposit_cents"), QString(), section);
    Choices methods;
    // The plain code, such as "bank", is the stored value; the label shown for it comes from
    // CharterLiveFigures in the editor's language.
    for (const char* method : {"bank", "card", "cash", "platform"})
        methods.emplace_back(QString::fromLatin1(method),
                             CharterLiveFigures::paymentMethodLabel(QString::fromLatin1(method), lang));
    addChoice(
        QStringLiteral("charterDepositMethod"), pickText(lang, "Τρόπος προκαταβολής", "Deposit payment method"),
        methods, [](const CharterEditorValues& held) { return held.depositMethod; },
        &CharterEditorEdits::setDepositMethod, section);
    addNote(QStringLiteral("charterDepositNote"),
            pickText(lang, "Μην ξαναγράψεις την προκαταβολή στις άλλες πληρωμές.",
                     "Do not enter the deposit again in other payment fields."),
            section);
    column()->addWidget(m_depositSection);
    connect(m_depositToggle, &QToolButton::toggled, this, &CharterStepPayments::showDeposit);
    // The toggle starts unchecked and so emits nothing by itself; this call sets the matching
    // closed state. It does not look at the values, so a charter that already has a deposit opens
    // folded as well.
    showDeposit(false);
}

void CharterStepPayments::showDeposit(bool open)
{
    m_depositToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    m_depositSection->setVisible(open);
}

} // namespace pelorin
