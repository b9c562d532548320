/*
 * Supplies the fixed choices for listings and the maritime CV as tables of keys with Greek and
 * English labels. Each table is a function-local static, built at its first call and kept until
 * the program ends, so references to it and pointers into it stay valid. findListingOption() looks
 * a key up in a given table, and the name functions build on it with a fallback, so that an
 * unfamiliar key still yields a text. Keys are unique only within their own table, so a lookup
 * must be given the right one.
 */
#include "app/maritime_cv/listing_options.h"

#include "app/core/texts.h"
#include "app/crew/crew_title_labels.h"

#include <array>

namespace pelorin {

namespace {

// Each row is key, Greek, English, in that order. A row written with only two strings would still
// compile, leaving the third pointer null and the English label empty.
ListingOptions listingOptionTable(std::initializer_list<std::array<const char*, 3>> rows)
{
    // The literals are read as UTF-8, which the Greek labels depend on. Rows are appended in the
    // order written, and that order is the one callers see.
    ListingOptions options;
    options.reserve(rows.size());
    for (const auto& row : rows)
        options.push_back({QString::fromUtf8(row[0]), QString::fromUtf8(row[1]), QString::fromUtf8(row[2])});
    return options;
}

} // namespace

// The language is chosen at each call, so a change of language needs no new table.
QString ListingOption::label(const QString& language) const
{
    return pickText(language, greek, english);
}

QString ListingDetailField::label(const QString& language) const
{
    return pickText(language, greek, english);
}

// Other functions here depend on some of these keys: listingSpecialties() compares against "crew"
// and "freelancers", and listingCategoryName() falls back on "discussion". Renaming one means
// changing those functions too.
const ListingOptions& listingCategories()
{
    static const ListingOptions table = listingOptionTable({
        {"crew", "Εύρεση πληρώματος", "Find crew"},
        {"freelancers", "Ελεύθεροι επαγγελματίες", "Freelancers"},
        {"technical", "Τεχνική βοήθεια", "Technical help"},
        {"charters", "Ναυλώσεις", "Charters"},
        {"discussion", "Γενική συζήτηση", "General discussion"},
    });
    return table;
}

// listingSpecialtyName() searches the crew titles before this table, so a key added here that is
// also a crew title's id would show the crew title's label.
const ListingOptions& freelancerSpecialtyOptions()
{
    static const ListingOptions table = listingOptionTable({
        {"mechanic", "Μηχανικός", "Mechanic"},
        {"electrician", "Ηλεκτρολόγος", "Electrician"},
        {"refrigeration", "Τεχνικός ψύξης", "Refrigeration"},
        {"electronics", "Ηλεκτρονικός", "Electronics"},
        {"cleaning", "Καθαρισμός", "Cleaning"},
        {"maintenance", "Συντήρηση", "Maintenance"},
        {"other", "Άλλο / Προσαρμοσμένη ειδικότητα", "Other / Custom title"},
    });
    return table;
}

// The entries overlap: Paros, Mykonos and Santorini stand beside the Cyclades they belong to, and
// "greece" covers the whole country. Nothing in the table links them, so matching by key treats
// "paros" and "cyclades" as different areas.
const ListingOptions& areaOptions()
{
    static const ListingOptions table = listingOptionTable({
        {"attica", "Αττική / Πειραιάς", "Attica / Piraeus"},
        {"saronic", "Αργοσαρωνικός", "Saronic Gulf"},
        {"cyclades", "Κυκλάδες", "Cyclades"},
        {"paros", "Πάρος / Αντίπαρος", "Paros / Antiparos"},
        {"mykonos", "Μύκονος", "Mykonos"},
        {"santorini", "Σαντορίνη", "Santorini"},
        {"dodecanese", "Δωδεκάνησα", "Dodecanese"},
        {"ionian", "Ιόνιο", "Ionian Islands"},
        {"crete", "Κρήτη", "Crete"},
        {"sporades", "Σποράδες", "Sporades"},
        {"peloponnese", "Πελοπόννησος", "Peloponnese"},
        {"north_aegean", "Βόρειο Αιγαίο", "North Aegean"},
        {"greece", "Πανελλαδικά", "Anywhere in Greece"},
        {"international", "Εξωτερικό", "International"},
        {"other", "Άλλη περιοχή / λιμάνι", "Other area / port"},
    });
    return table;
}

// The keys "other" and "sailing" also occur in other tables with other labels, so a vessel type
// key means nothing without knowing that it came from here.
const ListingOptions& vesselTypeOptions()
{
    static const ListingOptions table = listingOptionTable({
        {"sailing", "Ιστιοπλοϊκό", "Sailing yacht"},
        {"catamaran", "Καταμαράν", "Catamaran"},
        {"motor", "Μηχανοκίνητο", "Motor yacht"},
        {"superyacht", "Superyacht", "Superyacht"},
        {"rib", "Φουσκωτό / RIB", "RIB"},
        {"commercial", "Επαγγελματικό πλοίο", "Commercial vessel"},
        {"other", "Άλλος τύπος", "Other vessel type"},
    });
    return table;
}

// Neighbouring ranges share their limits: 18 m appears in both "12to18" and "18to24". The entries
// are choices for a person to pick; nothing here works one out from a length.
const ListingOptions& vesselSizeOptions()
{
    // The ranges are written with the en dash.
    static const ListingOptions table = listingOptionTable({
        {"under12", "Έως 12 μ.", "Up to 12 m"},
        {"12to18", "12\u201318 μ.", "12\u201318 m"},
        {"18to24", "18\u201324 μ.", "18\u201324 m"},
        {"24to40", "24\u201340 μ.", "24\u201340 m"},
        {"over40", "Άνω των 40 μ.", "Over 40 m"},
        {"any", "Οποιοδήποτε μέγεθος", "Any size"},
    });
    return table;
}

// Because the Greek label is the stored value here, rewording one would stop it from matching what
// was saved before; in the key-based tables a label can change freely.
const ListingOptions& employmentTypeOptions()
{
    static const ListingOptions table = listingOptionTable({
        {"daily", "Ημερήσια", "Daily"},
        {"short", "Ολιγοήμερη", "Short-term"},
        {"freelance", "Συνεργασία freelance", "Freelance"},
        {"seasonal", "Εποχική", "Seasonal"},
        {"permanent", "Μόνιμη", "Permanent"},
    });
    return table;
}

// Certificates known by an international name carry the same text in both labels, such as "RYA Day
// Skipper", so the two columns are not always translations of each other.
const ListingOptions& certificateOptions()
{
    static const ListingOptions table = listingOptionTable({
        {"speedboat", "Άδεια Χειριστή Ταχύπλοου", "Speedboat licence"},
        {"sailing", "Δίπλωμα Ιστιοπλοΐας", "Sailing licence"},
        {"tourist_skippers", "Πτυχίο Κυβερνήτη Τουριστικών Θαλαμηγών", "Tourist yacht skipper"},
        {"stcw_basic", "STCW Βασικός Κύκλος", "STCW Basic Safety"},
        {"stcw_fire", "STCW Προχωρημένη Πυρόσβεση", "STCW Advanced Fire Fighting"},
        {"stcw_survival", "STCW Survival Craft", "STCW Survival Craft"},
        {"gmdss_src", "GMDSS / VHF SRC", "GMDSS / VHF SRC"},
        {"gmdss_goc", "GMDSS Γενικός Χειριστής", "GMDSS GOC"},
        {"rya_day", "RYA Day Skipper", "RYA Day Skipper"},
        {"rya_coastal", "RYA Coastal Skipper", "RYA Coastal Skipper"},
        {"rya_offshore", "RYA Yachtmaster Offshore", "RYA Yachtmaster Offshore"},
        {"rya_ocean", "RYA Yachtmaster Ocean", "RYA Yachtmaster Ocean"},
        {"mca_200", "MCA Master <200 GT", "MCA Master <200 GT"},
        {"mca_500", "MCA Master <500 GT", "MCA Master <500 GT"},
        {"mca_3000", "MCA Master <3000 GT", "MCA Master <3000 GT"},
        {"first_aid", "Πρώτες Βοήθειες", "First Aid"},
        {"lifeguard", "Άδεια Ναυαγοσώστη", "Lifeguard licence"},
        {"padi_rescue", "PADI Rescue Diver", "PADI Rescue Diver"},
        {"ssi_rescue", "SSI Rescue Diver", "SSI Rescue Diver"},
    });
    return table;
}

// The keys are the two-letter ISO 639-1 codes; a new language should follow the same scheme.
const ListingOptions& languageOptions()
{
    static const ListingOptions table = listingOptionTable({
        {"el", "Ελληνικά", "Greek"},
        {"en", "Αγγλικά", "English"},
        {"fr", "Γαλλικά", "French"},
        {"de", "Γερμανικά", "German"},
        {"it", "Ιταλικά", "Italian"},
        {"es", "Ισπανικά", "Spanish"},
        {"ru", "Ρωσικά", "Russian"},
        {"tr", "Τουρκικά", "Turkish"},
        {"pl", "Πολωνικά", "Polish"},
        {"ar", "Αραβικά", "Arabic"},
        {"zh", "Κινέζικα", "Chinese"},
    });
    return table;
}

// Some keys, such as "maintenance" and "electronics", are also freelancer specialties but with
// different labels: "maintenance" reads "Vessel maintenance" here and "Maintenance" there.
const ListingOptions& skillOptions()
{
    static const ListingOptions table = listingOptionTable({
        {"navigation", "Ναυσιπλοΐα", "Navigation"},
        {"maneuvering", "Μανούβρες", "Maneuvering"},
        {"anchoring", "Αγκυροβολία", "Anchoring"},
        {"lines", "Χειρισμός σχοινιών", "Line handling"},
        {"tender", "Οδήγηση Tender", "Tender operation"},
        {"maintenance", "Συντήρηση σκαφών", "Vessel maintenance"},
        {"engines", "Μηχανές", "Engines"},
        {"electrical", "Ηλεκτρολογικά", "Electrical work"},
        {"electronics", "Ηλεκτρονικά ναυτιλίας", "Marine electronics"},
        {"cooking", "Μαγειρική", "Cooking"},
        {"hospitality", "Εξυπηρέτηση πελατών", "Guest service"},
        {"first_aid", "Πρώτες βοήθειες", "First aid"},
        {"diving", "Καταδύσεις", "Diving"},
        {"watersports", "Θαλάσσια σπορ", "Water sports"},
        {"crew_management", "Διαχείριση πληρώματος", "Crew management"},
        {"watchkeeping", "Κράτημα βάρδιας", "Watchkeeping"},
    });
    return table;
}

// The labels can say more than the keys, as with "safety" and "Safety first", so comparisons
// belong on the key.
const ListingOptions& qualityOptions()
{
    static const ListingOptions table = listingOptionTable({
        {"safety", "Προτεραιότητα στην ασφάλεια", "Safety first"},
        {"teamwork", "Ομαδικότητα", "Teamwork"},
        {"reliability", "Αξιοπιστία", "Reliability"},
        {"communication", "Επικοινωνία", "Communication"},
        {"adaptability", "Προσαρμοστικότητα", "Adaptability"},
        {"initiative", "Πρωτοβουλία", "Initiative"},
        {"problem_solving", "Επίλυση προβλημάτων", "Problem solving"},
        {"leadership", "Ηγεσία", "Leadership"},
        {"professionalism", "Επαγγελματισμός", "Professionalism"},
    });
    return table;
}

// The labels are bare singular nouns, without "per", so any wording around a rate has to come from
// the caller.
const ListingOptions& rateUnitOptions()
{
    static const ListingOptions table = listingOptionTable({
        {"day", "Ημέρα", "Day"},
        {"week", "Εβδομάδα", "Week"},
        {"month", "Μήνας", "Month"},
    });
    return table;
}

// The last two values are the greatest length in characters and whether only digits are allowed. A
// length of 3 with digits only therefore means up to 999 openings, and a length of 2 up to 99
// years, not a limit of 3 or 2.
const ListingDetailFields& crewOfferDetailFields()
{
    static const ListingDetailFields table = {
        {QStringLiteral("Αριθμός θέσεων"), QStringLiteral("Number of openings"), 3, true},
        {QStringLiteral("Καθήκοντα"), QStringLiteral("Responsibilities"), 250, false},
        {QStringLiteral("Συνθήκες εργασίας / διαμονή"), QStringLiteral("Working conditions / accommodation"), 250,
         false},
        {QStringLiteral("Ελάχιστα έτη εμπειρίας"), QStringLiteral("Minimum years of experience"), 2, true},
        {QStringLiteral("Είδος εμπειρίας"), QStringLiteral("Type of experience"), 250, false},
    };
    return table;
}

// These rows give only the two labels, so the defaults of the struct apply: up to 250 characters
// of free text.
const ListingDetailFields& seekingWorkDetailFields()
{
    static const ListingDetailFields table = {
        {QStringLiteral("Εμπειρία"), QStringLiteral("Experience")},
        {QStringLiteral("Πιστοποιητικά / διπλώματα"), QStringLiteral("Certificates / licences")},
        {QStringLiteral("Γλώσσες"), QStringLiteral("Languages")},
        {QStringLiteral("Δεξιότητες"), QStringLiteral("Skills")},
        {QStringLiteral("Επαγγελματικά χαρακτηριστικά"), QStringLiteral("Professional qualities")},
        {QStringLiteral("Εμπειρία σε σκάφη"), QStringLiteral("Vessel experience")},
        {QStringLiteral("Επιπλέον περιοχές"), QStringLiteral("Additional areas")},
    };
    return table;
}

// Compares keys exactly, including case, and returns the first match. The result points into the
// given table and is no copy, so it lasts only as long as that table is neither changed nor
// destroyed.
const ListingOption* findListingOption(const ListingOptions& options, const QString& key)
{
    for (const ListingOption& option : options) {
        if (option.key == key)
            return &option;
    }
    return nullptr;
}

// A stored key that is no longer in the table still gets a name: "boats" finds nothing, the second
// lookup finds "discussion", and an English screen shows "General discussion".
QString listingCategoryName(const QString& key, const QString& language)
{
    const ListingOption* option = findListingOption(listingCategories(), key);
    // The second result is used without a null check, so the categories table must keep its
    // "discussion" row.
    if (!option)
        option = findListingOption(listingCategories(), QStringLiteral("discussion"));
    return option->label(language);
}

QString listingSpecialtyName(const QString& key, const QString& language)
{
    if (const CrewTitleLabel* title = findCrewTitleLabel(key))
        return pickText(language, title->greek, title->english);
    if (const ListingOption* option = findListingOption(freelancerSpecialtyOptions(), key))
        return option->label(language);
    // A specialty found in neither table, such as a title typed by hand, is its own label and
    // reads the same in both languages.
    return key;
}

// For "freelancers" this gives the seven keys from "mechanic" to "other" in table order. The
// categories "technical", "charters" and "discussion" match no branch and give an empty list, as
// does an unknown key.
QStringList listingSpecialties(const QString& category)
{
    QStringList keys;
    if (category == QLatin1String("crew")) {
        for (const CrewTitleLabel& title : crewTitleLabels())
            keys << title.id;
    } else if (category == QLatin1String("freelancers")) {
        for (const ListingOption& option : freelancerSpecialtyOptions())
            keys << option.key;
    }
    return keys;
}

} // namespace pelorin
