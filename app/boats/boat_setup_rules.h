#pragma once

#include "app/boats/boat_setup_form.h"

#include <QString>
#include <optional>

namespace pelorin {

// What stops a save, and where the screen shows it.
struct BoatSetupProblem {
    enum class Place {
        NameField, // under the boat name
        Bar, // in the transient message bar
    };
    Place place = Place::Bar;
    QString text;
    // The first entry at fault, which the screen brings into view and focuses; none when the
    // problem lies in no entry.
    QString BoatSetupForm::*field = nullptr;
};

// The parsing and checking rules of the set-up form's entries.
class BoatSetupRules {
public:
    // The trimmed text with every "," read as "."; null when empty or not a decimal number
    // (optional sign, digits with at most one point, optional exponent). Overflow gives an
    // infinity, which the check below refuses.
    static std::optional<double> optionalPositiveDecimal(const QString& text);
    // Empty, or a finite number above zero.
    static bool validPositiveDecimal(const QString& text);
    // The whole number of the trimmed text (optional sign, decimal digits); null otherwise.
    static std::optional<qint64> optionalInteger(const QString& text);
    // Exactly YYYY-MM-DD naming a real day.
    static bool isCalendarDate(const QString& text);

    // The checks of a save in their fixed order; the first that fails is the answer. The
    // company list must have been read before a boat may be saved.
    static std::optional<BoatSetupProblem> check(const BoatSetupForm& form, bool companiesLoaded,
                                                 const QString& language, int currentYear);
};

} // namespace pelorin
