/*
 * Chooses once, at construction, between the passenger panel and a single line of text. The text
 * doubles as the switch: it stays empty unless the situation rules the panel out. The choice is
 * not made again later, so a charter saved meanwhile needs a new instance to show its panel.
 */
#include "app/charters/charter_step_passengers.h"

#include "app/charters/charter_editor_values.h"
#include "app/charters/charter_passengers_panel.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"

#include <QLabel>
#include <QVBoxLayout>

namespace pelorin {

CharterStepPassengers::CharterStepPassengers(AccountDatabase& records, const CharterEditorValues& values,
                                             Situation situation, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("charterStepPassengers"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const QString& language = values.language;
    QString text;
    // The shared case is tested first, so an unsaved charter on a shared boat gets the note about
    // the owner's workspace, not the advice to save. canEdit has no part in the choice; it is only
    // handed on to the panel.
    if (situation.shared) {
        text = pickText(language, "Η λίστα επιβατών είναι διαθέσιμη στην καρτέλα του ιδιοκτήτη.",
                        "The passenger list is available in the owner’s workspace.");
    } else if (!situation.saved) {
        text = pickText(language, "Αποθήκευσε πρώτα τη ναύλωση για να προσθέσεις επιβάτες.",
                        "Save the charter before adding passengers.");
    }
    // The port is the text the editor holds now, less surrounding spaces, so " Poros " is passed
    // as "Poros".
    if (text.isEmpty()) {
        // Built afresh whenever the step is shown, so it never carries another charter's list.
        column->addWidget(new CharterPassengersPanel(records,
                                                     {values.uuid, values.storedStartDate,
                                                      values.text(QStringLiteral("departure_port")).trimmed(), language,
                                                      situation.canEdit},
                                                     this));
        return;
    }
    QLabel* label = plainLabel(text, 14, 400, AppTheme::current().scheme.onSurface, this);
    label->setObjectName(QStringLiteral("passengersText"));
    column->addWidget(label);
}

} // namespace pelorin
