/*
 * Pins the fixed choice tables of the listings: their keys, their Greek and English labels, and
 * the order they are shown in. The tables are flattened to text rows with a bar between the parts,
 * so one list comparison covers content, order and length at once. A second test follows the name
 * lookups, which treat a key they do not know in two ways: a category falls back to general
 * discussion, a specialty comes back as its own key. It also checks which categories offer
 * specialties. The two tests share no state.
 */
#include "app/crew/crew_title_labels.h"
#include "app/maritime_cv/listing_options.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// One table as "key|Greek|English" rows, in the order every list shows them.
QStringList optionRows(const ListingOptions& options)
{
    QStringList rows;
    for (const ListingOption& option : options)
        rows << option.key + QLatin1Char('|') + option.greek + QLatin1Char('|') + option.english;
    return rows;
}

// Writes a field as Greek label, English label, length limit and kind of input, so the first
// crew-offer field becomes "Αριθμός θέσεων|Number of openings|3|digits".
QStringList fieldRows(const ListingDetailFields& fields)
{
    QStringList rows;
    // The two labels go in with one arg call, which fills both places in a single pass; the limit
    // and the kind then take %3 and %4. A label holding a place marker of its own would upset the
    // later calls.
    for (const ListingDetailField& field : fields)
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(field.greek, field.english)
                    .arg(field.maxLength)
                    .arg(field.digitsOnly ? "digits" : "text");
    return rows;
}

// Turns a block of text into the rows to compare. Trimming removes the line break after the
// opening of a raw string, which would otherwise give an empty first row: a line break followed by
// "a", a line break and "b" becomes the two rows "a" and "b". An empty block still gives one empty
// row, not an empty list.
QStringList expectedRows(const char* text)
{
    return QString::fromUtf8(text).trimmed().split(QLatin1Char('\n'));
}

} // namespace

TEST(ListingOptionsTest, EveryTableHoldsItsLabelsInOrder)
{
    struct TableCase {
        const char* name;
        QStringList actual;
        const char* expected;
    };
    const TableCase cases[] = {
        {"categories", optionRows(listingCategories()), R"(
crew|Εύρεση πληρώματος|Find crew
freelancers|Ελεύθεροι επαγγελματίες|Freelancers
technical|Τεχνική βοήθεια|Technical help
charters|Ναυλώσεις|Charters
discussion|Γενική συζήτηση|General discussion)"},
        {"freelancer specialties", optionRows(freelancerSpecialtyOptions()), R"(
mechanic|Μηχανικός|Mechanic
electrician|Ηλεκτρολόγος|Electrician
refrigeration|Τεχνικός ψύξης|Refrigeration
electronics|Ηλεκτρονικός|Electronics
cleaning|Καθαρισμός|Cleaning
maintenance|Συντήρηση|Maintenance
other|Άλλο / Προσαρμοσμένη ειδικότητα|Other / Custom title)"},
        {"areas", optionRows(areaOptions()), R"(
attica|Αττική / Πειραιάς|Attica / Piraeus
saronic|Αργοσαρωνικός|Saronic Gulf
cyclades|Κυκλάδες|Cyclades
paros|Πάρος / Αντίπαρος|Paros / Antiparos
mykonos|Μύκονος|Mykonos
santorini|Σαντορίνη|Santorini
dodecanese|Δωδεκάνησα|Dodecanese
ionian|Ιόνιο|Ionian Islands
crete|Κρήτη|Crete
sporades|Σποράδες|Sporades
peloponnese|Πελοπόννησος|Peloponnese
north_aegean|Βόρειο Αιγαίο|North Aegean
greece|Πανελλαδικά|Anywhere in Greece
international|Εξωτερικό|International
other|Άλλη περιοχή / λιμάνι|Other area / port)"},
        {"vessel types", optionRows(vesselTypeOptions()), R"(
sailing|Ιστιοπλοϊκό|Sailing yacht
catamaran|Καταμαράν|Catamaran
motor|Μηχανοκίνητο|Motor yacht
superyacht|Superyacht|Superyacht
rib|Φουσκωτό / RIB|RIB
commercial|Επαγγελματικό πλοίο|Commercial vessel
other|Άλλος τύπος|Other vessel type)"},
        {"vessel sizes", optionRows(vesselSizeOptions()),
         "under12|Έως 12 μ.|Up to 12 m\n"
         "12to18|12\u201318 μ.|12\u201318 m\n"
         "18to24|18\u201324 μ.|18\u201324 m\n"
         "24to40|24\u201340 μ.|24\u201340 m\n"
         "over40|Άνω των 40 μ.|Over 40 m\n"
         "any|Οποιοδήποτε μέγεθος|Any size"},
        {"employment types", optionRows(employmentTypeOptions()), R"(
daily|Ημερήσια|Daily
short|Ολιγοήμερη|Short-term
freelance|Συνεργασία freelance|Freelance
seasonal|Εποχική|Seasonal
permanent|Μόνιμη|Permanent)"},
        {"certificates", optionRows(certificateOptions()), R"(
speedboat|Άδεια Χειριστή Ταχύπλοου|Speedboat licence
sailing|Δίπλωμα Ιστιοπλοΐας|Sailing licence
tourist_skippers|Πτυχίο Κυβερνήτη Τουριστικών Θαλαμηγών|Tourist yacht skipper
stcw_basic|STCW Βασικός Κύκλος|STCW Basic Safety
stcw_fire|STCW Προχωρημένη Πυρόσβεση|STCW Advanced Fire Fighting
stcw_survival|STCW Survival Craft|STCW Survival Craft
gmdss_src|GMDSS / VHF SRC|GMDSS / VHF SRC
gmdss_goc|GMDSS Γενικός Χειριστής|GMDSS GOC
rya_day|RYA Day Skipper|RYA Day Skipper
rya_coastal|RYA Coastal Skipper|RYA Coastal Skipper
rya_offshore|RYA Yachtmaster Offshore|RYA Yachtmaster Offshore
rya_ocean|RYA Yachtmaster Ocean|RYA Yachtmaster Ocean
mca_200|MCA Master <200 GT|MCA Master <200 GT
mca_500|MCA Master <500 GT|MCA Master <500 GT
mca_3000|MCA Master <3000 GT|MCA Master <3000 GT
first_aid|Πρώτες Βοήθειες|First Aid
lifeguard|Άδεια Ναυαγοσώστη|Lifeguard licence
padi_rescue|PADI Rescue Diver|PADI Rescue Diver
ssi_rescue|SSI Rescue Diver|SSI Rescue Diver)"},
        {"languages", optionRows(languageOptions()), R"(
el|Ελληνικά|Greek
en|Αγγλικά|English
fr|Γαλλικά|French
de|Γερμανικά|German
it|Ιταλικά|Italian
es|Ισπανικά|Spanish
ru|Ρωσικά|Russian
tr|Τουρκικά|Turkish
pl|Πολωνικά|Polish
ar|Αραβικά|Arabic
zh|Κινέζικα|Chinese)"},
        {"skills", optionRows(skillOptions()), R"(
navigation|Ναυσιπλοΐα|Navigation
maneuvering|Μανούβρες|Maneuvering
anchoring|Αγκυροβολία|Anchoring
lines|Χειρισμός σχοινιών|Line handling
tender|Οδήγηση Tender|Tender operation
maintenance|Συντήρηση σκαφών|Vessel maintenance
engines|Μηχανές|Engines
electrical|Ηλεκτρολογικά|Electrical work
electronics|Ηλεκτρονικά ναυτιλίας|Marine electronics
cooking|Μαγειρική|Cooking
hospitality|Εξυπηρέτηση πελατών|Guest service
first_aid|Πρώτες βοήθειες|First aid
diving|Καταδύσεις|Diving
watersports|Θαλάσσια σπορ|Water sports
crew_management|Διαχείριση πληρώματος|Crew management
watchkeeping|Κράτημα βάρδιας|Watchkeeping)"},
        {"qualities", optionRows(qualityOptions()), R"(
safety|Προτεραιότητα στην ασφάλεια|Safety first
teamwork|Ομαδικότητα|Teamwork
reliability|Αξιοπιστία|Reliability
communication|Επικοινωνία|Communication
adaptability|Προσαρμοστικότητα|Adaptability
initiative|Πρωτοβουλία|Initiative
problem_solving|Επίλυση προβλημάτων|Problem solving
leadership|Ηγεσία|Leadership
professionalism|Επαγγελματισμός|Professionalism)"},
        {"rate units", optionRows(rateUnitOptions()), R"(
day|Ημέρα|Day
week|Εβδομάδα|Week
month|Μήνας|Month)"},
        {"crew-offer details", fieldRows(crewOfferDetailFields()), R"(
Αριθμός θέσεων|Number of openings|3|digits
Καθήκοντα|Responsibilities|250|text
Συνθήκες εργασίας / διαμονή|Working conditions / accommodation|250|text
Ελάχιστα έτη εμπειρίας|Minimum years of experience|2|digits
Είδος εμπειρίας|Type of experience|250|text)"},
        {"seeking-work details", fieldRows(seekingWorkDetailFields()), R"(
Εμπειρία|Experience|250|text
Πιστοποιητικά / διπλώματα|Certificates / licences|250|text
Γλώσσες|Languages|250|text
Δεξιότητες|Skills|250|text
Επαγγελματικά χαρακτηριστικά|Professional qualities|250|text
Εμπειρία σε σκάφη|Vessel experience|250|text
Επιπλέον περιοχές|Additional areas|250|text)"},
    };
    // A table that differs is reported under its name and the loop goes on, so one run shows the
    // differences in several tables.
    for (const TableCase& c : cases)
        EXPECT_EQ(c.actual, expectedRows(c.expected)) << c.name;

    // The sizes' ranges use the en dash: a hyphen matches none of them.
    const ListingOption* size = findListingOption(vesselSizeOptions(), QStringLiteral("12to18"));
    // The lookup gives a pointer, so the test must stop here if the key is not found, before the
    // pointer is used.
    ASSERT_NE(size, nullptr);
    // In "12–18 m" the places 0 and 1 hold the digits, so the dash is at place 2.
    EXPECT_EQ(size->english.at(2), QChar(0x2013));
    EXPECT_EQ(size->label(QStringLiteral("el")), QString::fromUtf8("12\u201318 μ."));
}

TEST(ListingOptionsTest, CategoryAndSpecialtyNamesInBothLanguages)
{
    struct NameCase {
        const char* what;
        QString key;
        const char* greek;
        const char* english;
    };
    // An empty key and one outside the table, such as "boats", both give the name of the
    // discussion category, so either still has a name to show.
    const NameCase categories[] = {
        {"known", QStringLiteral("charters"), "Ναυλώσεις", "Charters"},
        {"crew", QStringLiteral("crew"), "Εύρεση πληρώματος", "Find crew"},
        {"empty", QString(), "Γενική συζήτηση", "General discussion"},
        {"unknown", QStringLiteral("boats"), "Γενική συζήτηση", "General discussion"},
    };
    for (const NameCase& c : categories) {
        EXPECT_EQ(listingCategoryName(c.key, QStringLiteral("el")), QString::fromUtf8(c.greek)) << c.what;
        EXPECT_EQ(listingCategoryName(c.key, QStringLiteral("en")), QString::fromUtf8(c.english)) << c.what;
    }
    // No category is passed to the lookup: a crew title and a freelancer specialty are both found
    // by key alone. "harbour_pilot" belongs to neither and comes back unchanged in both languages,
    // and an empty key gives empty text.
    const NameCase specialties[] = {
        {"crew title", QStringLiteral("deckhand"), "Ναύτης", "Deckhand"},
        {"freelancer", QStringLiteral("refrigeration"), "Τεχνικός ψύξης", "Refrigeration"},
        {"other, in every category", QStringLiteral("other"), "Άλλο / Προσαρμοσμένη ειδικότητα",
         "Other / Custom title"},
        {"unknown key unchanged", QStringLiteral("harbour_pilot"), "harbour_pilot", "harbour_pilot"},
        {"empty key", QString(), "", ""},
    };
    for (const NameCase& c : specialties) {
        EXPECT_EQ(listingSpecialtyName(c.key, QStringLiteral("el")), QString::fromUtf8(c.greek)) << c.what;
        EXPECT_EQ(listingSpecialtyName(c.key, QStringLiteral("en")), QString::fromUtf8(c.english)) << c.what;
    }

    const QStringList crew = listingSpecialties(QStringLiteral("crew"));
    // The size must match before front and back are read, which need a list with something in it.
    ASSERT_EQ(crew.size(), qsizetype(crewTitleLabels().size()));
    EXPECT_EQ(crew.front(), QStringLiteral("captain"));
    EXPECT_EQ(crew.back(), QStringLiteral("other"));
    // The same keys in the same order as the freelancer specialties table above; a change there
    // has to be made here too.
    EXPECT_EQ(
        listingSpecialties(QStringLiteral("freelancers")),
        (QStringList{"mechanic", "electrician", "refrigeration", "electronics", "cleaning", "maintenance", "other"}));
    // The empty key has no specialties either, just like the discussion category whose name it
    // falls back to.
    for (const char* none : {"technical", "charters", "discussion", ""})
        EXPECT_TRUE(listingSpecialties(QString::fromUtf8(none)).isEmpty()) << none;
}
