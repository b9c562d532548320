/*
 * Checks the texts the crew and access page derives from server rows: the position on a workspace
 * row, and the permission lines and sender of an invitation. The functions take parsed JSON, and
 * those that translate also take a language code, so the tests need no page, server or signed-in
 * user.
 */
#include "app/crew/crew_access_rules.h"

#include <gtest/gtest.h>

using namespace pelorin;

TEST(CrewAccessRulesTest, AWorkspaceRowNamesTheOwnerOrTheMembersPosition)
{
    // The owner flag is looked at first, then the title. A custom title is trimmed and used with
    // "other"; when it is blank, or the title is not a known one, the general name for other
    // titles is shown instead.
    const struct {
        const char* row;
        const char* language;
        const char* position;
    } cases[] = {
        {R"({"owner":true,"role":"owner","crewTitle":null})", "en", "Owner / Administrator"},
        {R"({"owner":true,"role":"owner"})", "el", "Ιδιοκτήτης / Διαχειριστής"},
        // Only the JSON value true makes an owner.
        {R"({"owner":"true","role":"crew","crewTitle":"chef"})", "en", "Chef"},
        {R"({"owner":false,"role":"captain","crewTitle":"other","customCrewTitle":"  Navigator on watch "})", "en",
         "Navigator on watch"},
        {R"({"owner":false,"role":"crew","crewTitle":"other","customCrewTitle":" "})", "en", "Other / Custom title"},
        {R"({"owner":false,"role":"crew","crewTitle":"deckhand"})", "el", "Ναύτης"},
        {R"({"owner":false,"role":"crew","crewTitle":"no-such-title"})", "en", "Other / Custom title"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(crewWorkspacePosition(JsonValue::parse(c.row), QString::fromLatin1(c.language)),
                  QString::fromUtf8(c.position));
    }
}

TEST(CrewAccessRulesTest, AnInvitationListsItsTrueKeysInMapOrderAndItsSenderAsSent)
{
    // Lines follow the order of the keys in the map, so the download comes before maintenance in
    // the first row. A string "true" or a 1 adds no line, and permissions given as an array count
    // as none.
    const struct {
        const char* invite;
        const char* language;
        QStringList lines;
        const char* sender;
    } cases[] = {
        {R"({"ownerEmail":"a@example.com","role":"captain","permissions":{"documents.download":true,"maintenance.read":true,"inventory.read":false,"data.export":true}})",
         "en",
         {"Download documents", "Maintenance & tasks: View", "Data export"},
         "a@example.com · captain"},
        {R"({"ownerEmail":"a@example.com","role":"crew","permissions":{"maintenance.read":true,"documents.read":"true","medical.read":1}})",
         "el",
         {"Συντήρηση & εργασίες: Προβολή"},
         "a@example.com · crew"},
        {R"({"ownerEmail":"a@example.com","role":"Crew <b>","permissions":{"maintenance.read":false}})",
         "en",
         {},
         "a@example.com · Crew <b>"},
        {R"({"role":"crew","permissions":["maintenance.read"]})", "en", {}, " · crew"},
        {R"({})", "en", {}, " · "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.invite);
        const JsonValue invite = JsonValue::parse(c.invite);
        EXPECT_EQ(crewInvitePermissionLines(invite, QString::fromLatin1(c.language)), c.lines);
        // The sender has no language argument: the role is shown as sent, even "Crew <b>", and
        // missing fields leave just the separator.
        EXPECT_EQ(crewInviteSender(invite), QString::fromUtf8(c.sender));
    }
}
