/*
 * Fills a page that is mostly computed figures, with one input among them. The figures are worked
 * out from the editor's values and not from the other pages' widgets, so it does not matter which
 * steps have been opened. Showing the page computes them again, which takes in what was typed
 * elsewhere.
 */
#include "app/charters/charter_step_totals.h"

#include "app/charters/charter_editor_values.h"
#include "app/core/texts.h"

namespace pelorin {

CharterStepTotals::CharterStepTotals(CharterEditorValues& values, bool readOnly, QWidget* parent)
    : CharterStepPage(QStringLiteral("charterStepTotals"), values, readOnly, parent)
{
    using Kind = CharterLiveFigures::Kind;
    const QString& lang = language();
    // Shared by all the figures below, so that they are set up for the same payer mode and can be
    // read against each other.
    const CharterFigureBox::Payer payer = CharterFigureBox::Payer::Chosen;
    addFigure(QStringLiteral("charterFigure_platform_net"),
              pickText(lang, "Καθαρό ποσό πλατφόρμας (€)", "Net platform amount (€)"), Kind::PlatformNet, payer);
    addFigure(QStringLiteral("charterFigure_customer_total"),
              pickText(lang, "Συνολικό ποσό πελάτη (€)", "Total customer payments (€)"), Kind::CustomerTotal, payer);
    addFigure(QStringLiteral("charterFigure_costs"),
              pickText(lang, "Συνολικά έξοδα ναύλωσης (€)", "Total charter costs (€)"), Kind::Costs, payer);
    addFigure(QStringLiteral("charterFigure_owner_net"),
              pickText(lang, "Καθαρό ποσό ιδιοκτήτη (€)", "Owner net amount (€)"), Kind::OwnerNet, payer);
    // The one input of this page. Each keystroke stores the text and then refreshes all five
    // figures, those above the field as well as the balance below it.
    addField(QStringLiteral("gross_cents"),
             pickText(lang, "Συμφωνημένος ναύλος (προαιρετικό, €)", "Agreed charter price (optional, €)"));
    addFigure(QStringLiteral("charterFigure_balance"), pickText(lang, "Υπόλοιπο πελάτη (€)", "Customer balance (€)"),
              Kind::Balance, payer);
    addNote(
        QStringLiteral("charterTotalsNote"),
        pickText(lang,
                 "Το καθαρό ιδιοκτήτη προκύπτει από τις πληρωμές μείον κρατήσεις και έξοδα. Αν αφήσεις τον "
                 "συμφωνημένο ναύλο κενό ή βάλεις 0, χρησιμοποιείται το σύνολο πληρωμών.",
                 "Owner net is payments less deductions and costs. A blank or zero agreed price uses total payments."));
}

} // namespace pelorin
