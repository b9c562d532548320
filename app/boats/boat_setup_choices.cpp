/*
 * Supplies the fixed option lists, each item pairing a value with its Greek and English text, and
 * converts between values and what they stand for. A list is built on the first call and shared by
 * reference afterwards.
 */
#include "app/boats/boat_setup_choices.h"

#include "app/core/texts.h"

namespace pelorin {

namespace {

// Vessel types and flags store their English text; the Greek one comes from one table.
struct BoatSetupTranslation {
    const char* english;
    const char* greek;
};

// The English text doubles as the value. After rewording an entry, a record holding the old text
// no longer matches in translatedOption() and is shown untranslated.
const BoatSetupTranslation kBoatSetupVesselTypes[] = {
    {"Sailing Yacht", "Ιστιοπλοϊκό σκάφος"},
    {"Motor Yacht", "Μηχανοκίνητη θαλαμηγός"},
    {"Motor Boat", "Μηχανοκίνητο σκάφος"},
    {"RIB", "Φουσκωτό σκάφος (RIB)"},
    {"Catamaran", "Καταμαράν"},
    {"Fishing Boat", "Αλιευτικό σκάφος"},
    {"Traditional Wooden Boat", "Παραδοσιακό ξύλινο σκάφος"},
    {"Other", "Άλλο"},
};

const BoatSetupTranslation kBoatSetupFlags[] = {
    {"Greece", "Ελλάδα"}, {"Cyprus", "Κύπρος"}, {"Malta", "Μάλτα"},
    {"Italy", "Ιταλία"},  {"France", "Γαλλία"}, {"United Kingdom", "Ηνωμένο Βασίλειο"},
    {"Other", "Άλλο"},
};

// N is deduced from the array, so a table can grow without a count to keep in step.
template <std::size_t N> std::vector<BoatSetupChoice> boatSetupTranslated(const BoatSetupTranslation (&table)[N])
{
    std::vector<BoatSetupChoice> items;
    for (const auto& entry : table) {
        const QString english = QString::fromUtf8(entry.english);
        // English goes in twice, as value and as label: Malta becomes {"Malta", "Μάλτα", "Malta"}.
        items.push_back({english, QString::fromUtf8(entry.greek), english});
    }
    return items;
}

BoatSetupChoice boatSetupItem(const char* value, const char* greek, const char* english)
{
    return {QString::fromUtf8(value), QString::fromUtf8(greek), QString::fromUtf8(english)};
}

} // namespace

QString BoatSetupChoice::text(const QString& language) const
{
    return pickText(language, greek, english);
}

const std::vector<BoatSetupChoice>& BoatSetupChoices::vesselTypes()
{
    // A function-local static is initialised once, even with several threads calling, and the
    // returned reference stays valid until the program's statics are destroyed.
    static const std::vector<BoatSetupChoice> items = boatSetupTranslated(kBoatSetupVesselTypes);
    return items;
}

const std::vector<BoatSetupChoice>& BoatSetupChoices::flags()
{
    static const std::vector<BoatSetupChoice> items = boatSetupTranslated(kBoatSetupFlags);
    return items;
}

const std::vector<BoatSetupChoice>& BoatSetupChoices::hullMaterials()
{
    static const std::vector<BoatSetupChoice> items = {
        boatSetupItem("fiberglass", "Πολυεστερικό", "Fiberglass"),
        boatSetupItem("wood", "Ξύλο", "Wood"),
        boatSetupItem("steel", "Χάλυβας", "Steel"),
        boatSetupItem("aluminium", "Αλουμίνιο", "Aluminium"),
        boatSetupItem("other", "Άλλο", "Other"),
    };
    return items;
}

const std::vector<BoatSetupChoice>& BoatSetupChoices::legalChoices()
{
    // These three values are the ones legalValue() returns and legalFlag() reads, so a renamed
    // value must change in all three places.
    static const std::vector<BoatSetupChoice> items = {
        boatSetupItem("unknown", "Δεν έχει οριστεί", "Not specified"),
        boatSetupItem("yes", "Ναι", "Yes"),
        boatSetupItem("no", "Όχι", "No"),
    };
    return items;
}

const std::vector<BoatSetupChoice>& BoatSetupChoices::yesNo()
{
    // Has no item for an unset flag: the "unknown" that legalValue() gives for nullopt matches
    // nothing in this list.
    static const std::vector<BoatSetupChoice> items = {
        boatSetupItem("yes", "Ναι", "Yes"),
        boatSetupItem("no", "Όχι", "No"),
    };
    return items;
}

const std::vector<BoatSetupChoice>& BoatSetupChoices::legalStatuses()
{
    static const std::vector<BoatSetupChoice> items = {
        boatSetupItem("private", "Ιδιωτικό", "Private"),
        boatSetupItem("commercial", "Επαγγελματικό", "Commercial"),
    };
    return items;
}

QString BoatSetupChoices::translatedOption(const QString& value)
{
    // "Other" is in both tables with the same text, so one look-up through both serves.
    for (const auto* table : {&vesselTypes(), &flags()}) {
        // The match is exact and case-sensitive. "Malta" misses among the vessel types and is
        // found among the flags, while "malta" is found in neither.
        for (const BoatSetupChoice& item : *table) {
            if (item.value == value)
                return item.greek;
        }
    }
    // A text outside both tables comes back unchanged, so the caller still has something to show.
    return value;
}

QString BoatSetupChoices::legalValue(const std::optional<bool>& flag)
{
    if (!flag)
        return QStringLiteral("unknown");
    return *flag ? QStringLiteral("yes") : QStringLiteral("no");
}

std::optional<bool> BoatSetupChoices::legalFlag(const QString& value)
{
    if (value == QLatin1String("unknown"))
        return std::nullopt;
    // Anything but "unknown" and "yes" reads as false, an empty text included. The three values of
    // legalValue() convert back to the flag they came from.
    return value == QLatin1String("yes");
}

} // namespace pelorin
