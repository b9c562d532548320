/*
 * Fills a page once, at construction, with text fields in the order of the key list and then one
 * drop-down. The base page's helpers bind each input to the editor's values, so nothing more is
 * needed here to load or store them.
 */
#include "app/charters/charter_step_costs.h"

#include "app/charters/charter_editor_edits.h"
#include "app/charters/charter_editor_values.h"
#include "app/core/texts.h"

namespace pelorin {

CharterStepCosts::CharterStepCosts(CharterEditorValues& values, bool readOnly, QWidget* parent)
    : CharterStepPage(QStringLiteral("charterStepCosts"), values, readOnly, parent)
{
    const QString& lang = language();
    for (const char* key : {"supermarket_cents", "diesel_cents", "laundry_cents", "sailor_cents", "skipper_cents",
                            "other_cents", "cleaning_cents", "cleaning_provider", "cleaning_date", "cleaning_notes"})
        addField(QString::fromLatin1(key));
    // The first string of each pair is what is stored and looked up, the second is only shown:
    // picking the second row hands "charterer" to setCleaningPaidBy in either language.
    addChoice(
        QStringLiteral("charterCleaningPaidBy"), pickText(lang, "Ποιος πληρώνει τον καθαρισμό", "Cleaning paid by"),
        {{QStringLiteral("owner"), pickText(lang, "Πλοιοκτήτης / εταιρεία", "Owner / company")},
         {QStringLiteral("charterer"), pickText(lang, "Ναυλωτής", "Charterer")},
         {QStringLiteral("included"), pickText(lang, "Περιλαμβάνεται στο ναύλο", "Included in charter fee")}},
        [](const CharterEditorValues& held) { return held.cleaningPaidBy; }, &CharterEditorEdits::setCleaningPaidBy);
}

} // namespace pelorin
