#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace pelorin {

// One item of a choice on the boat set-up form: the value stored and its two texts.
struct BoatSetupChoice {
    QString value;
    QString greek;
    QString english;

    QString text(const QString& language) const;
};

// The fixed item lists of the set-up form's choices, in the order they are offered.
class BoatSetupChoices {
public:
    static const std::vector<BoatSetupChoice>& vesselTypes();
    static const std::vector<BoatSetupChoice>& flags();
    static const std::vector<BoatSetupChoice>& hullMaterials();
    // "unknown", "yes", "no": the three-valued legal flags.
    static const std::vector<BoatSetupChoice>& legalChoices();
    // "yes", "no": the user-entered vessel status.
    static const std::vector<BoatSetupChoice>& yesNo();
    // "private", "commercial".
    static const std::vector<BoatSetupChoice>& legalStatuses();

    // The Greek text of a vessel type or flag; the value itself when it is neither.
    static QString translatedOption(const QString& value);

    // The legal choice item shown for a flag, and the flag an item stands for.
    static QString legalValue(const std::optional<bool>& flag);
    static std::optional<bool> legalFlag(const QString& value);
};

} // namespace pelorin
