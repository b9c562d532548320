/*
 * Feeds small JSON records to the crew screens' rule functions and compares the texts, rights and
 * locks they give. Most checks walk a table of rows, with the current row named in a failure by
 * SCOPED_TRACE. The functions get their whole input as arguments, language included, so the tests
 * share no state and can run in any order.
 */
#include "app/crew/crew_boat_rules.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

TEST(CrewBoatRulesTest, CardsAreTitledByTheNamesOrTheEmailAndSubtitledByContactAndPosition)
{
    // Row by row: names are trimmed and joined by one space, and a name of blanks is dropped. A
    // custom title, trimmed, replaces "other". Markup in an e-mail comes out unchanged. The owner
    // role wins over the stored chef title. A record with nothing but an id still gets the
    // fallback position.
    const struct {
        const char* record;
        const char* title;
        const char* member;
        const char* invite;
    } rows[] = {
        {R"({"email":"b@example.com","firstName":" Νίκος ","lastName":" Παππάς","phone":"+30 69","crewTitle":"chef"})",
         "Νίκος Παππάς", "b@example.com • +30 69 • Chef", "Pending acceptance (up to 7 days) • Chef"},
        {R"({"email":"b@example.com","firstName":"  ","lastName":"Παππάς","phone":"","crewTitle":"other","customCrewTitle":" Σεφ "})",
         "Παππάς", "b@example.com • Σεφ", "Pending acceptance (up to 7 days) • Σεφ"},
        {R"({"email":"<b>b@example.com</b>","firstName":null,"role":"owner","crewTitle":"chef"})",
         "<b>b@example.com</b>", "<b>b@example.com</b> • Owner", "Pending acceptance (up to 7 days) • Owner"},
        {R"({"id":7})", "", "Other / Custom title", "Pending acceptance (up to 7 days) • Other / Custom title"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.record);
        const JsonValue record = JsonValue::parse(row.record);
        EXPECT_EQ(crewPersonTitle(record), QString::fromUtf8(row.title));
        EXPECT_EQ(crewMemberSubtitle(record, QStringLiteral("en")), QString::fromUtf8(row.member));
        EXPECT_EQ(crewInviteSubtitle(record, QStringLiteral("en")), QString::fromUtf8(row.invite));
    }
    // The roster gives the owner's entry neither e-mail nor names: its assignee entry is not blank.
    const struct {
        const char* member;
        const char* language;
        QString label;
    } assignees[] = {
        {R"({"email":"b@example.com","firstName":"Νίκος"})", "en", QStringLiteral("b@example.com")},
        {R"({"firstName":" Νίκος ","lastName":"Παππάς"})", "en", QStringLiteral("Νίκος Παππάς")},
        {R"({"id":"u1","role":"owner"})", "en", QStringLiteral("Owner")},
        {R"({"id":"u1","role":"owner"})", "el", QStringLiteral("Ιδιοκτήτης")},
    };
    // The label uses the e-mail first, then the names, then the position. The first row has both
    // an e-mail and a first name and shows the e-mail; the last two have neither and show the role
    // in the asked language.
    for (const auto& row : assignees) {
        SCOPED_TRACE(row.member);
        EXPECT_EQ(crewAssigneeLabel(JsonValue::parse(row.member), QLatin1String(row.language)), row.label);
    }
    // Both halves follow the language: the waiting text and the name of the title, where "chef" is
    // Chef in English and Μάγειρας in Greek.
    EXPECT_EQ(crewInviteSubtitle(JsonValue::parse(R"({"crewTitle":"chef"})"), QStringLiteral("el")),
              QStringLiteral("Εκκρεμεί αποδοχή (έως 7 ημέρες) • Μάγειρας"));
}

TEST(CrewBoatRulesTest, ManagersTaskRightsAndLocksFollowOwnerRoleAndExactlyTrueKeys)
{
    // An owner needs no listed rights: with empty permissions all four actions below are allowed.
    const JsonValue owner = JsonValue::parse(R"({"owner":true,"role":"owner","permissions":{}})");
    const JsonValue captain = JsonValue::parse(
        R"({"owner":false,"role":"captain","permissions":{"maintenance.read":true}})");
    // The string "true" and the number 1 do not count as JSON true, so this member is no owner and
    // may read but not delete.
    const JsonValue reader = JsonValue::parse(
        R"({"owner":"true","role":"crew","permissions":{"maintenance.read":true,"maintenance.delete":1}})");
    // Roles match by exact case, and permissions must be a map: a list that names the right grants
    // nothing.
    const JsonValue damaged = JsonValue::parse(R"({"role":"Captain","permissions":["maintenance.read"]})");
    EXPECT_TRUE(crewManager(owner));
    EXPECT_TRUE(crewManager(captain));
    EXPECT_FALSE(crewManager(reader));
    EXPECT_FALSE(crewManager(damaged));
    for (const char* action : {"read", "create", "update", "delete"}) {
        SCOPED_TRACE(action);
        EXPECT_TRUE(crewTaskAllowed(owner, QLatin1String(action)));
        EXPECT_EQ(crewTaskAllowed(reader, QLatin1String(action)), QLatin1String(action) == QLatin1String("read"));
        EXPECT_FALSE(crewTaskAllowed(damaged, QLatin1String(action)));
    }

    const struct {
        const char* role;
        bool lockedForOwner;
        bool lockedForCaptain;
    } locks[] = {{"owner", true, true}, {"captain", false, true}, {"crew", false, false}, {"", false, false}};
    for (const auto& lock : locks) {
        SCOPED_TRACE(lock.role);
        JsonValue member = JsonValue::object();
        member.insert(QStringLiteral("role"), lock.role);
        // The second argument says whether the viewer is the owner. A captain's entry is open to
        // the owner but locked for another captain.
        EXPECT_EQ(crewMemberLocked(member, true), lock.lockedForOwner);
        EXPECT_EQ(crewMemberLocked(member, false), lock.lockedForCaptain);
    }
}

TEST(CrewBoatRulesTest, StatusLabelsAndTheTitleBar)
{
    // Status keys match by exact case, so "DONE" is unknown and reads as open, not as done.
    const struct {
        const char* status;
        const char* greek;
        const char* english;
    } statuses[] = {{"open", "Εκκρεμεί", "Open"},
                    {"in_progress", "Σε εξέλιξη", "In progress"},
                    {"done", "Ολοκληρώθηκε", "Done"},
                    {"DONE", "Εκκρεμεί", "Open"},
                    {"", "Εκκρεμεί", "Open"}};
    for (const auto& row : statuses) {
        SCOPED_TRACE(row.status);
        EXPECT_EQ(crewTaskStatusLabel(QLatin1String(row.status), QStringLiteral("el")), QString::fromUtf8(row.greek));
        EXPECT_EQ(crewTaskStatusLabel(QLatin1String(row.status), QStringLiteral("en")), QString::fromUtf8(row.english));
    }
    const JsonValue boat = JsonValue::parse(R"({"id":"w1","name":"Αύρα"})");
    // With exactly one of the two flags set, the bar names that section; with both or neither it
    // shows the boat's own name.
    EXPECT_EQ(crewBoatTitle(boat, true, false, QStringLiteral("en")), QStringLiteral("Members & permissions"));
    EXPECT_EQ(crewBoatTitle(boat, false, true, QStringLiteral("el")), QStringLiteral("Κοινές εργασίες"));
    EXPECT_EQ(crewBoatTitle(boat, true, true, QStringLiteral("en")), QStringLiteral("Αύρα"));
    EXPECT_EQ(crewBoatTitle(boat, false, false, QStringLiteral("en")), QStringLiteral("Αύρα"));
}
