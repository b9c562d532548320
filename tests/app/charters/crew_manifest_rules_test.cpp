/*
 * Checks the rules behind the crew dialog without any screen or network. A small JSON roster is
 * turned into sorted members, and a selection built on them shows who may be chosen, how toggling
 * works and which subtitle each person gets. The embarkation tests feed tables of date, time and
 * port through the yes-or-no check and through the one that names the faulty fields, and require
 * both to agree.
 */
#include "app/charters/crew_manifest_rules.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Each entry covers one case: "z" and "c" are eligible, "a" is not ready, "b" has no name and its
// consent is the string "true", "d" refused. The bare 7 is not an object and is dropped, so six
// entries give five members.
std::vector<CrewManifestMember> crewManifestRoster()
{
    return crewManifestMembers(
        JsonValue::parse(R"([{"uid":"z","name":"Zoe","role":"captain","consent":true,"ready":true},)"
                         R"({"uid":"a","name":"Ánna","role":"crew","consent":true,"ready":false},)"
                         R"({"uid":"b","consent":"true","ready":true},)"
                         R"({"uid":"c","name":"Anna","consent":true,"ready":true},7,)"
                         R"({"uid":"d","name":"Dimitris","role":"crew","consent":false,"ready":true}])"));
}

} // namespace

TEST(CrewManifestRules, MembersSortByNameAndOnlyExactlyTrueConsentAndReadinessAreEligible)
{
    const std::vector<CrewManifestMember> members = crewManifestRoster();
    QStringList order;
    for (const CrewManifestMember& member : members)
        order << member.uid;
    // By character code: a missing name first, "Á" after every plain letter.
    EXPECT_EQ(order, (QStringList{"b", "c", "d", "z", "a"}));

    // Of the saved ids, "a" is not ready, "d" has no consent, "gone" is not on the roster and the
    // second "z" is a duplicate, so one "z" remains.
    CrewManifestSelection selection(members, {"a", "z", "gone", "d", "z"});
    EXPECT_EQ(selection.eligible(), (QStringList{"c", "z"}));
    EXPECT_EQ(selection.ids(), QStringList{"z"});
    // Setting an ineligible member is ignored and raises no error.
    selection.set(QStringLiteral("d"), true);
    EXPECT_EQ(selection.ids(), QStringList{"z"});
    EXPECT_FALSE(selection.allEligibleSelected());
    // With "c" still unselected the toggle fills up, adding it after the existing "z". The second
    // toggle finds everyone eligible selected and clears the list.
    selection.toggleAll();
    EXPECT_EQ(selection.ids(), (QStringList{"z", "c"}));
    selection.toggleAll();
    EXPECT_TRUE(selection.ids().isEmpty());

    // The indexes follow the sorted order. Zoe's role is shown as given, Anna has none and gets
    // "Crew", and a lack of readiness or consent replaces the role.
    EXPECT_EQ(crewManifestSubtitle(members[3], QStringLiteral("en")), QStringLiteral("captain"));
    EXPECT_EQ(crewManifestSubtitle(members[1], QStringLiteral("en")), QStringLiteral("Crew"));
    EXPECT_EQ(crewManifestSubtitle(members[4], QStringLiteral("en")), QStringLiteral("Incomplete identity"));
    EXPECT_EQ(crewManifestSubtitle(members[0], QStringLiteral("el")), QStringLiteral("Δεν έχει δώσει άδεια"));
}

TEST(CrewManifestRules, EmbarkationNeedsARealDateATimeOfDayAndAPort)
{
    // Blanks around a value are allowed, but the digits must be zero-padded and ASCII. February 29
    // passes in 2024 and fails in 2023, and the hour ends at 23.
    const struct {
        const char* date;
        const char* time;
        const char* port;
        bool valid;
    } cases[] = {
        {"2024-07-01", "11:00", "Lavrio", true},  {" 2024-02-29 ", " 23:59 ", " Syros ", true},
        {"2024-02-30", "11:00", "Lavrio", false}, {"2023-02-29", "11:00", "Lavrio", false},
        {"2024-13-01", "11:00", "Lavrio", false}, {"2024-7-01", "11:00", "Lavrio", false},
        {"2024-07-01", "7:30", "Lavrio", false},  {"2024-07-01", "24:00", "Lavrio", false},
        {"2024-07-01", "11:60", "Lavrio", false}, {"2024-07-01", "11:00", "   ", false},
        {"٢٠٢٤-07-01", "11:00", "Lavrio", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(crewManifestEmbarkationValid(QString::fromUtf8(c.date), QString::fromUtf8(c.time),
                                               QString::fromUtf8(c.port)),
                  c.valid)
            << c.date << " " << c.time << " [" << c.port << "]";
    }
}

// Each field is refused by the rule above on its own, so the dialog marks exactly the faulty ones.
TEST(CrewManifestRules, EmbarkationProblemsNameEachFaultyFieldWithItsReason)
{
    const struct {
        const char* date;
        const char* time;
        const char* port;
        // Field names joined by blanks in the order date, time, port; empty means the input is
        // valid.
        const char* faulty;
    } cases[] = {
        {" 2024-02-29 ", " 23:59 ", " Syros ", ""},   {"2024-02-30", "11:00", "Lavrio", "date"},
        {"2024-07-01", "7:30", "Lavrio", "time"},     {"2024-07-01", "11:00", "   ", "port"},
        {"2024-7-01", "24:00", "", "date time port"},
    };
    for (const auto& c : cases) {
        const FieldProblems problems = crewManifestEmbarkationProblems(
            QString::fromUtf8(c.date), QString::fromUtf8(c.time), QString::fromUtf8(c.port), QStringLiteral("en"));
        QStringList faulty;
        for (const FieldProblem& problem : problems)
            faulty << problem.field;
        EXPECT_EQ(faulty.join(QLatin1Char(' ')), QString::fromUtf8(c.faulty)) << c.date << " " << c.time;
        // Keeps the two functions in step: no problems listed must mean exactly that the input is
        // valid.
        EXPECT_EQ(problems.empty(),
                  crewManifestEmbarkationValid(QString::fromUtf8(c.date), QString::fromUtf8(c.time),
                                               QString::fromUtf8(c.port)));
    }
    const FieldProblems greek = crewManifestEmbarkationProblems(QStringLiteral("x"), QStringLiteral("x"), QString(),
                                                                QStringLiteral("el"));
    // Stops the test here if a problem is absent, since the next lines index all three.
    ASSERT_EQ(greek.size(), 3u);
    EXPECT_EQ(greek[0].message, QStringLiteral("Συμπλήρωσε έγκυρη ημερομηνία επιβίβασης (YYYY-MM-DD)."));
    EXPECT_EQ(greek[1].message, QStringLiteral("Συμπλήρωσε έγκυρη ώρα επιβίβασης (HH:MM)."));
    EXPECT_EQ(greek[2].message, QStringLiteral("Συμπλήρωσε το λιμάνι επιβίβασης."));
}
