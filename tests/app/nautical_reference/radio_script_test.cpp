/*
 * Checks the spoken MAYDAY and PAN PAN texts from the smallest piece upwards: one coordinate, then
 * whether a position fix is good enough to be read out, then complete scripts in English and
 * Greek. The current time is passed in as a fixed value, so the age of a fix is exact and the
 * results do not depend on the clock. A missing fix, an unusable fix or a blank name puts a
 * bracketed prompt in the text instead of a value.
 */
#include "app/nautical_reference/radio_script.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

const QDateTime kRadioNow = QDateTime::fromString(QStringLiteral("2026-07-01T10:00:00.000Z"), Qt::ISODateWithMs);

// Builds a fix taken ageMs before the fixed time. A negative age puts it in the future: -30000
// means 30 seconds ahead.
RadioScriptFix radioFix(qint64 ageMs, double accuracy)
{
    return {37.9838, 23.7275, accuracy, kRadioNow.addMSecs(-ageMs)};
}

// Returns the script as separate lines, so the tests can compare or index them. A null fix stands
// for no known position.
QStringList radioLines(bool mayday, const QString& name, const RadioScriptFix* fix, const char* language)
{
    return radioScript(mayday, name, fix, kRadioNow, QString::fromLatin1(language)).split(QLatin1Char('\n'));
}

} // namespace

TEST(RadioCoordinateTest, DegreesAndRoundedMinutesCarryIntoTheDegreesWithTheHemisphereInEachLanguage)
{
    struct Case {
        double value;
        bool latitude;
        const char* english;
        const char* greek;
    };
    // The fraction of a degree times 60 gives the minutes: 0.9838 × 60 = 59.028. Rounding can
    // reach sixty: 0.9999999 × 60 = 59.999994 becomes 60.000 and must carry, so 37 turns into 38°
    // 0.000. For 10.9999915 the product is 59.99949, which rounds to 59.999 and does not carry.
    // The sign only selects the hemisphere, and zero counts as north or east.
    const Case cases[] = {
        {37.9838, true, "37° 59.028΄ NORTH", "37° 59.028΄ ΒΟΡΕΙΑ"},
        {-0.5, false, "0° 30.000΄ WEST", "0° 30.000΄ ΔΥΤΙΚΑ"},
        {0, true, "0° 0.000΄ NORTH", "0° 0.000΄ ΒΟΡΕΙΑ"},
        {0, false, "0° 0.000΄ EAST", "0° 0.000΄ ΑΝΑΤΟΛΙΚΑ"},
        {37.9999999, true, "38° 0.000΄ NORTH", "38° 0.000΄ ΒΟΡΕΙΑ"},
        {-179.9999999, false, "180° 0.000΄ WEST", "180° 0.000΄ ΔΥΤΙΚΑ"},
        {-33.8568, true, "33° 51.408΄ SOUTH", "33° 51.408΄ ΝΟΤΙΑ"},
        {23.7275, false, "23° 43.650΄ EAST", "23° 43.650΄ ΑΝΑΤΟΛΙΚΑ"},
        // Just below the carry the minutes stay below sixty.
        {10.9999915, true, "10° 59.999΄ NORTH", "10° 59.999΄ ΒΟΡΕΙΑ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(radioCoordinate(c.value, c.latitude, QStringLiteral("en")), QString::fromUtf8(c.english)) << c.value;
        EXPECT_EQ(radioCoordinate(c.value, c.latitude, QStringLiteral("el")), QString::fromUtf8(c.greek)) << c.value;
    }
    // The minute sign is the Greek tonos followed by a space, in both languages.
    EXPECT_TRUE(radioCoordinate(1, true, QStringLiteral("en")).contains(QStringLiteral("0.000\u0384 ")));
}

TEST(RadioScriptFixTest, AFixCountsWhenYoungerThanSixWholeMinutesAndAccurateTo500Metres)
{
    struct Case {
        const char* label;
        qint64 ageMs;
        double accuracy;
        bool counts;
    };
    // Age counts in whole minutes, so 5 min 59.999 s is still 5 and passes, while 6 min 0 s does
    // not. The accuracy limit includes 500 itself. NaN compares false with any number, so it
    // passes only as long as the check rejects values above 500; a check that accepts values up to
    // 500 would drop it.
    const Case cases[] = {
        {"5 min 59 s at 500 m", 5 * 60000 + 59000, 500, true},
        {"5 min 59.999 s", 6 * 60000 - 1, 10, true},
        {"6 min 0 s", 6 * 60000, 10, false},
        {"500.1 m", 0, 500.1, false},
        {"an accuracy that is no number", 0, std::nan(""), true},
        {"a fix a little in the future", -30000, 10, true},
    };
    for (const Case& c : cases) {
        const RadioScriptFix fix = radioFix(c.ageMs, c.accuracy);
        EXPECT_EQ(radioScriptFixCounts(fix, kRadioNow), c.counts) << c.label;
        // The same cases go through the text as well, so the prompt appears exactly when the fix
        // does not count.
        const QString line = radioLocationText(&fix, kRadioNow, QStringLiteral("en"));
        EXPECT_EQ(line,
                  c.counts ? QStringLiteral("37° 59.028΄ NORTH, 23° 43.650΄ EAST")
                           : QStringLiteral("[STATE YOUR VERIFIED POSITION]"))
            << c.label;
    }
    EXPECT_EQ(radioLocationText(nullptr, kRadioNow, QStringLiteral("el")),
              QStringLiteral("[ΑΝΑΦΕΡΕ ΤΗΝ ΕΠΙΒΕΒΑΙΩΜΕΝΗ ΘΕΣΗ]"));
}

TEST(RadioScriptTest, BothScriptsInBothLanguagesCarryTheNameAndThePosition)
{
    const RadioScriptFix fix = radioFix(60000, 12);
    // Outer spaces are removed from the name and the rest is put in capitals, but the double space
    // inside it stays.
    EXPECT_EQ(radioLines(true, QStringLiteral(" sea  breeze "), &fix, "en"),
              (QStringList{"MAYDAY, MAYDAY, MAYDAY.", "THIS IS SEA  BREEZE, SEA  BREEZE, SEA  BREEZE.",
                           "MAYDAY SEA  BREEZE.", "MY POSITION IS 37° 59.028΄ NORTH, 23° 43.650΄ EAST.",
                           "[STATE THE NATURE OF DISTRESS].", "WE REQUIRE IMMEDIATE ASSISTANCE.",
                           "[STATE PERSONS ON BOARD AND OTHER VITAL INFORMATION].", "OVER."}));
    // Capitals keep the Greek accent, so Αύρα becomes ΑΎΡΑ.
    EXPECT_EQ(radioLines(true, QStringLiteral("Αύρα"), &fix, "el"),
              (QStringList{"ΜΕΪΝΤΕΪ, ΜΕΪΝΤΕΪ, ΜΕΪΝΤΕΪ.", "ΕΔΩ ΑΎΡΑ, ΑΎΡΑ, ΑΎΡΑ.", "ΜΕΪΝΤΕΪ ΑΎΡΑ.",
                           "Η ΘΕΣΗ ΜΑΣ ΕΙΝΑΙ 37° 59.028΄ ΒΟΡΕΙΑ, 23° 43.650΄ ΑΝΑΤΟΛΙΚΑ.", "[ΠΕΣ ΤΙ ΣΥΜΒΑΙΝΕΙ].",
                           "ΧΡΕΙΑΖΟΜΑΣΤΕ ΑΜΕΣΗ ΒΟΗΘΕΙΑ.",
                           "[ΠΕΣ ΠΟΣΑ ΑΤΟΜΑ ΕΙΝΑΙ ΣΤΟ ΣΚΑΦΟΣ ΚΑΙ ΑΛΛΕΣ ΚΡΙΣΙΜΕΣ ΠΛΗΡΟΦΟΡΙΕΣ].", "ΟΒΕΡ."}));
    // Without a fix the prompt takes the place of the coordinates inside the sentence, and the
    // line count stays the same.
    EXPECT_EQ(radioLines(false, QStringLiteral("Thalassa"), nullptr, "en"),
              (QStringList{"PAN PAN, PAN PAN, PAN PAN.", "ALL STATIONS, ALL STATIONS, ALL STATIONS.",
                           "THIS IS THALASSA, THALASSA, THALASSA.", "MY POSITION IS [STATE YOUR VERIFIED POSITION].",
                           "[STATE THE URGENT PROBLEM].", "[STATE ASSISTANCE REQUIRED].", "OVER."}));
    // A name in Latin letters stays in Latin letters within the Greek script.
    EXPECT_EQ(
        radioLines(false, QStringLiteral("Thalassa"), &fix, "el"),
        (QStringList{"ΠΑΝ ΠΑΝ, ΠΑΝ ΠΑΝ, ΠΑΝ ΠΑΝ.",
                     "ΠΡΟΣ ΟΛΟΥΣ ΤΟΥΣ ΣΤΑΘΜΟΥΣ, ΠΡΟΣ ΟΛΟΥΣ ΤΟΥΣ ΣΤΑΘΜΟΥΣ, ΠΡΟΣ ΟΛΟΥΣ ΤΟΥΣ ΣΤΑΘΜΟΥΣ.",
                     "ΕΔΩ THALASSA, THALASSA, THALASSA.", "Η ΘΕΣΗ ΜΑΣ ΕΙΝΑΙ 37° 59.028΄ ΒΟΡΕΙΑ, 23° 43.650΄ ΑΝΑΤΟΛΙΚΑ.",
                     "[ΠΕΣ ΤΟ ΕΠΕΙΓΟΝ ΠΡΟΒΛΗΜΑ].", "[ΠΕΣ ΤΙ ΒΟΗΘΕΙΑ ΧΡΕΙΑΖΕΣΑΙ].", "ΟΒΕΡ."}));
}

TEST(RadioScriptTest, ABlankNameGivesThePlaceholderThreeTimesInLineTwoAndOnceInLineThree)
{
    // A name of spaces only must behave like an empty one; otherwise the call would contain a gap
    // where the name belongs.
    for (const char* blank : {"", "   "}) {
        const QStringList english = radioLines(true, QString::fromLatin1(blank), nullptr, "en");
        EXPECT_EQ(english.at(1), QStringLiteral("THIS IS [VESSEL NAME], [VESSEL NAME], [VESSEL NAME]."));
        EXPECT_EQ(english.at(2), QStringLiteral("MAYDAY [VESSEL NAME]."));
        const QStringList greek = radioLines(true, QString::fromLatin1(blank), nullptr, "el");
        EXPECT_EQ(greek.at(1), QStringLiteral("ΕΔΩ [ΟΝΟΜΑ ΣΚΑΦΟΥΣ], [ΟΝΟΜΑ ΣΚΑΦΟΥΣ], [ΟΝΟΜΑ ΣΚΑΦΟΥΣ]."));
        EXPECT_EQ(greek.at(2), QStringLiteral("ΜΕΪΝΤΕΪ [ΟΝΟΜΑ ΣΚΑΦΟΥΣ]."));
        // In the PAN PAN script the call to all stations takes the second line, so the name comes
        // one line later than in MAYDAY.
        EXPECT_EQ(radioLines(false, QString::fromLatin1(blank), nullptr, "en").at(2),
                  QStringLiteral("THIS IS [VESSEL NAME], [VESSEL NAME], [VESSEL NAME]."));
    }
}
