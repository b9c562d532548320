/*
 * Fills a page with two amounts, a figure computed from the editor's values, a name field and two
 * explanatory notes. Typing in a field updates the figure through the base page, so the
 * constructor needs no connections of its own.
 */
#include "app/charters/charter_step_platform.h"

#include "app/charters/charter_editor_values.h"
#include "app/core/texts.h"

namespace pelorin {

CharterStepPlatform::CharterStepPlatform(CharterEditorValues& values, bool readOnly, QWidget* parent)
    : CharterStepPage(QStringLiteral("charterStepPlatform"), values, readOnly, parent)
{
    const QString& lang = language();
    // The labels given here take the place of those in the field table, which addField uses only
    // when the label is empty.
    addField(QStringLiteral("platform_paid_cents"),
             pickText(lang, "Πλήρωσε ο πελάτης στην πλατφόρμα (€)", "Customer paid to platform (€)"));
    addField(QStringLiteral("platform_net_input"),
             pickText(lang, "Καθαρό ποσό πλατφόρμας (€)", "Net platform amount (€)"));
    // The payer is fixed to Owner on this page, whereas the totals page passes Chosen for its
    // figures. The box is brought up to date on each keystroke in the fields around it.
    addFigure(QStringLiteral("charterFigure_withholding"),
              pickText(lang, "Κρατήσεις πλατφόρμας — αυτόματα (€)", "Platform deductions — calculated (€)"),
              CharterLiveFigures::Kind::Withholding, CharterFigureBox::Payer::Owner);
    addNote(QStringLiteral("charterPlatformExample"),
            pickText(lang, "Πληρωμή πελάτη − καθαρό ποσό = κρατήσεις. Παράδειγμα: 839 − 640 = 199 €.",
                     "Customer payment − net amount = deductions. Example: 839 − 640 = €199."));
    addField(QStringLiteral("platform_name"),
             pickText(lang, "Όνομα πλατφόρμας (προαιρετικό)", "Platform name (optional)"));
    addNote(QStringLiteral("charterPlatformDepositNote"),
            pickText(lang,
                     "Αν η προκαταβολή πληρώθηκε στην πλατφόρμα, προσμετράται εδώ μία φορά από την καρτέλα Πληρωμές.",
                     "A deposit paid through the platform is counted here once from the Payments tab."));
}

} // namespace pelorin
