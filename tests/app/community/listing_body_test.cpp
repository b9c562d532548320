/*
 * Checks how the values of the listing composer become the text of a post and are read back.
 * write() puts labelled lines, a blank line and the description together; the labels are Greek for
 * every writer, while area, certificate and language names follow the writer's language. read()
 * starts from an opened composer, whose category and detail fields decide which lines it takes as
 * fields, and leaves lines with unknown labels in the description. listedArea() splits a location
 * into a known area and the rest, postField() and visibleListingBody() work without a composer,
 * and fits() limits the length.
 */
#include "app/community/listing_body.h"
#include "app/maritime_cv/listing_options.h"
#include "tests/app/community/listing_test_printers.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;
using ListingType = ListingComposerValues::ListingType;

namespace {

// The composer on the board's crew pages shows all twelve detail fields.
QStringList crewDetailFields()
{
    // The Greek label names a detail in the values as well as in the body, so both sets are joined
    // by it, the offer's fields first.
    QStringList fields;
    for (const ListingDetailField& field : crewOfferDetailFields())
        fields << field.greek;
    for (const ListingDetailField& field : seekingWorkDetailFields())
        fields << field.greek;
    return fields;
}

// What the composer holds when it opens a listing of that category.
ListingComposerValues openedComposer(const QString& category)
{
    ListingComposerValues values;
    values.category = category;
    if (category == QLatin1String("crew"))
        values.detailFields = crewDetailFields();
    return values;
}

// A full crew offer, except that vessel and location stay empty. A test that needs a vessel line
// sets a text in the writer's language, and it must fit the type and size keys below for the round
// trip to hold.
ListingComposerValues crewOffer()
{
    ListingComposerValues values = openedComposer(QStringLiteral("crew"));
    values.areaKey = QStringLiteral("attica");
    values.vesselTypeKey = QStringLiteral("sailing");
    values.vesselSizeKey = QStringLiteral("18to24");
    // Employment is kept as its Greek label, not as a key, so it is written alike for either
    // language.
    values.employment = QStringLiteral("Εποχική");
    values.dates = QStringLiteral("3/7/2025 - 15/8/2025");
    values.pay = QStringLiteral("2500 € / month");
    // write() looks up each key's name in the writer's language and joins the names with
    // semicolons, so first_aid becomes First Aid or Πρώτες Βοήθειες.
    values.certificateKeys = {QStringLiteral("stcw_basic"), QStringLiteral("first_aid")};
    values.languageKeys = {QStringLiteral("el"), QStringLiteral("en")};
    values.details[QStringLiteral("Αριθμός θέσεων")] = QStringLiteral("2");
    values.details[QStringLiteral("Είδος εμπειρίας")] = QStringLiteral("Mediterranean charters");
    values.description = QStringLiteral("Two deckhands for the season.\nStart in June.");
    return values;
}

QStringList bodyLines(const QString& body)
{
    // split() keeps empty parts, so the blank line before the description appears as an empty
    // string in the expected lines.
    return body.split(QLatin1Char('\n'));
}

} // namespace

TEST(ListingBodyTest, EveryKindOfListingReadsBackIntoTheValuesItWasWrittenFrom)
{
    struct RoundTrip {
        const char* what;
        const char* language;
        ListingComposerValues values;
        QStringList expectedLines;
    };
    std::vector<RoundTrip> cases;

    ListingComposerValues englishOffer = crewOffer();
    // The size has an en dash, which read() needs to get back to the key 18to24; the reading test
    // below shows that a hyphen gives no size key.
    englishOffer.vessel = QString::fromUtf8("Sailing yacht / 18\u201324 m");
    cases.push_back({"crew offer, English writer, area without port",
                     "en",
                     englishOffer,
                     {QStringLiteral("Περιοχή: Attica / Piraeus"),
                      QString::fromUtf8("Σκάφος: Sailing yacht / 18\u201324 m"), QStringLiteral("Απασχόληση: Εποχική"),
                      QStringLiteral("Ημερομηνίες: 3/7/2025 - 15/8/2025"), QStringLiteral("Αμοιβή: 2500 € / month"),
                      QStringLiteral("Απαιτούμενα πιστοποιητικά: STCW Basic Safety; First Aid"),
                      QStringLiteral("Απαιτούμενες γλώσσες: Greek; English"), QStringLiteral("Αριθμός θέσεων: 2"),
                      QStringLiteral("Είδος εμπειρίας: Mediterranean charters"), QString(),
                      QStringLiteral("Two deckhands for the season."), QStringLiteral("Start in June.")}});

    ListingComposerValues greekOffer = crewOffer();
    // The label for attica already holds a slash, so the port becomes a third part: Αττική /
    // Πειραιάς / Vouliagmeni.
    greekOffer.location = QStringLiteral("Vouliagmeni");
    greekOffer.vessel = QString::fromUtf8("Ιστιοπλοϊκό / 18\u201324 μ.");
    greekOffer.description = QStringLiteral("Σεζόν.");
    cases.push_back({"crew offer, Greek writer, attica with a port",
                     "el",
                     greekOffer,
                     {QStringLiteral("Περιοχή: Αττική / Πειραιάς / Vouliagmeni"),
                      QString::fromUtf8("Σκάφος: Ιστιοπλοϊκό / 18\u201324 μ."), QStringLiteral("Απασχόληση: Εποχική"),
                      QStringLiteral("Ημερομηνίες: 3/7/2025 - 15/8/2025"), QStringLiteral("Αμοιβή: 2500 € / month"),
                      QStringLiteral("Απαιτούμενα πιστοποιητικά: STCW Βασικός Κύκλος; Πρώτες Βοήθειες"),
                      QStringLiteral("Απαιτούμενες γλώσσες: Ελληνικά; Αγγλικά"), QStringLiteral("Αριθμός θέσεων: 2"),
                      QStringLiteral("Είδος εμπειρίας: Mediterranean charters"), QString(), QStringLiteral("Σεζόν.")}});

    ListingComposerValues otherArea = openedComposer(QStringLiteral("crew"));
    // For the area other only the port is written. A crew location that matches no listed area
    // reads back as other, which closes the round trip.
    otherArea.areaKey = QStringLiteral("other");
    otherArea.location = QStringLiteral("Galaxidi");
    otherArea.description = QStringLiteral("Day skipper wanted.");
    cases.push_back({"crew offer, other area with a port",
                     "en",
                     otherArea,
                     {QStringLiteral("Περιοχή: Galaxidi"), QString(), QStringLiteral("Day skipper wanted.")}});

    ListingComposerValues seeking = openedComposer(QStringLiteral("crew"));
    // The type adds the Αγγελία line, and read() has to set it from there, because an opened
    // composer does not start out as seeking work.
    seeking.listingType = ListingType::Work;
    seeking.availability = QStringLiteral("2026-12-01/v2:CQ==");
    seeking.areaKey = QStringLiteral("crete");
    seeking.location = QStringLiteral("Chania");
    seeking.employment = QStringLiteral("Ημερήσια");
    seeking.details[QStringLiteral("Εμπειρία")] = QStringLiteral("5 years of experience");
    seeking.details[QStringLiteral("Επιπλέον περιοχές")] = QStringLiteral("Ionian");
    seeking.description = QStringLiteral("Available at short notice.");
    cases.push_back(
        {"seeking work, English writer read by anyone",
         "en",
         seeking,
         {QStringLiteral("Αγγελία: Αναζητώ εργασία"), QStringLiteral("Δημόσιες διαθέσιμες ημέρες: 2026-12-01/v2:CQ=="),
          QStringLiteral("Περιοχή: Crete / Chania"), QStringLiteral("Απασχόληση: Ημερήσια"),
          QStringLiteral("Εμπειρία: 5 years of experience"), QStringLiteral("Επιπλέον περιοχές: Ionian"), QString(),
          QStringLiteral("Available at short notice.")}});

    ListingComposerValues freelancers = openedComposer(QStringLiteral("freelancers"));
    // Outside crew no area key is set: the location is written as it stands and must come back
    // without a key, not as other.
    freelancers.location = QStringLiteral("Lavrio");
    freelancers.dates = QStringLiteral("1/5/2026 - 1/6/2026");
    freelancers.pay = QStringLiteral("40 €/h");
    freelancers.description = QStringLiteral("Marine electrician.");
    cases.push_back({"freelancers",
                     "el",
                     freelancers,
                     {QStringLiteral("Περιοχή: Lavrio"), QStringLiteral("Ημερομηνίες: 1/5/2026 - 1/6/2026"),
                      QStringLiteral("Αμοιβή: 40 €/h"), QString(), QStringLiteral("Marine electrician.")}});

    ListingComposerValues technical = openedComposer(QStringLiteral("technical"));
    technical.location = QStringLiteral("Πειραιάς");
    technical.description = QStringLiteral("Generator will not start.");
    cases.push_back({"technical with a port: three parts",
                     "el",
                     technical,
                     {QStringLiteral("Περιοχή: Πειραιάς"), QString(), QStringLiteral("Generator will not start.")}});

    ListingComposerValues charters = openedComposer(QStringLiteral("charters"));
    charters.location = QStringLiteral("Paros");
    charters.vessel = QString::fromUtf8("RIB / 12\u201318 m");
    charters.vesselTypeKey = QStringLiteral("rib");
    charters.vesselSizeKey = QStringLiteral("12to18");
    charters.pay = QStringLiteral("300 € / day");
    charters.description = QStringLiteral("Day trips.");
    cases.push_back({"charters",
                     "en",
                     charters,
                     {QStringLiteral("Περιοχή: Paros"), QString::fromUtf8("Σκάφος: RIB / 12\u201318 m"),
                      QStringLiteral("Αμοιβή: 300 € / day"), QString(), QStringLiteral("Day trips.")}});

    ListingComposerValues discussion = openedComposer(QStringLiteral("discussion"));
    // A discussion has no header, so no blank line is added either, and the line break is just
    // part of the text.
    discussion.description = QStringLiteral("Which antifouling lasts?\nAsking for a friend.");
    cases.push_back({"discussion: the description only",
                     "en",
                     discussion,
                     {QStringLiteral("Which antifouling lasts?"), QStringLiteral("Asking for a friend.")}});

    for (const RoundTrip& c : cases) {
        const QString body = ListingBody::write(c.values, QString::fromUtf8(c.language));
        EXPECT_EQ(bodyLines(body), c.expectedLines) << c.what;
        // The body is read into a fresh composer, so values beyond the category and its detail
        // fields can only match if they came from the body.
        EXPECT_EQ(ListingBody::read(body, openedComposer(c.values.category)), c.values) << c.what;
    }
}

TEST(ListingBodyTest, WritingTrimsValuesLeavesEmptyOnesOutAndKeepsFieldsToTheirCategories)
{
    ListingComposerValues values = crewOffer();
    // Spaces alone are empty once trimmed, so the whole Αμοιβή line is left out.
    values.pay = QStringLiteral("   ");
    values.dates = QStringLiteral("  1/6/2026 - 2/6/2026 ");
    // A key without a known name gives nothing to write, and with no name left the line goes too,
    // rather than standing there with an empty value.
    values.certificateKeys = {QStringLiteral("no_such_certificate")};
    values.languageKeys.clear();
    values.description = QStringLiteral("  text  \n");
    const QString body = ListingBody::write(values, QStringLiteral("en"));
    EXPECT_TRUE(bodyLines(body).contains(QStringLiteral("Ημερομηνίες: 1/6/2026 - 2/6/2026")));
    EXPECT_FALSE(body.contains(QStringLiteral("Αμοιβή")));
    EXPECT_FALSE(body.contains(QStringLiteral("Απαιτούμενα πιστοποιητικά")));
    EXPECT_FALSE(body.contains(QStringLiteral("Απαιτούμενες γλώσσες")));
    EXPECT_TRUE(body.endsWith(QStringLiteral("\n\ntext")));

    // A seeking-work listing carries the seeking-work fields only, a technical one no vessel,
    // employment, dates or pay, and a listing without fields is just its description.
    values.listingType = ListingType::Work;
    // The details still hold Αριθμός θέσεων from the offer, but write() picks fields by listing
    // type. With no availability set, the area line directly follows the type line.
    const QString seeking = ListingBody::write(values, QStringLiteral("en"));
    EXPECT_TRUE(seeking.startsWith(QStringLiteral("Αγγελία: Αναζητώ εργασία\nΠεριοχή: ")));
    EXPECT_FALSE(seeking.contains(QStringLiteral("Αριθμός θέσεων")));
    EXPECT_FALSE(seeking.contains(QStringLiteral("Δημόσιες διαθέσιμες ημέρες")));
    values.category = QStringLiteral("technical");
    // The listing type, area key, employment, dates and details are still set, but none of them is
    // written for a technical listing. Without a location no header line is left, and so no blank
    // line.
    values.location.clear();
    EXPECT_EQ(ListingBody::write(values, QStringLiteral("en")), QStringLiteral("text"));
}

TEST(ListingBodyTest, ReadingBackKeepsWhatNoFieldTakesInTheDescription)
{
    const QString body = QStringLiteral("Απαιτούμενες γλώσσες: Greek; Ελληνικά; Klingon\n"
                                        "Απαιτούμενα πιστοποιητικά: RYA Day Skipper\n"
                                        ": not a field\n"
                                        "Note: bring deck shoes\n"
                                        "Απαιτούμενη εμπειρία / πιστοποιητικά: two seasons\n"
                                        "Αμοιβή: 100\n"
                                        "Αμοιβή: 120\n"
                                        "Απασχόληση: Seasonal\n"
                                        "Σκάφος: Catamaran / 12-18 m\n"
                                        "\n"
                                        "Description.");
    const ListingComposerValues read = ListingBody::read(body, openedComposer(QStringLiteral("crew")));
    // Greek and Ελληνικά name the same language, so its key appears once.
    EXPECT_EQ(read.languageKeys, QStringList{QStringLiteral("el")});
    EXPECT_EQ(read.certificateKeys, QStringList{QStringLiteral("rya_day")});
    // The language line stays with only the name that was not recognised. Lines with an empty or
    // unknown label stay whole and in order, while the certificate line is gone because its one
    // name was taken.
    EXPECT_EQ(read.description,
              QStringLiteral("Απαιτούμενες γλώσσες: Klingon\n: not a field\nNote: bring deck shoes\n\nDescription."));
    // The label Απαιτούμενη εμπειρία / πιστοποιητικά is read as another name for this detail.
    EXPECT_EQ(read.details.value(QStringLiteral("Είδος εμπειρίας")), QStringLiteral("two seasons"));
    // When a label is repeated the later line wins, here 120 over 100.
    EXPECT_EQ(read.pay, QStringLiteral("120"));
    // Only the Greek label is an employment type; the size was written with a hyphen.
    EXPECT_EQ(read.employment, QString());
    // Type and size are matched separately, so one can be found without the other, and the text
    // itself is kept as written.
    EXPECT_EQ(read.vesselTypeKey, QStringLiteral("catamaran"));
    EXPECT_EQ(read.vesselSizeKey, QString());
    EXPECT_EQ(read.vessel, QStringLiteral("Catamaran / 12-18 m"));

    // Outside the crew pages selection lines and unknown fields are description.
    const ListingComposerValues charter = ListingBody::read(
        QStringLiteral("Απαιτούμενες γλώσσες: Greek\nΣκάφος: Yacht"), openedComposer(QStringLiteral("charters")));
    EXPECT_TRUE(charter.languageKeys.isEmpty());
    // The vessel line is still taken as a field here, though Yacht matches no listed type, so only
    // the language line is left as text.
    EXPECT_EQ(charter.description, QStringLiteral("Απαιτούμενες γλώσσες: Greek"));
    EXPECT_EQ(charter.vesselTypeKey, QString());
    // A discussion's whole body is its description.
    EXPECT_EQ(ListingBody::read(QStringLiteral("Περιοχή: Syros\n\nHi"), openedComposer(QStringLiteral("discussion")))
                  .description,
              QStringLiteral("Περιοχή: Syros\n\nHi"));
}

TEST(ListingBodyTest, ListedAreasMatchWholeLabelsInEitherLanguage)
{
    struct AreaCase {
        const char* location;
        const char* key; // "" when no area matches
        const char* label;
        const char* port; // what the composer's location becomes
    };
    const AreaCase cases[] = {
        {"Paros / Antiparos", "paros", "Paros / Antiparos", ""},
        {"Πάρος / Αντίπαρος / Νάουσα", "paros", "Πάρος / Αντίπαρος", "Νάουσα"},
        {"Paros / Antiparos / Naousa", "paros", "Paros / Antiparos", "Naousa"},
        {"Άλλη περιοχή / λιμάνι", "other", "Άλλη περιοχή / λιμάνι", ""},
        {"Crete / Chania / Old port", "crete", "Crete", "Chania / Old port"},
        {"Paros", "", "", "Paros"},
        {"Cretea", "", "", "Cretea"},
    };
    for (const AreaCase& c : cases) {
        const QString location = QString::fromUtf8(c.location);
        // Labels contain slashes themselves, so the text cannot be cut at the first one: Paros /
        // Antiparos / Naousa must give the label Paros / Antiparos and the port Naousa. Paros
        // alone is half a label and Cretea merely starts with one, so neither matches.
        const auto area = ListingBody::listedArea(location);
        EXPECT_EQ(area ? area->key : QString(), QString::fromUtf8(c.key)) << c.location;
        // The label comes back in the language of the text, while the key is the same for both
        // languages.
        EXPECT_EQ(area ? area->label : QString(), QString::fromUtf8(c.label)) << c.location;
        const ListingComposerValues read = ListingBody::read(QStringLiteral("Περιοχή: ") + location,
                                                             openedComposer(QStringLiteral("crew")));
        // other comes about in two ways: from its own label, which leaves the location empty, and
        // from text that matches no area, which is kept whole as the location.
        EXPECT_EQ(read.areaKey, area ? area->key : QStringLiteral("other")) << c.location;
        EXPECT_EQ(read.location, QString::fromUtf8(c.port)) << c.location;
    }
}

TEST(ListingBodyTest, SingleFieldsAndTheVisibleBody)
{
    const QString body = QStringLiteral("Αγγελία: Αναζητώ εργασία\nΔημόσιες διαθέσιμες ημέρες: 2026-12-01/v2:CQ==\n"
                                        "Περιοχή:  Syros \n\nΠεριοχή: in the description");
    JsonValue post = JsonValue::object();
    post.insert(QStringLiteral("body"), body);
    // The label also occurs below the blank line, but the header's value is the one returned,
    // trimmed.
    EXPECT_EQ(ListingBody::postField(post, QStringLiteral("Περιοχή")), QStringLiteral("Syros"));
    EXPECT_EQ(ListingBody::postField(post, QStringLiteral("Αμοιβή")), QString());
    EXPECT_EQ(ListingBody::postField(post, QStringLiteral("Αγγελία")), QStringLiteral("Αναζητώ εργασία"));
    EXPECT_EQ(ListingBody::postField(JsonValue::object(), QStringLiteral("Περιοχή")), QString());
    // Only the availability line is removed; the rest is passed on unchanged, including the spaces
    // around Syros that postField() trims.
    EXPECT_EQ(ListingBody::visibleListingBody(body),
              QStringLiteral("Αγγελία: Αναζητώ εργασία\nΠεριοχή:  Syros \n\nΠεριοχή: in the description"));
}

TEST(ListingBodyTest, TheLengthLimitCountsUtf16Units)
{
    const QString sailboat = QString::fromUcs4(U"\U000026F5");
    const QString wave = QString::fromUcs4(U"\U0001F30A"); // two UTF-16 units
    // This letter takes two bytes in UTF-8, so 2000 of them would not fit if bytes were counted.
    EXPECT_TRUE(ListingBody::fits(QString(2000, QChar(0x03B1))));
    EXPECT_FALSE(ListingBody::fits(QString(2001, QChar(0x03B1))));
    // 1000 waves are 2000 units and just fit; the sailboat, a single unit, makes 2001, although
    // the text then has only 1001 code points.
    EXPECT_TRUE(ListingBody::fits(wave.repeated(1000)));
    EXPECT_FALSE(ListingBody::fits(wave.repeated(1000) + sailboat));
}
