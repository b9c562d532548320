/*
 * Builds the passengers step as a single hint, or as an empty widget when there is nothing to
 * explain. The text is chosen once, in the constructor, from the two flags.
 */
#include "app/finance/charter_step_passengers.h"

#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"

#include <QLabel>
#include <QVBoxLayout>

namespace pelorin {

CharterStepPassengers::CharterStepPassengers(const QString& language, bool shared, bool saved, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("charterStepPassengers"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QString text;
    // Shared is tested first, so an unsaved charter on a shared boat gets the workspace hint
    // rather than the advice to save.
    if (shared) {
        text = pickText(language, "Η λίστα επιβατών είναι διαθέσιμη στην καρτέλα του ιδιοκτήτη.",
                        "The passenger list is available in the owner’s workspace.");
    } else if (!saved) {
        text = pickText(language, "Αποθήκευσε πρώτα τη ναύλωση για να προσθέσεις επιβάτες.", "Save the charter before adding passengers.");
    }
    if (text.isEmpty())
        return;
    QLabel* label = plainLabel(text, 14, 400, AppTheme::current().scheme.onSurface, this);
    label->setObjectName(QStringLiteral("passengersText"));
    column->addWidget(label);
}

} // namespace pelorin
