/*
 * Checks the composer's rules as plain functions on ListingComposerValues, with no dialog
 * involved. The tests follow a listing's path: opening builds the values from a stored listing or
 * a board, choices change them, check validates them and writes the body, resultMap turns them
 * into a stored listing and placeDraft puts that into the list of drafts. The language argument
 * picks messages and the wording of choices, while the labels inside a body are Greek. Details of
 * both listing types live together in one map, and only the writing of the body separates them.
 */
#include "app/community/listing_body.h"
#include "app/community/listing_composer_rules.h"
#include "app/community/listing_cv_fill.h"
#include "tests/app/community/listing_test_printers.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;
using ListingType = ListingComposerValues::ListingType;

namespace {

// The id and title are the same for each listing made here. The opening test relies on the title,
// and the draft test on the id being different from "d2".
JsonValue composerListing(const char* category, const QString& body, const char* specialty = "")
{
    JsonValue listing = JsonValue::object();
    listing.insert(QStringLiteral("id"), QStringLiteral("d1"));
    listing.insert(QStringLiteral("category"), QString::fromUtf8(category));
    listing.insert(QStringLiteral("specialty"), QString::fromUtf8(specialty));
    listing.insert(QStringLiteral("title"), QStringLiteral("Τίτλος"));
    listing.insert(QStringLiteral("body"), body);
    return listing;
}

// A body is a block of "label: value" lines, an empty line, then the free description. The area is
// stored by its Greek name, and reading it back has to give the key cyclades.
const QString kCrewBody = QStringLiteral("Περιοχή: Κυκλάδες\nΑριθμός θέσεων: 2\n\nΔύο ναύτες για τη σεζόν.");
// The first line marks a listing as seeking work; without such a line a body opens as a crew
// offer. The area line names a place after the slash as well, and the expected key is still crete.
const QString kSeekingBody = QStringLiteral(
    "Αγγελία: Αναζητώ εργασία\nΠεριοχή: Κρήτη / Χανιά\nΕμπειρία: 5 χρόνια\n\nΔιαθέσιμος.");

// A crew listing opened on the crew page, as the composer holds it.
ListingComposerValues composerCrew(ListingType type = ListingType::Crew)
{
    ListingComposerValues values = ListingComposerRules::opening(std::nullopt, {true, std::nullopt, std::nullopt});
    // Set after opening, because the board of both views opens a new listing as a crew offer. With
    // the title and description below the values pass every check, so a test has to break
    // something to get an error.
    values.listingType = type;
    values.title = QStringLiteral("Ναύτης");
    values.description = QStringLiteral("Για τη σεζόν.");
    return values;
}

// A board built by a call: nested braces of optionals in a table made GCC 12 warn, at -O2, of a
// member used uninitialised.
ListingComposerBoard board(bool jobsMode, std::optional<bool> seekingWork, std::optional<QString> categoryFilter)
{
    return {jobsMode, seekingWork, std::move(categoryFilter)};
}

// A new listing outside jobs mode, which takes its category from the board's filter. The crew
// category cannot be made this way, since that filter opens a discussion there.
ListingComposerValues composerPlain(const char* category)
{
    ListingComposerValues values = ListingComposerRules::opening(std::nullopt,
                                                                 {false, std::nullopt, QString::fromUtf8(category)});
    values.title = QStringLiteral("Τίτλος");
    values.description = QStringLiteral("Περιγραφή");
    return values;
}

} // namespace

TEST(ListingComposerRulesTest, OpeningPicksTheCategoryReadsTheBodyBackAndKeepsOnlyASpecialtyOfTheCategory)
{
    struct Case {
        const char* name;
        std::optional<JsonValue> existing;
        ListingComposerBoard board;
        QString category;
        // Outside jobs mode the type keeps its default, Crew, whatever the category is, so it says
        // something about the listing only when the category is crew.
        ListingType type;
        QString specialty;
        QString description;
        // Keys are expected in jobs mode only. The freelancer listing's area line is taken out of
        // its description too, yet leaves this empty.
        QString areaKey;
        // True only for a new listing in jobs mode whose view is seeking work or both. The
        // seeking-crew view has no use for a CV, and an existing listing is never filled from one.
        bool readsCv;
    };
    // Outside jobs mode a crew draft is not taken apart: it becomes a discussion whose description
    // still contains the field lines, so no text is lost by opening it there.
    const QString whole = kCrewBody;
    const Case cases[] = {
        {"a crew draft outside jobs mode is a discussion with the whole body",
         composerListing("crew", kCrewBody, "deckhand"), board(false, std::nullopt, QStringLiteral("technical")),
         "discussion", ListingType::Crew, "", whole, "", false},
        {"a new listing outside jobs mode takes the category filter", std::nullopt,
         board(false, std::nullopt, QStringLiteral("charters")), "charters", ListingType::Crew, "", "", "", false},
        {"without a filter it is a discussion", std::nullopt, board(false, std::nullopt, std::nullopt), "discussion",
         ListingType::Crew, "", "", "", false},
        {"the crew filter outside jobs mode gives a discussion", std::nullopt,
         board(false, std::nullopt, QStringLiteral("crew")), "discussion", ListingType::Crew, "", "", "", false},
        {"an unknown category gives a discussion", composerListing("boats", QStringLiteral("x")),
         board(false, std::nullopt, std::nullopt), "discussion", ListingType::Crew, "", "x", "", false},
        {"a crew specialty on a freelancer listing is dropped",
         composerListing("freelancers", QStringLiteral("Περιοχή: Πάρος\n\nΚείμενο"), "deckhand"),
         board(false, std::nullopt, std::nullopt), "freelancers", ListingType::Crew, "", "Κείμενο", "", false},
        {"a freelancer specialty is kept", composerListing("freelancers", QStringLiteral("Κείμενο"), "electrician"),
         board(false, std::nullopt, std::nullopt), "freelancers", ListingType::Crew, "electrician", "Κείμενο", "",
         false},
        {"technical keeps no specialty", composerListing("technical", QStringLiteral("Κείμενο"), "electrician"),
         board(false, std::nullopt, std::nullopt), "technical", ListingType::Crew, "", "Κείμενο", "", false},
        {"jobs mode makes any listing crew and reads its marker line",
         composerListing("discussion", kSeekingBody, "chef"), board(true, false, std::nullopt), "crew",
         ListingType::Work, "chef", "Διαθέσιμος.", "crete", false},
        {"a new listing in the seeking-work view is work and reads the CV", std::nullopt,
         board(true, true, std::nullopt), "crew", ListingType::Work, "", "", "", true},
        {"the seeking-crew view reads no CV", std::nullopt, board(true, false, std::nullopt), "crew", ListingType::Crew,
         "", "", "", false},
        {"the view of both starts as crew and reads the CV", std::nullopt, board(true, std::nullopt, std::nullopt),
         "crew", ListingType::Crew, "", "", "", true},
        {"an edited listing on the crew page reads no CV", composerListing("crew", kCrewBody),
         board(true, std::nullopt, std::nullopt), "crew", ListingType::Crew, "", "Δύο ναύτες για τη σεζόν.", "cyclades",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ListingComposerValues values = ListingComposerRules::opening(c.existing, c.board);
        EXPECT_EQ(values.category, c.category);
        EXPECT_EQ(values.listingType, c.type);
        EXPECT_EQ(values.specialty, c.specialty);
        EXPECT_EQ(values.description, c.description);
        EXPECT_EQ(values.areaKey, c.areaKey);
        EXPECT_EQ(values.title, c.existing ? QStringLiteral("Τίτλος") : QString());
        // Jobs mode loads the detail fields of both listing types at once, so the number is 12 for
        // Crew and Work alike. This is what lets a user switch type without reopening the form.
        EXPECT_EQ(values.detailFields.size(), c.board.jobsMode ? 12 : 0);
        EXPECT_EQ(ListingComposerRules::readsCvFirst(c.board, c.existing.has_value()), c.readsCv);
    }
}

// Each case starts from values that pass and changes them, so the error comes from that change
// alone. Cases that break two rules at once pin down the order: openings before years, area before
// title, title before description.
TEST(ListingComposerRulesTest, SavesChecksRunInOrderAndTheFirstFailureNamesTheField)
{
    const QString openings = QStringLiteral("Αριθμός θέσεων");
    const QString years = QStringLiteral("Ελάχιστα έτη εμπειρίας");
    const QString openingsError = QStringLiteral("Enter between 1 and 999 openings.");
    const QString yearsError = QStringLiteral("Enter minimum years of experience from 0 to 99.");
    const QString areaError = QStringLiteral("Enter your area or port.");
    const QString emptyError = QStringLiteral("Enter a title and description.");
    const QString lengthError = QStringLiteral("The description and listing details must fit within 2,000 characters.");
    struct Case {
        const char* name;
        std::function<void(ListingComposerValues&)> edit;
        std::optional<QString> error;
        // Stays empty for the cases that pass, where no field is to be named.
        const char* field = "";
    };
    // Numbers are trimmed before they are judged: " 999 " passes, and blanks count as not given.
    // Zero is refused for openings, whose range starts at 1, but accepted for years, whose range
    // starts at 0.
    const Case cases[] = {
        {"openings 0", [&](auto& v) { v.details[openings] = QStringLiteral("0"); }, openingsError, "Αριθμός θέσεων"},
        {"four digits read back", [&](auto& v) { v.details[openings] = QStringLiteral("1000"); }, openingsError, "Αριθμός θέσεων"},
        {"words read back", [&](auto& v) { v.details[openings] = QStringLiteral("δύο"); }, openingsError, "Αριθμός θέσεων"},
        {"openings 999", [&](auto& v) { v.details[openings] = QStringLiteral(" 999 "); }, std::nullopt},
        {"openings empty", [&](auto& v) { v.details[openings] = QStringLiteral("  "); }, std::nullopt},
        {"years 0", [&](auto& v) { v.details[years] = QStringLiteral("0"); }, std::nullopt},
        {"years 100 read back", [&](auto& v) { v.details[years] = QStringLiteral("100"); }, yearsError, "Ελάχιστα έτη εμπειρίας"},
        {"openings are checked before years",
         [&](auto& v) {
             v.details[openings] = QStringLiteral("0");
             v.details[years] = QStringLiteral("100");
         },
         openingsError, "Αριθμός θέσεων"},
        {"a seeking-work listing never checks the offer's numbers",
         [&](auto& v) {
             // The refused value stays in the details, but a seeking-work listing does not write
             // the offer's fields, so a leftover from before the switch must not block its save.
             v.listingType = ListingType::Work;
             v.details[openings] = QStringLiteral("0");
         },
         std::nullopt},
        {"area other with a port of blanks",
         [&](auto& v) {
             v.areaKey = QStringLiteral("other");
             // Blanks count as no port. With the area "other" there is no area name to fall back
             // on, so the listing would not say where it is.
             v.location = QStringLiteral("   ");
         },
         areaError, "location"},
        {"area other with a port",
         [&](auto& v) {
             v.areaKey = QStringLiteral("other");
             v.location = QStringLiteral("Γαλαξίδι");
         },
         std::nullopt},
        {"a blank title", [&](auto& v) { v.title = QStringLiteral(" "); }, emptyError, "title"},
        {"a blank description", [&](auto& v) { v.description = QStringLiteral("\n "); }, emptyError, "description"},
        {"a blank title and description",
         [&](auto& v) {
             v.title.clear();
             v.description.clear();
         },
         emptyError, "title"},
        {"the area is checked before the title",
         [&](auto& v) {
             v.title.clear();
             v.areaKey = QStringLiteral("other");
         },
         areaError, "location"},
        {"a 2000-character description with a field line",
         [&](auto& v) {
             // The limit applies to the body as written, not to the description by itself: the pay
             // line comes on top of 2000 letters and goes over. The error still names the
             // description, the field that can be shortened.
             v.description = QString(2000, QLatin1Char('a'));
             v.pay = QStringLiteral("100");
         },
         lengthError, "description"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListingComposerValues values = composerCrew();
        c.edit(values);
        const ListingComposerCheck checked = ListingComposerRules::check(values, QStringLiteral("en"));
        EXPECT_EQ(checked.error, c.error);
        EXPECT_EQ(checked.field, QString::fromUtf8(c.field));
        if (!c.error) {
            // A passing check returns the very text that ListingBody writes, so the length that
            // was judged is the length that gets saved.
            EXPECT_EQ(checked.body, ListingBody::write(values, QStringLiteral("en")));
        }
    }

    // The same description alone fits, and area none with no port writes no area line.
    ListingComposerValues alone = composerCrew();
    alone.description = QString(2000, QLatin1Char('a'));
    const ListingComposerCheck fits = ListingComposerRules::check(alone, QStringLiteral("en"));
    EXPECT_EQ(fits.error, std::nullopt);
    // Exactly 2000 characters are accepted. With no field filled in, the body is the description
    // and nothing else, without even a leading empty line.
    EXPECT_EQ(fits.body, alone.description);
    EXPECT_EQ(ListingComposerRules::check(composerCrew(), QStringLiteral("el")).body, QStringLiteral("Για τη σεζόν."));
    ListingComposerValues greek = composerCrew();
    // The same rule fails in either language; only the message follows the language argument.
    greek.details[openings] = QStringLiteral("0");
    EXPECT_EQ(ListingComposerRules::check(greek, QStringLiteral("el")).error,
              QStringLiteral("Βάλε αριθμό θέσεων από 1 έως 999."));
}

// The type is switched by plain assignment, so keeping both sets depends on no step clearing the
// map. The choice is made only when check writes the body.
TEST(ListingComposerRulesTest, SwitchingTheListingTypeKeepsBothSetsOfDetailsAndWritesOnlyTheChosenOne)
{
    ListingComposerValues values = composerCrew();
    values.details[QStringLiteral("Καθήκοντα")] = QStringLiteral("Καθαριότητα καταστρώματος");
    values.listingType = ListingType::Work;
    values.details[QStringLiteral("Δεξιότητες")] = QStringLiteral("Κόμποι");
    values.listingType = ListingType::Crew;
    const QString offer = ListingComposerRules::check(values, QStringLiteral("el")).body;
    EXPECT_TRUE(offer.contains(QStringLiteral("Καθήκοντα: Καθαριότητα καταστρώματος")));
    EXPECT_FALSE(offer.contains(QStringLiteral("Κόμποι")));
    values.listingType = ListingType::Work;
    const QString seeking = ListingComposerRules::check(values, QStringLiteral("el")).body;
    // The marker line has to come first in a seeking-work body, since it is what tells the two
    // types apart when the listing is opened again.
    EXPECT_TRUE(seeking.startsWith(ListingBody::kSeekingWorkLine));
    EXPECT_TRUE(seeking.contains(QStringLiteral("Δεξιότητες: Κόμποι")));
    EXPECT_FALSE(seeking.contains(QStringLiteral("Καθαριότητα")));
    // The offer's entry is still in the map after two checks and a body that left it out, so going
    // back to Crew would write it again.
    EXPECT_EQ(values.details.value(QStringLiteral("Καθήκοντα")), QStringLiteral("Καθαριότητα καταστρώματος"));
}

TEST(ListingComposerRulesTest, ChoicesClearTheSpecialtyWriteTheVesselTextAndKeepTheTickOrder)
{
    ListingComposerValues values = composerPlain("freelancers");
    values.specialty = QStringLiteral("electrician");
    // The specialty is dropped with the category because it belongs to the category it was chosen
    // under: electrician is a freelancer specialty, and technical listings keep none.
    ListingComposerRules::chooseCategory(values, QStringLiteral("technical"));
    EXPECT_EQ(values.category, QStringLiteral("technical"));
    EXPECT_TRUE(values.specialty.isEmpty());

    // Type and size are joined by a slash. With only one of them given, as in the next call, the
    // text is that part alone without a separator.
    ListingComposerRules::chooseVessel(values, QStringLiteral("catamaran"), QStringLiteral("12to18"),
                                       QStringLiteral("en"));
    EXPECT_EQ(values.vessel, QStringLiteral("Catamaran / 12\u201318 m"));
    // The key "any" is a real choice and is written out as text. It differs from an empty key,
    // which stands for no choice and leaves the vessel empty below.
    ListingComposerRules::chooseVessel(values, QString(), QStringLiteral("any"), QStringLiteral("el"));
    EXPECT_EQ(values.vessel, QStringLiteral("Οποιοδήποτε μέγεθος"));
    ListingComposerRules::chooseVessel(values, QString(), QString(), QStringLiteral("el"));
    EXPECT_TRUE(values.vessel.isEmpty());

    QStringList keys;
    // Traced through the steps: b gives [b], a gives [b, a], b off gives [a], b on again goes to
    // the end as [a, b], and the second tick of a adds no duplicate.
    for (const auto& [key, on] :
         std::vector<std::pair<const char*, bool>>{{"b", true}, {"a", true}, {"b", false}, {"b", true}, {"a", true}})
        ListingComposerRules::tick(keys, QLatin1String(key), on);
    EXPECT_EQ(keys, (QStringList{"a", "b"}));
}

TEST(ListingComposerRulesTest, TheResultMapHoldsTheSixTextsAndADraftTakesItsPlaceOrTheFront)
{
    // A fixed time with 89 milliseconds, so that the expected stamp ends in .089 and shows that
    // the fraction is padded to three digits.
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    ListingComposerValues values = composerPlain("freelancers");
    values.specialty = QStringLiteral("mechanic");
    values.title = QStringLiteral("  Μηχανικός  ");
    // No id is given, so one is made from the time: milliseconds since the epoch times 1000. The
    // title is stored trimmed, although the values still hold the blanks around it.
    const JsonValue fresh = ListingComposerRules::resultMap(values, QStringLiteral("σώμα"), std::nullopt, now);
    QStringList keys;
    for (const auto& member : fresh.members())
        keys << member.first;
    // The keys are compared as an ordered list, so the order of the members counts as well as
    // their names.
    EXPECT_EQ(keys, (QStringList{"id", "category", "specialty", "title", "body", "updatedAt"}));
    EXPECT_EQ(fresh.value(QStringLiteral("id")).toString(), QString::number(now.toMSecsSinceEpoch() * 1000));
    EXPECT_EQ(fresh.value(QStringLiteral("title")).toString(), QStringLiteral("Μηχανικός"));
    EXPECT_EQ(fresh.value(QStringLiteral("specialty")).toString(), QStringLiteral("mechanic"));
    EXPECT_EQ(fresh.value(QStringLiteral("updatedAt")).toString(), QStringLiteral("2026-03-04T05:06:07.089"));
    // An id that is given is kept as it is. Saving a draft again therefore keeps its identity,
    // which placeDraft needs to find it.
    const JsonValue kept = ListingComposerRules::resultMap(values, QString(), QStringLiteral("d2"), now);
    EXPECT_EQ(kept.value(QStringLiteral("id")).toString(), QStringLiteral("d2"));

    const std::vector<JsonValue> drafts = {composerListing("technical", QStringLiteral("1")), kept,
                                           composerListing("discussion", QStringLiteral("3"))};
    std::vector<JsonValue> placed = ListingComposerRules::placeDraft(drafts, kept);
    ASSERT_EQ(placed.size(), 3u);
    // The draft sits between two others, so finding it at index 1 shows that it was replaced where
    // it stood and not moved to either end.
    EXPECT_EQ(placed[1], kept);
    JsonValue changed = kept;
    // Only the title differs while the id stays "d2". The changed draft still replaces the old
    // one, so drafts are matched by id and not by their whole content.
    changed.insert(QStringLiteral("title"), QStringLiteral("Άλλος"));
    placed = ListingComposerRules::placeDraft(drafts, changed);
    EXPECT_EQ(placed[1], changed);
    EXPECT_EQ(placed[0], drafts[0]);
    // The new listing's id matches none in the list, so it is put in front and the list grows from
    // three to four.
    placed = ListingComposerRules::placeDraft(drafts, fresh);
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(placed.front(), fresh);
}

TEST(ListingComposerRulesTest, DatesAreWrittenWithoutLeadingZerosAndPickedFromAYearBackToTenOn)
{
    const struct {
        QDate first;
        QDate last;
        const char* text;
    } cases[] = {
        {{2026, 1, 5}, {2026, 12, 31}, "5/1/2026 - 31/12/2026"},
        {{2027, 7, 9}, {2027, 7, 9}, "9/7/2027 - 9/7/2027"},
        {{2026, 10, 10}, {2027, 2, 1}, "10/10/2026 - 1/2/2027"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListingComposerRules::datesText({c.first, c.last}), QString::fromUtf8(c.text));
    // The bounds are counted in days, 365 back and 3650 ahead, not in calendar years. The ten
    // years after 19 December 2026 contain three leap days, in 2028, 2032 and 2036, so the end
    // falls on 16 December 2036 instead of the 19th.
    const CommunityDateRange bounds = ListingComposerRules::datesBounds(QDate(2026, 12, 19));
    EXPECT_EQ(bounds.start, QDate(2025, 12, 19));
    EXPECT_EQ(bounds.end, QDate(2036, 12, 16));
}

// In Greek the participle takes the gender of the noun, neuter for certificates and feminine for
// languages, and only a count of 1 is singular; 0 takes the plural. English has one form for all
// of these, so both functions must give the same text there.
TEST(ListingComposerRulesTest, SelectionCountsAgreeWithTheirNounInGreek)
{
    const struct {
        int count;
        const char* certificatesGreek;
        const char* languagesGreek;
        const char* english;
    } cases[] = {
        {0, "0 επιλεγμένα", "0 επιλεγμένες", "0 selected"},
        {1, "1 επιλεγμένο", "1 επιλεγμένη", "1 selected"},
        {3, "3 επιλεγμένα", "3 επιλεγμένες", "3 selected"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListingComposerRules::certificatesCount(c.count, QStringLiteral("el")),
                  QString::fromUtf8(c.certificatesGreek));
        EXPECT_EQ(ListingComposerRules::languagesCount(c.count, QStringLiteral("el")),
                  QString::fromUtf8(c.languagesGreek));
        EXPECT_EQ(ListingComposerRules::certificatesCount(c.count, QStringLiteral("en")), QString::fromUtf8(c.english));
        EXPECT_EQ(ListingComposerRules::languagesCount(c.count, QStringLiteral("en")), QString::fromUtf8(c.english));
    }
}
