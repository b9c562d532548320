/*
 * Checks how CV data held as JSON turns into the values of a listing composer. The CV text goes
 * through fillCv into a JsonValue, and filled runs ListingCvFill::fillFromCv over a copy of the
 * starting values, so a test can compare what was there before with what the fill left. Starting
 * values such as "typed before" show which fields a fill replaces, clears or keeps. Labels follow
 * the language passed in, while the keys of the details map and the employment values are Greek
 * even when that language is "en".
 */
#include "app/community/listing_cv_fill.h"
#include "app/maritime_cv/listing_options.h"
#include "tests/app/community/listing_test_printers.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

JsonValue fillCv(const char* json)
{
    return JsonValue::parse(QByteArray(json));
}

// Takes the starting values by copy because fillFromCv writes into its argument. The last test
// relies on this when it passes the same before value to three fills.
ListingComposerValues filled(const JsonValue& cv, const QString& language, ListingComposerValues values = {})
{
    ListingCvFill::fillFromCv(cv, values, language);
    return values;
}

// A code point above U+FFFF takes two UTF-16 units, so 150 emoji give a QString of size 300. That
// difference lets a test tell a cut by code points from a cut by units.
QString repeatedCodePoint(char32_t codePoint, int count)
{
    return QString::fromUcs4(&codePoint, 1).repeated(count);
}

} // namespace

TEST(ListingCvFillTest, TitleAndSpecialtyComeFromTheCrewTitleOrTheRole)
{
    struct TitleCase {
        const char* what;
        JsonValue cv;
        const char* language;
        const char* typedTitle;
        const char* specialty;
        QString title;
    };
    // A known crew title sets both the specialty and the label in the title. Without one, the role
    // is matched against the crew titles regardless of case; a role that matches none still
    // becomes the label but leaves the specialty empty. The key "other" takes its label from the
    // role, with blank lines dropped and the rest joined by "; ". A title of spaces counts as not
    // typed.
    const TitleCase cases[] = {
        {"crew title", fillCv(R"({"crewTitle":" deckhand "})"), "en", "", "deckhand",
         QStringLiteral("Seeking work as Deckhand")},
        {"role in capitals names a crew title", fillCv(R"({"crewTitle":"","role":"DECKHAND"})"), "en", "", "deckhand",
         QStringLiteral("Seeking work as Deckhand")},
        {"Greek role, Greek screen", fillCv(R"({"role":"ναύτης"})"), "el", "", "deckhand",
         QStringLiteral("Αναζητώ εργασία ως Ναύτης")},
        {"role of no crew title", fillCv(R"({"role":"Harbour pilot"})"), "en", "", "",
         QStringLiteral("Seeking work as Harbour pilot")},
        {"other uses the role's lines", fillCv(R"({"crewTitle":"other","role":"Yacht photographer\r\n\nDrone pilot"})"),
         "en", "", "other", QStringLiteral("Seeking work as Yacht photographer; Drone pilot")},
        {"other without a role", fillCv(R"({"crewTitle":"other"})"), "en", "", "other", QString()},
        {"unknown crew title", fillCv(R"({"crewTitle":"harbour_master"})"), "en", "", "", QString()},
        {"a typed title stays", fillCv(R"({"crewTitle":"chef"})"), "en", "Chef for August", "chef",
         QStringLiteral("Chef for August")},
        {"a blank title is replaced", fillCv(R"({"crewTitle":"chef"})"), "el", "   ", "chef",
         QStringLiteral("Αναζητώ εργασία ως Μάγειρας")},
    };
    for (const TitleCase& c : cases) {
        ListingComposerValues values;
        values.title = QString::fromUtf8(c.typedTitle);
        values = filled(c.cv, QString::fromUtf8(c.language), values);
        EXPECT_EQ(values.specialty, QString::fromUtf8(c.specialty)) << c.what;
        // An empty expected title means that the typed one must still be there; in both such rows
        // that is the empty string.
        EXPECT_EQ(values.title, c.title.isEmpty() ? QString::fromUtf8(c.typedTitle) : c.title) << c.what;
    }

    // The label is cut to 100 code points, never inside a surrogate pair.
    JsonValue cv = JsonValue::object();
    // The role matches no crew title, so it is the label itself. Of its 300 UTF-16 units 200
    // remain, which is 100 whole emoji, and the "Seeking work as " prefix does not count towards
    // the limit.
    cv.insert(QStringLiteral("role"), repeatedCodePoint(U'\U0001F6A2', 150));
    EXPECT_EQ(filled(cv, QStringLiteral("en")).title,
              QStringLiteral("Seeking work as ") + repeatedCodePoint(U'\U0001F6A2', 100));
}

TEST(ListingCvFillTest, OneEmploymentTypeIsChosenOnlyWhenExactlyOneIsCollected)
{
    struct EmploymentCase {
        const char* cv;
        const char* employment;
    };
    // Only a JSON true counts as collected: the text "true" and a false are both ignored. Two
    // collected types, as in freelance with seasonal, are ambiguous, so the employment chosen
    // earlier stays.
    const EmploymentCase cases[] = {
        {R"({"seasonal":true})", "Εποχική"},   {R"({"freelance":true,"permanent":false})", "Συνεργασία freelance"},
        {R"({"permanent":true})", "Μόνιμη"},   {R"({"freelance":true,"seasonal":true})", "Ημερήσια"},
        {R"({"shortTerm":true})", "Ημερήσια"}, {R"({"seasonal":"true"})", "Ημερήσια"},
        {R"({"role":""})", "Ημερήσια"},
    };
    for (const EmploymentCase& c : cases) {
        ListingComposerValues values;
        // A starting choice that is not empty shows that the fill leaves the field alone, rather
        // than clearing it, when it cannot settle on one type.
        values.employment = QStringLiteral("Ημερήσια");
        EXPECT_EQ(filled(fillCv(c.cv), QStringLiteral("en"), values).employment, QString::fromUtf8(c.employment))
            << c.cv;
    }
}

TEST(ListingCvFillTest, ExperienceJoinsYearsAndHistoryAndIsCutTo250CodePoints)
{
    const QString x300(300, QLatin1Char('x'));
    // 248 letters, three spaces and 60 letters make 311 characters. Keeping 249 to leave room for
    // the ellipsis ends on the first space, which is then dropped, so the result is 248 letters
    // and the ellipsis.
    const QString spaceAt249 = QString(248, QLatin1Char('a')) + QStringLiteral("   ") + QString(60, QLatin1Char('b'));
    struct ExperienceCase {
        const char* what;
        JsonValue years;
        QString history;
        const char* language;
        QString expected;
    };
    // Years may arrive as text or as a number, and a zero is a real answer, not a missing one. The
    // limit of 250 includes the ellipsis: 300 characters become 249 plus "…", while exactly 250
    // pass unchanged.
    const ExperienceCase cases[] = {
        {"years alone", JsonValue("5"), QString(), "en", QStringLiteral("5 years of experience")},
        {"zero years as a number are kept", JsonValue(0), QString(), "en", QStringLiteral("0 years of experience")},
        {"years and history", JsonValue(7), QStringLiteral("Mate on Lady M\nSkipper"), "el",
         QStringLiteral("7 έτη εμπειρίας · Mate on Lady M; Skipper")},
        {"300 characters", JsonValue(), x300, "en", QString(249, QLatin1Char('x')) + QStringLiteral("…")},
        {"exactly 250 characters stay", JsonValue(), x300.left(250), "en", x300.left(250)},
        {"the cut drops trailing spaces", JsonValue(), spaceAt249, "en",
         QString(248, QLatin1Char('a')) + QStringLiteral("…")},
        {"code points, not units", JsonValue(), repeatedCodePoint(U'\U0001F30A', 300), "en",
         repeatedCodePoint(U'\U0001F30A', 249) + QStringLiteral("…")},
        {"nothing", JsonValue(), QString(), "en", QString()},
    };
    for (const ExperienceCase& c : cases) {
        JsonValue cv = JsonValue::object();
        // Gives each CV some content besides years and history, so the "nothing" row tests a CV
        // that is filled in but has no experience.
        cv.insert(QStringLiteral("summary"), QStringLiteral("s"));
        // Null years leave the key out of the CV altogether instead of storing a JSON null.
        if (!c.years.isNull())
            cv.insert(QStringLiteral("years"), c.years);
        cv.insert(QStringLiteral("experienceHistory"), c.history);
        ListingComposerValues values;
        // Experience is replaced even by nothing: the "nothing" row expects an empty string where
        // this text was.
        values.details[QStringLiteral("Εμπειρία")] = QStringLiteral("typed before");
        EXPECT_EQ(filled(cv, QString::fromUtf8(c.language), values).details.value(QStringLiteral("Εμπειρία")),
                  c.expected)
            << c.what;
    }
}

TEST(ListingCvFillTest, SelectedDetailsListEveryChoiceOnceInOrder)
{
    struct DetailCase {
        const char* what;
        const char* cv;
        const char* language;
        const char* expected;
    };
    // The order is selected keys, then custom entries, then the free text, and a text equal to an
    // earlier one is dropped. In the first row "no_such_key" has no label and vanishes, and "Yacht
    // rating" appears once although it is both a custom entry and the free text. Blank strings and
    // numbers inside a list are skipped without losing their neighbours.
    const DetailCase cases[] = {
        {"known keys, a custom entry equal to the free text, the free text",
         R"({"certificateKeys":["stcw_basic","no_such_key"],"customSelections":{"certificates":["Yacht rating"]},"certificates":"Yacht rating"})",
         "en", "STCW Basic Safety; Yacht rating"},
        {"a certificate both selected and typed as its label",
         R"({"certificateKeys":["stcw_basic"],"certificates":"STCW Basic Safety"})", "en", "STCW Basic Safety"},
        {"Greek labels, lines of the free text joined",
         R"({"certificateKeys":["first_aid","speedboat"],"certificates":"Ναυαγοσώστης\nΔίπλωμα ταχυπλόου"})", "el",
         "Πρώτες Βοήθειες; Άδεια Χειριστή Ταχύπλοου; Ναυαγοσώστης; Δίπλωμα ταχυπλόου"},
        {"values of the wrong kind add nothing",
         R"({"certificateKeys":"stcw_basic","customSelections":{"certificates":[" ",7,"GMDSS"]}})", "en", "GMDSS"},
        {"custom selections not a map", R"({"certificateKeys":[3,"gmdss_goc"],"customSelections":["x"]})", "en",
         "GMDSS GOC"},
    };
    // The name of the free text field also picks the list inside customSelections, which is why
    // "certificates" appears in both places in the JSON.
    for (const DetailCase& c : cases)
        EXPECT_EQ(ListingCvFill::selectedDetails(fillCv(c.cv), QStringLiteral("certificates"),
                                                 QStringLiteral("certificateKeys"), certificateOptions(),
                                                 QString::fromUtf8(c.language)),
                  QString::fromUtf8(c.expected))
            << c.what;

    // A lone carriage return breaks a line just as a newline does; each piece is trimmed and blank
    // pieces leave no empty "; " behind.
    EXPECT_EQ(ListingCvFill::oneLine(QStringLiteral("\r\n a \r\r b\n\n  \nc ")), QStringLiteral("a; b; c"));
}

TEST(ListingCvFillTest, PayCarriesTheRateAndItsUnit)
{
    struct PayCase {
        const char* cv;
        const char* language;
        const char* pay;
    };
    // The euro sign and the unit come together: a missing or unknown unit leaves the bare rate. A
    // blank rate counts as no rate even with a valid unit, so the earlier pay stays.
    const PayCase cases[] = {
        {R"({"rate":"90","rateUnit":"week"})", "en", "90 € / week"},
        {R"({"rate":"90","rateUnit":"week"})", "el", "90 € / εβδομάδα"},
        {R"({"rate":120,"rateUnit":"month"})", "en", "120 € / month"},
        {R"({"rate":"90"})", "en", "90"},
        {R"({"rate":"90","rateUnit":"year"})", "en", "90"},
        {R"({"rate":"  ","rateUnit":"day"})", "en", "typed before"},
    };
    for (const PayCase& c : cases) {
        ListingComposerValues values;
        values.pay = QStringLiteral("typed before");
        EXPECT_EQ(filled(fillCv(c.cv), QString::fromUtf8(c.language), values).pay, QString::fromUtf8(c.pay))
            << c.cv << " " << c.language;
    }
}

TEST(ListingCvFillTest, AFillReplacesTheChoicesAndDetailsAndAnEmptyCvChangesNothing)
{
    ListingComposerValues before;
    before.title = QStringLiteral("Mine");
    before.areaKey = QStringLiteral("crete");
    before.location = QStringLiteral("Chania");
    before.vessel = QStringLiteral("Old vessel");
    before.description = QStringLiteral("typed");
    before.details[QStringLiteral("Επιπλέον περιοχές")] = QStringLiteral("typed");
    EXPECT_EQ(filled(JsonValue::object(), QStringLiteral("en"), before), before);

    const JsonValue cv = fillCv(
        R"({"area":"paros","vesselType":"catamaran","vesselSize":"12to18","basePort":"Naousa\nParos",
        "vessels":"Lagoon 42\nBali 4.1","languageKeys":["en","el"],"skillKeys":["navigation"],"traitKeys":["teamwork"],
        "summary":"  Reliable deckhand.  "})");
    const ListingComposerValues after = filled(cv, QStringLiteral("el"), before);
    EXPECT_EQ(after.areaKey, QStringLiteral("paros"));
    EXPECT_EQ(after.vesselTypeKey, QStringLiteral("catamaran"));
    EXPECT_EQ(after.vesselSizeKey, QStringLiteral("12to18"));
    EXPECT_EQ(after.location, QStringLiteral("Naousa; Paros"));
    // Built from the labels of the type and size keys. The CV's "vessels" text goes to the details
    // instead.
    EXPECT_EQ(after.vessel, QString::fromUtf8("Καταμαράν / 12\u201318 μ."));
    EXPECT_EQ(after.description, QStringLiteral("Reliable deckhand."));
    EXPECT_EQ(after.title, QStringLiteral("Mine"));
    // QMap equality compares keys as well as values, so details with nothing to show must be
    // present with an empty string. The extra areas typed before are cleared that way.
    const QMap<QString, QString> details = {
        {QStringLiteral("Εμπειρία"), QString()},
        {QStringLiteral("Πιστοποιητικά / διπλώματα"), QString()},
        {QStringLiteral("Γλώσσες"), QStringLiteral("Αγγλικά; Ελληνικά")},
        {QStringLiteral("Δεξιότητες"), QStringLiteral("Ναυσιπλοΐα")},
        {QStringLiteral("Επαγγελματικά χαρακτηριστικά"), QStringLiteral("Ομαδικότητα")},
        {QStringLiteral("Εμπειρία σε σκάφη"), QStringLiteral("Lagoon 42; Bali 4.1")},
        {QStringLiteral("Επιπλέον περιοχές"), QString()},
    };
    EXPECT_EQ(after.details, details);

    // Keys no table holds leave the choices and the vessel text empty.
    const ListingComposerValues unknown = filled(
        fillCv(R"({"area":"atlantis","vesselType":"ark","vesselSize":"huge"})"), QStringLiteral("en"), before);
    EXPECT_EQ(unknown.areaKey, QString());
    EXPECT_EQ(unknown.vesselTypeKey, QString());
    EXPECT_EQ(unknown.vessel, QString());
    // This CV has no base port, so the earlier "Chania" is cleared instead of being left beside a
    // different area.
    EXPECT_EQ(unknown.location, QString());
}
