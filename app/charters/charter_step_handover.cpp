/*
 * Builds a page whose content is settled at construction by a chain of early returns: notes alone,
 * the two buttons alone, or a note above the buttons. Nothing is read again later, so a first
 * save, another mode or another language shows only in a newly built page. A click leaves the
 * class as handoverRequested, whose flag tells check-out (true) from check-in (false).
 */
#include "app/charters/charter_step_handover.h"

#include "app/charters/charter_editor_values.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/plain_label.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

CharterStepHandover::CharterStepHandover(const CharterEditorValues& values, bool shared, bool saved, bool readOnly,
                                         QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("charterStepHandover"));
    const QString& language = values.language;
    const AppTheme theme = AppTheme::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Captures by reference, as it is called only while the constructor runs; the click handler
    // below outlives the constructor and therefore copies what it needs.
    const auto note = [&](const char* objectName, const QString& text) {
        QLabel* label = plainLabel(text, 14, 400, theme.scheme.onSurface, this);
        label->setObjectName(QLatin1String(objectName));
        column->addWidget(label);
    };
    const auto button = [&](const char* objectName, const QString& text, bool checkout) {
        auto* open = new QPushButton(buttonText(text), this);
        open->setObjectName(QLatin1String(objectName));
        open->setMinimumHeight(52);
        open->setCursor(readOnly ? Qt::ArrowCursor : Qt::PointingHandCursor);
        if (checkout)
            open->setProperty("outlined", true);
        // A read-only button stays enabled and merely keeps the arrow cursor, so the click does
        // arrive and has to be dropped here.
        connect(open, &QPushButton::clicked, this, [this, readOnly, checkout] {
            if (!readOnly)
                emit handoverRequested(checkout);
        });
        column->addWidget(open);
    };
    // Asked first, so it wins over the other conditions: a saved bareboat charter on a shared boat
    // still gets this one note and no buttons.
    if (shared) {
        note("handoverOwnerText",
             pickText(language, "Η παράδοση/επιστροφή είναι διαθέσιμα στην καρτέλα του ιδιοκτήτη.",
                      "Handover/return are available in the owner’s workspace."));
        return;
    }
    // The note on APA appears whether or not the charter is stored: an unsaved bareboat charter
    // shows two notes, a saved one this note and both buttons.
    if (values.isBareboatCharter()) {
        note(
            "handoverApaText",
            pickText(
                language,
                "Στο Bareboat δεν χρησιμοποιείται συνήθως APA. Τα καύσιμα, η εγγύηση, ο καθαρισμός και οι πρόσθετες υπηρεσίες καταγράφονται ξεχωριστά.",
                "APA is not normally used for bareboat charters. Fuel, security deposit, cleaning and extras are recorded separately."));
        if (!saved) {
            note("handoverSaveFirstText",
                 pickText(language, "Αποθήκευσε πρώτα τη ναύλωση για να συμπληρώσεις παράδοση, επιστροφή και εγγύηση.",
                          "Save the charter first to enter handover, return and deposit details."));
            return;
        }
        // These object names are used again at the end of the constructor; the return after this
        // pair keeps them unique within a page.
        button("handoverCheckIn", pickText(language, "Παράδοση σκάφους — Check-in", "Vessel handover — Check-in"),
               false);
        button("handoverCheckOut", pickText(language, "Επιστροφή σκάφους — Check-out", "Vessel return — Check-out"),
               true);
        return;
    }
    if (!saved) {
        note("handoverAfterSavingText",
             pickText(language, "Η παράδοση και η επιστροφή είναι διαθέσιμες μετά την αποθήκευση.",
                      "Check-in and check-out are available after saving."));
        return;
    }
    button("handoverCheckIn", pickText(language, "Παράδοση σκάφους", "Check-in"), false);
    button("handoverCheckOut", pickText(language, "Επιστροφή σκάφους", "Check-out"), true);
}

} // namespace pelorin
