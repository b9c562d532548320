/*
 * Sends crew operations over HTTP to a server that is started afresh for each test, and checks the
 * whole life of an invitation to a boat. The usual path is: the owner invites an e-mail, the
 * invitee finds the invitation's id with listInvites, accepts or declines it, and the effect is
 * read back through listBoats, listInviteResponses or roster. Who is calling depends only on the
 * token sent along, so the same request is repeated with different tokens. Refusals are compared
 * by status and message together. Some tests also move the environment's clock, after which the
 * order of steps and the age of tokens matter.
 */
#include "tests/cloud/cloud_test_client.h"
#include "tests/support/cloud_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

namespace pelorin::test {

using cloud::Json;

// Holds the server, tokens for three accounts and the id of one boat that the owner has created.
// The deckhand and the stranger start with no tie to that boat.
class CrewInvitationFunctionsTest : public TestEnvironment {
protected:
    // The order matters: the server issues the tokens, and the owner's token is needed to create
    // the boat.
    void SetUp() override
    {
        TestEnvironment::SetUp();
        server = std::make_unique<CloudServer>();
        owner = server->issueIdToken(QStringLiteral("owner-uid"), QStringLiteral("owner@example.com"));
        deckhand = server->issueIdToken(QStringLiteral("deckhand-uid"), QStringLiteral("deckhand@example.com"));
        stranger = server->issueIdToken(QStringLiteral("stranger-uid"), QStringLiteral("stranger@example.com"));
        const CloudReply created = crew(Json{{"op", "createBoat"}, {"requestId", "boat-1"}, {"name", "Thalassa"}},
                                        owner);
        // A fatal failure here keeps the test body from running, so no test goes on without a
        // boat.
        ASSERT_EQ(created.status, 200) << created.text;
        boatId = created.body.at("result").at("id");
    }
    // The server goes first, while the environment it was started in still stands; this is the
    // reverse of SetUp.
    void TearDown() override
    {
        server.reset();
        TestEnvironment::TearDown();
    }

    // The functions host is the first segment of the path, followed by the function's name. The
    // reply is returned whatever its status, so that the tests of refusals can read the error.
    CloudReply crew(const Json& data, const QString& token)
    {
        return callCloudFunction(
            server->port(), (QLatin1Char('/') + server->functionsHost()).toStdString() + "/crewAccess", data, token);
    }
    // For calls that should succeed. It checks with EXPECT because gtest's ASSERT macros work only
    // in functions that return void; the reply's text is printed when the status is not 200.
    Json result(const Json& data, const QString& token)
    {
        const CloudReply reply = crew(data, token);
        EXPECT_EQ(reply.status, 200) << reply.text;
        return reply.body["result"];
    }
    Json inviteDeckhand(const std::string& email = " DeckHand@Example.com ")
    {
        return Json{{"op", "invite"},
                    {"boatId", boatId},
                    {"email", email},
                    {"role", "crew"},
                    {"firstName", "Nikos"},
                    {"crewTitle", "deckhand"},
                    {"permissions", {{"maintenance.read", true}, {"finances.read", false}}}};
    }
    // Joins both parts, as in "NOT_FOUND: Invitation not found.", so one comparison covers the
    // status and the wording. A part that is absent counts as empty text.
    static std::string errorOf(const CloudReply& reply)
    {
        return reply.body["error"].value("status", "") + ": " + reply.body["error"].value("message", "");
    }

    // A pointer, so that SetUp can start the server after the base set-up and TearDown can stop it
    // before the base tear-down.
    std::unique_ptr<CloudServer> server;
    // Not constant: a test that moves the clock past a token's life puts new tokens here.
    QString owner, deckhand, stranger;
    std::string boatId;
};

TEST_F(CrewInvitationFunctionsTest, TheInviteeAcceptsAndJoinsTheWorkspaceAndTheOwnerSeesTheAnswer)
{
    // The owner gets an empty object back and not the invitation's id, which is why the tests
    // fetch the id from the invitee's list.
    ASSERT_EQ(result(inviteDeckhand(), owner), Json::object());

    const Json invites = result(Json{{"op", "listInvites"}}, deckhand).at("invites");
    ASSERT_EQ(invites.size(), 1u);
    const std::string inviteId = invites[0].at("id");
    // Compares the whole object, so a field too many fails as well: the invitee is not sent the
    // name or crew title the owner typed in.
    EXPECT_EQ(invites[0],
              (Json{{"id", inviteId},
                    {"boatName", "Thalassa"},
                    {"ownerEmail", "owner@example.com"},
                    {"role", "crew"},
                    {"permissions", {{"maintenance.read", true}, {"finances.read", false}}}}));
    EXPECT_EQ(result(Json{{"op", "listInvites"}}, stranger).at("invites"), Json::array());
    // A pending invitation is no response yet, so the owner's list is still empty.
    EXPECT_EQ(result(Json{{"op", "listInviteResponses"}}, owner).at("responses"), Json::array());

    ASSERT_EQ(result(Json{{"op", "acceptInvite"}, {"inviteId", inviteId}}, deckhand), Json::object());

    // Once answered, the invitation leaves the invitee's list.
    EXPECT_EQ(result(Json{{"op", "listInvites"}}, deckhand).at("invites"), Json::array());
    EXPECT_EQ(result(Json{{"op", "listInviteResponses"}}, owner).at("responses"),
              (Json::array({{{"status", "accepted"},
                             {"email", "deckhand@example.com"},
                             {"boatName", "Thalassa"},
                             {"crewTitle", "deckhand"}}})));
    // The answer is reported to the owner; the deckhand who gave it has no such entry.
    EXPECT_EQ(result(Json{{"op", "listInviteResponses"}}, deckhand).at("responses"), Json::array());
    const Json boats = result(Json{{"op", "listBoats"}}, deckhand).at("boats");
    ASSERT_EQ(boats.size(), 1u);
    EXPECT_EQ(boats[0].at("id"), boatId);
    // The new member sees the boat under the same id, but as crew and with the rights written in
    // the invitation, including the one set to false.
    EXPECT_EQ(boats[0].at("owner"), false);
    EXPECT_EQ(boats[0].at("role"), "crew");
    EXPECT_EQ(boats[0].at("crewTitle"), "deckhand");
    EXPECT_EQ(boats[0].at("permissions"), (Json{{"maintenance.read", true}, {"finances.read", false}}));
}

TEST_F(CrewInvitationFunctionsTest, OnlyTheVerifiedInviteeMayAnswerAPendingInvitationOnce)
{
    ASSERT_EQ(result(inviteDeckhand(), owner), Json::object());
    const std::string inviteId = result(Json{{"op", "listInvites"}}, deckhand).at("invites")[0].at("id");
    const Json accept{{"op", "acceptInvite"}, {"inviteId", inviteId}};
    const Json decline{{"op", "declineInvite"}, {"inviteId", inviteId}};
    // Same account and same e-mail as the deckhand; the last field, false, is the one difference,
    // so the refusal must come from the missing verification.
    const QString unverified = server->issueIdToken(
        cloud::TokenSubject{QStringLiteral("deckhand-uid"), QStringLiteral("deckhand@example.com"), false});
    // The same account again, with no e-mail in the token at all. It is refused like an unverified
    // one.
    const QString noEmail = server->issueIdToken(QStringLiteral("deckhand-uid"));

    const std::string verifyFirst = "FAILED_PRECONDITION: Verify your e-mail address to see crew invitations.";
    struct Refusal {
        const char* what;
        Json data;
        QString token;
        std::string error;
    };
    // Someone else's invitation gets the same answer as an id that does not exist, so the reply
    // does not reveal that the id is real. That holds for the owner too, although he sent it.
    const Refusal refusals[] = {
        {"unverified list", Json{{"op", "listInvites"}}, unverified, verifyFirst},
        {"no e-mail list", Json{{"op", "listInvites"}}, noEmail, verifyFirst},
        {"unverified accept", accept, unverified, verifyFirst},
        {"another user accepts", accept, stranger, "NOT_FOUND: Invitation not found."},
        {"the owner accepts", accept, owner, "NOT_FOUND: Invitation not found."},
        {"another user declines", decline, stranger, "NOT_FOUND: Invitation not found."},
        {"unknown invitation", Json{{"op", "acceptInvite"}, {"inviteId", "i_nothing"}}, deckhand,
         "NOT_FOUND: Invitation not found."},
        {"no invitation id", Json{{"op", "acceptInvite"}}, deckhand, "INVALID_ARGUMENT: inviteId must be a text."},
        {"unknown operation", Json{{"op", "acceptEveryInvite"}}, deckhand, "INVALID_ARGUMENT: Unknown crew operation."},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        EXPECT_EQ(errorOf(crew(refusal.data, refusal.token)), refusal.error);
    }
    // The refused accept must have had no effect. The deckhand's own accept below also shows that
    // the invitation stayed open through all these attempts.
    EXPECT_EQ(result(Json{{"op", "listBoats"}}, stranger).at("boats"), Json::array());

    ASSERT_EQ(result(accept, deckhand), Json::object());
    // The first answer is final: neither the same answer nor the opposite one is taken afterwards,
    // and the owner still sees one response.
    EXPECT_EQ(errorOf(crew(accept, deckhand)), "FAILED_PRECONDITION: The invitation has already been answered.");
    EXPECT_EQ(errorOf(crew(decline, deckhand)), "FAILED_PRECONDITION: The invitation has already been answered.");
    EXPECT_EQ(result(Json{{"op", "listInviteResponses"}}, owner).at("responses").size(), 1u);
}

TEST_F(CrewInvitationFunctionsTest, ADeclineIsReportedAndGrantsNothing)
{
    ASSERT_EQ(result(inviteDeckhand(), owner), Json::object());
    const std::string inviteId = result(Json{{"op", "listInvites"}}, deckhand).at("invites")[0].at("id");
    ASSERT_EQ(result(Json{{"op", "declineInvite"}, {"inviteId", inviteId}}, deckhand), Json::object());

    // A decline reaches the owner like an acceptance, with another status, but no boat appears for
    // the deckhand.
    EXPECT_EQ(result(Json{{"op", "listBoats"}}, deckhand).at("boats"), Json::array());
    EXPECT_EQ(result(Json{{"op", "listInviteResponses"}}, owner).at("responses")[0].at("status"), "declined");
    // A new invitation may follow the answered one.
    EXPECT_EQ(result(inviteDeckhand(), owner), Json::object());
}

TEST_F(CrewInvitationFunctionsTest, OnlyTheOwnerInvitesAndOnlyWellFormedInvitations)
{
    // The deckhand joins first, so that his attempt to invite is refused for his role and not
    // because he is a stranger to the boat.
    ASSERT_EQ(result(inviteDeckhand(), owner), Json::object());
    const std::string inviteId = result(Json{{"op", "listInvites"}}, deckhand).at("invites")[0].at("id");
    ASSERT_EQ(result(Json{{"op", "acceptInvite"}, {"inviteId", inviteId}}, deckhand), Json::object());

    // Builds a fresh invitation to an e-mail not yet invited and replaces its permissions, so that
    // nothing but the map can be at fault.
    const auto withPermissions = [this](Json permissions) {
        Json data = inviteDeckhand("cook@example.com");
        data["permissions"] = std::move(permissions);
        return data;
    };
    // Otherwise valid invitations with one field changed each: the role here, the boat below.
    Json ownerRole = inviteDeckhand("cook@example.com");
    ownerRole["role"] = "owner";
    Json otherBoat = inviteDeckhand("cook@example.com");
    otherBoat["boatId"] = "w_nothing";
    const std::string badMap = "INVALID_ARGUMENT: permissions must map names to true or false.";
    struct Refusal {
        const char* what;
        Json data;
        QString token;
        std::string error;
    };
    // A member without the right is told so, while a stranger gets the same "not found" as for an
    // unknown boat. The permission cases are close misses: 1 is not taken for true, "finance.read"
    // lacks an s, and the directory has no update action. The owner's own e-mail is recognised in
    // capitals as well.
    const Refusal refusals[] = {
        {"a member invites", inviteDeckhand("cook@example.com"), deckhand,
         "PERMISSION_DENIED: Only the owner or a captain can manage the crew."},
        {"a stranger invites", inviteDeckhand("cook@example.com"), stranger, "NOT_FOUND: Shared boat not found."},
        {"unknown workspace", otherBoat, owner, "NOT_FOUND: Shared boat not found."},
        {"not an e-mail", inviteDeckhand("cook at example.com"), owner,
         "INVALID_ARGUMENT: email is not an e-mail address."},
        {"the owner's own e-mail", inviteDeckhand("OWNER@example.com"), owner,
         "FAILED_PRECONDITION: You cannot invite yourself."},
        {"a permission as text", withPermissions({{"finances.read", "yes"}}), owner, badMap},
        {"a permission as a number", withPermissions({{"finances.read", 1}}), owner, badMap},
        {"an unknown permission", withPermissions({{"finance.read", true}}), owner, badMap},
        {"a module without an action", withPermissions({{"maintenance", true}}), owner, badMap},
        {"an action the directory lacks", withPermissions({{"directory.update", true}}), owner, badMap},
        {"permissions as a list", withPermissions(Json::array({"maintenance.read"})), owner,
         "INVALID_ARGUMENT: permissions must be an object."},
        {"a second owner", ownerRole, owner, "INVALID_ARGUMENT: role must be crew or captain."},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        EXPECT_EQ(errorOf(crew(refusal.data, refusal.token)), refusal.error);
    }
    // None of the refused requests may have left an invitation behind for the cook.
    EXPECT_EQ(result(Json{{"op", "listInvites"}},
                     server->issueIdToken(QStringLiteral("cook-uid"), QStringLiteral("cook@example.com")))
                  .at("invites"),
              Json::array());

    // The whole map of 35 keys is taken as it is.
    Json everyKey{{"directory.read", true}};
    // Eight modules with four actions make 32 keys; with directory.read, documents.download and
    // data.export that is 35.
    for (const char* module :
         {"configuration", "inventory", "maintenance", "documents", "medical", "engine_fuel", "expenses", "finances"}) {
        for (const char* action : {"read", "create", "update", "delete"})
            everyKey[std::string(module) + "." + action] = false;
    }
    everyKey["documents.download"] = true;
    everyKey["data.export"] = false;
    // Assigning a key twice would overwrite it silently, so the size is checked before the map is
    // relied on.
    ASSERT_EQ(everyKey.size(), 35u);
    ASSERT_EQ(result(withPermissions(everyKey), owner), Json::object());
    // The map must come back unchanged, with the keys set to false still in it.
    EXPECT_EQ(result(Json{{"op", "roster"}, {"boatId", boatId}}, owner).at("invites")[0].at("permissions"), everyKey);
    EXPECT_EQ(errorOf(crew(inviteDeckhand("Cook@Example.com"), owner)),
              "ALREADY_EXISTS: An invitation to this e-mail is already pending.");

    // Deleting the workspace withdraws its pending invitations.
    const QString cook = server->issueIdToken(QStringLiteral("cook-uid"), QStringLiteral("cook@example.com"));
    // Shows that the invitation is there before the boat is deleted, so the empty list afterwards
    // means something.
    EXPECT_EQ(result(Json{{"op", "listInvites"}}, cook).at("invites").size(), 1u);
    ASSERT_EQ(result(Json{{"op", "deleteBoat"}, {"boatId", boatId}}, owner), Json::object());
    EXPECT_EQ(result(Json{{"op", "listInvites"}}, cook).at("invites"), Json::array());
    // The deckhand's acceptance was recorded earlier in this test; it disappears from the owner's
    // list together with the boat.
    EXPECT_EQ(result(Json{{"op", "listInviteResponses"}}, owner).at("responses"), Json::array());
}

TEST_F(CrewInvitationFunctionsTest, TheRosterIsReadByTheOwnerAndTheCrewOnly)
{
    ASSERT_EQ(result(inviteDeckhand(), owner), Json::object());
    const std::string inviteId = result(Json{{"op", "listInvites"}}, deckhand).at("invites")[0].at("id");
    ASSERT_EQ(result(Json{{"op", "acceptInvite"}, {"inviteId", inviteId}}, deckhand), Json::object());
    // Puts a second between the two joinings, so that deckhand and captain do not join at the same
    // moment of the test clock. The lists below expect them in that order.
    time().advance(std::chrono::seconds(1));
    const QString captain = server->issueIdToken(QStringLiteral("captain-uid"), QStringLiteral("captain@example.com"));
    // Fills in the optional name and phone fields that the deckhand's invitation leaves out, so
    // the roster is checked with and without them.
    ASSERT_EQ(result(Json{{"op", "invite"},
                          {"boatId", boatId},
                          {"email", "captain@example.com"},
                          {"role", "captain"},
                          {"firstName", "Eleni"},
                          {"lastName", "Pappa"},
                          {"phone", "+306912345678"},
                          {"crewTitle", "skipper"},
                          {"permissions", {{"documents.read", true}}}},
                     owner),
              Json::object());
    const std::string captainInvite = result(Json{{"op", "listInvites"}}, captain).at("invites")[0].at("id");
    ASSERT_EQ(result(Json{{"op", "acceptInvite"}, {"inviteId", captainInvite}}, captain), Json::object());
    // Left unanswered, so that the roster has one pending invitation to show or to hide.
    ASSERT_EQ(result(inviteDeckhand("cook@example.com"), owner), Json::object());

    // The owner did not join by invitation, and his entry has no crew title, permissions, contact
    // details or revision.
    const Json ownerEntry{{"id", "owner-uid"}, {"role", "owner"}, {"active", true}};
    // Fields the invitation did not give come back as null and are not left out; a reader can rely
    // on the keys being there.
    const Json deckhandEntry{{"id", "deckhand-uid"},
                             {"role", "crew"},
                             {"active", true},
                             {"crewTitle", "deckhand"},
                             {"customCrewTitle", nullptr},
                             {"permissions", {{"maintenance.read", true}, {"finances.read", false}}},
                             {"email", "deckhand@example.com"},
                             {"firstName", "Nikos"},
                             {"lastName", nullptr},
                             {"phone", nullptr},
                             {"revision", 1}};
    const Json captainEntry{{"id", "captain-uid"},
                            {"role", "captain"},
                            {"active", true},
                            {"crewTitle", "skipper"},
                            {"customCrewTitle", nullptr},
                            {"permissions", {{"documents.read", true}}},
                            {"email", "captain@example.com"},
                            {"firstName", "Eleni"},
                            {"lastName", "Pappa"},
                            {"phone", "+306912345678"},
                            {"revision", 1}};
    // An ordinary member sees the others by name and position only, not their phone or access.
    const Json captainAsCrewSeesIt{
        {"id", "captain-uid"},    {"role", "captain"},          {"active", true},
        {"crewTitle", "skipper"}, {"customCrewTitle", nullptr}, {"email", "captain@example.com"},
        {"firstName", "Eleni"},   {"lastName", "Pappa"}};
    const Json roster{{"op", "roster"}, {"boatId", boatId}};

    struct Reader {
        const char* who;
        QString token;
        Json members;
        std::size_t invites; // the pending invitations this reader is shown
    };
    // Owner and captain get the same full view. The deckhand sees his own entry in full, the
    // captain's cut down, and no pending invitations. The members are compared as an array, so
    // their order counts too.
    const Reader readers[] = {
        {"the owner", owner, Json::array({ownerEntry, deckhandEntry, captainEntry}), 1},
        {"a captain", captain, Json::array({ownerEntry, deckhandEntry, captainEntry}), 1},
        {"a crew member", deckhand, Json::array({ownerEntry, deckhandEntry, captainAsCrewSeesIt}), 0},
    };
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.who);
        const Json answer = result(roster, reader.token);
        EXPECT_EQ(answer.at("members"), reader.members);
        // Fatal, because the code after the loop takes the first invitation out of the owner's
        // list.
        ASSERT_EQ(answer.at("invites").size(), reader.invites);
    }
    const Json pending = result(roster, owner).at("invites")[0];
    EXPECT_EQ(pending.at("email"), "cook@example.com");
    // A pending invitation looks like a member's entry but is marked inactive.
    EXPECT_EQ(pending.at("active"), false);

    const std::string refused = "NOT_FOUND: Shared boat not found.";
    const QString invitee = server->issueIdToken(QStringLiteral("cook-uid"), QStringLiteral("cook@example.com"));
    // Strangers, an invitee who has not accepted and a boat that does not exist all get the same
    // words, so the answer does not tell whether a boat exists. A missing boatId is a different
    // matter: the request itself is malformed.
    EXPECT_EQ(errorOf(crew(roster, stranger)), refused);
    EXPECT_EQ(errorOf(crew(roster, invitee)), refused) << "an invitation alone grants nothing";
    EXPECT_EQ(errorOf(crew(Json{{"op", "roster"}, {"boatId", "w_nothing"}}, owner)), refused);
    EXPECT_EQ(errorOf(crew(Json{{"op", "roster"}}, owner)), "INVALID_ARGUMENT: boatId must be a text.");
}

TEST_F(CrewInvitationFunctionsTest, NamesThatDoNotReadAsTheyAreStoredAreRefused)
{
    // Tells limits in characters from limits in other units: 60 ships are 120 UTF-16 units and 240
    // bytes in UTF-8, yet they must pass where 60 characters are allowed.
    const auto emoji = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "\U0001F6A2"; // a ship: two UTF-16 units, one character
        return text;
    };
    // One name is tried in two places whose limits differ, hence two expected results: 61 emoji
    // are too long for a display name but not for an invitation's first name.
    struct Case {
        const char* what;
        std::string name;
        bool displayName; // kept as a display name
        bool inviteName; // kept as an invitation's first name
    };
    // The first group holds characters that reorder, hide or break up the text. The NUL case gives
    // its length of 2 explicitly, since a plain literal would end at the NUL. The last case keeps
    // a direction mark because visible letters follow it, so invisible characters are not refused
    // as such.
    const Case cases[] = {
        {"a right-to-left override", "Ann\u202Egnp.exe", false, false},
        {"a directional isolate", "Ann\u2066x\u2069", false, false},
        {"only zero-width spaces", "\u200B\u200B", false, false},
        {"a line break", "a\nb", false, false},
        {"a line separator", "a\u2028b", false, false},
        {"a NUL", std::string("A\0", 2), false, false},
        {"a bell", "An\an", false, false},
        {"a C1 control", "An\u0085n", false, false},
        {"60 emoji", emoji(60), true, true},
        {"61 emoji", emoji(61), false, true},
        {"Greek", "Μαρία", true, true},
        {"Hebrew behind a direction mark", "\u200Fדנה", true, true},
    };
    const QString functionsPath = QStringLiteral("/") + server->functionsHost();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Display names belong to another function on the same server, called here with the
        // deckhand's token.
        const CloudReply display = callCloudFunction(server->port(), functionsPath.toStdString() + "/marivoChat",
                                                     Json{{"op", "saveMyProfile"}, {"displayName", c.name}}, deckhand);
        // Folds both outcomes into one text, so an unexpected refusal prints its error and an
        // unexpected success prints "kept". The refusal has the same wording whether the length or
        // a character is at fault.
        EXPECT_EQ(display.status == 200 ? "kept" : errorOf(display),
                  c.displayName ? "kept" : "INVALID_ARGUMENT: The display name must be 2 to 60 characters.");
        if (c.displayName) {
            // A kept name must come back exactly as sent, with nothing stripped or replaced.
            EXPECT_EQ(display.body["result"]["displayName"], c.name);
        }

        // A new copy for each case, with a valid e-mail and role, so that the first name decides
        // the outcome.
        Json invite = inviteDeckhand();
        invite["firstName"] = c.name;
        const CloudReply invited = crew(invite, owner);
        EXPECT_EQ(invited.status == 200 ? "kept" : errorOf(invited),
                  c.inviteName ? "kept" : "INVALID_ARGUMENT: firstName is too long.");
        // Goes by the actual status and not by the expected one. An invitation kept by mistake is
        // then cleared as well, and does not make the later cases fail because one is already
        // pending.
        if (invited.status == 200) {
            ASSERT_EQ(result(Json{{"op", "roster"}, {"boatId", boatId}}, owner).at("invites")[0].at("firstName"),
                      c.name);
            // Clear the way for the next case's invitation.
            const std::string id = result(Json{{"op", "listInvites"}}, deckhand).at("invites")[0].at("id");
            ASSERT_EQ(result(Json{{"op", "declineInvite"}, {"inviteId", id}}, deckhand), Json::object());
        }
    }
    // The last name is checked like the first: a carriage return in the middle is enough for a
    // refusal.
    Json lastName = inviteDeckhand();
    lastName["lastName"] = "Pa\rppa";
    EXPECT_EQ(errorOf(crew(lastName, owner)), "INVALID_ARGUMENT: lastName is too long.");
}

} // namespace pelorin::test

namespace pelorin::test {

// An invitation never reaches someone already on board: the owner and a captain are refused, and
// the member keeps the role and rights he has, also when he answers an invitation to another
// e-mail of his account.
TEST_F(CrewInvitationFunctionsTest, AnActiveMemberIsNotInvitedAgainAndKeepsHisRoleAndRights)
{
    ASSERT_EQ(result(inviteDeckhand(), owner), Json::object());
    const std::string inviteId = result(Json{{"op", "listInvites"}}, deckhand).at("invites")[0].at("id");
    ASSERT_EQ(result(Json{{"op", "acceptInvite"}, {"inviteId", inviteId}}, deckhand), Json::object());
    // The captain is needed as a second person who may invite, so that the refusals below concern
    // membership and not the right to manage the crew.
    const QString captain = server->issueIdToken(QStringLiteral("captain-uid"), QStringLiteral("captain@example.com"));
    ASSERT_EQ(result(Json{{"op", "invite"},
                          {"boatId", boatId},
                          {"email", "captain@example.com"},
                          {"role", "captain"},
                          {"permissions", {{"maintenance.read", true}, {"maintenance.update", true}}}},
                     owner),
              Json::object());
    const std::string captainInvite = result(Json{{"op", "listInvites"}}, captain).at("invites")[0].at("id");
    ASSERT_EQ(result(Json{{"op", "acceptInvite"}, {"inviteId", captainInvite}}, captain), Json::object());
    const Json roster{{"op", "roster"}, {"boatId", boatId}};
    // The full member list before any attempt. Comparing it as a whole later catches a change of
    // role, rights or revision in any entry.
    const Json before = result(roster, owner).at("members");

    // Carries a role and a permission map that differ from what the members have, so an invitation
    // that was merged into a membership would be visible.
    const auto reinvite = [this](const std::string& email, const std::string& role) {
        Json data = inviteDeckhand(email);
        data["role"] = role;
        data["permissions"] = Json{{"maintenance.read", true}};
        return data;
    };
    const std::string member = "ALREADY_EXISTS: This e-mail already belongs to a member of this boat.";
    // The owner counts as a member here, so a captain who invites him gets the same answer. The
    // first case again has a space and capitals in the e-mail.
    const struct {
        const char* what;
        Json data;
        QString token;
        std::string error;
    } refusals[] = {
        {"the owner re-invites the crew member", reinvite(" DECKHAND@example.com", "captain"), owner, member},
        {"the owner turns the captain into crew", reinvite("captain@example.com", "crew"), owner, member},
        {"a captain re-invites the crew member", reinvite("deckhand@example.com", "crew"), captain, member},
        {"a captain invites the owner", reinvite("owner@example.com", "crew"), captain, member},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        EXPECT_EQ(errorOf(crew(refusal.data, refusal.token)), refusal.error);
    }
    // The refused invitations must not be stored either, neither in the roster nor in the
    // deckhand's list.
    EXPECT_EQ(result(roster, owner).at("invites"), Json::array());
    EXPECT_EQ(result(Json{{"op", "listInvites"}}, deckhand).at("invites"), Json::array());

    // The deckhand's account now proves another e-mail; an invitation to it is no way back in.
    const QString renamed = server->issueIdToken(QStringLiteral("deckhand-uid"), QStringLiteral("nikos@example.com"));
    // Sending works, because the address belongs to no member as far as the roster shows. The
    // membership comes to light when the account tries to accept.
    ASSERT_EQ(result(reinvite("nikos@example.com", "captain"), owner), Json::object());
    const std::string second = result(Json{{"op", "listInvites"}}, renamed).at("invites")[0].at("id");
    // The check at this point goes by the account and not by the e-mail, which is new. Without it
    // the deckhand would become captain by accepting.
    EXPECT_EQ(errorOf(crew(Json{{"op", "acceptInvite"}, {"inviteId", second}}, renamed)),
              "FAILED_PRECONDITION: You are already a member of this boat.");
    EXPECT_EQ(result(roster, owner).at("members"), before);
    // The refused accept left the invitation open, so it can still be declined; declining must not
    // touch the membership he already has.
    ASSERT_EQ(result(Json{{"op", "declineInvite"}, {"inviteId", second}}, renamed), Json::object());
    EXPECT_EQ(result(roster, owner).at("members"), before);

    // Removed from the crew, he may be invited again.
    Json deckEntry;
    // Looks the deckhand up by id and not by position, because the revision of his entry is needed
    // for the removal.
    for (const Json& entry : before) {
        if (entry.at("id") == "deckhand-uid")
            deckEntry = entry;
    }
    ASSERT_TRUE(deckEntry.is_object());
    // The removal names the revision the roster showed, which the unchanged list proves to be the
    // current one.
    ASSERT_EQ(result(Json{{"op", "revokeMember"},
                          {"boatId", boatId},
                          {"memberId", "deckhand-uid"},
                          {"revision", deckEntry.at("revision")}},
                     owner),
              Json::object());
    // The very invitation that was refused while he was a member goes through now.
    EXPECT_EQ(result(inviteDeckhand(), owner), Json::object());
}

// Seven days after it was sent by the server's clock an invitation is gone for everyone: not
// listed, not answerable, not editable; its e-mail may be invited again.
TEST_F(CrewInvitationFunctionsTest, AnInvitationExpiresSevenDaysAfterItWasSent)
{
    ASSERT_EQ(result(inviteDeckhand(), owner), Json::object());
    const std::string inviteId = result(Json{{"op", "listInvites"}}, deckhand).at("invites")[0].at("id");
    const Json roster{{"op", "roster"}, {"boatId", boatId}};
    // Tokens live an hour: each account signs in again after the clock moved.
    const auto signInAgain = [this] {
        owner = server->issueIdToken(QStringLiteral("owner-uid"), QStringLiteral("owner@example.com"));
        deckhand = server->issueIdToken(QStringLiteral("deckhand-uid"), QStringLiteral("deckhand@example.com"));
    };

    // Exactly seven days, or 604800 seconds, after sending. The limit is inclusive: the invitation
    // is still listed at this moment and still blocks a second one to the same e-mail.
    time().advance(std::chrono::hours(7 * 24));
    signInAgain();
    EXPECT_EQ(result(Json{{"op", "listInvites"}}, deckhand).at("invites").size(), 1u) << "open to its last moment";
    EXPECT_EQ(result(roster, owner).at("invites").size(), 1u);
    EXPECT_EQ(errorOf(crew(inviteDeckhand(), owner)),
              "ALREADY_EXISTS: An invitation to this e-mail is already pending.");

    // One second past the limit is enough to end it; no other step is taken in between.
    time().advance(std::chrono::seconds(1));
    signInAgain();
    EXPECT_EQ(result(Json{{"op", "listInvites"}}, deckhand).at("invites"), Json::array());
    EXPECT_EQ(result(roster, owner).at("invites"), Json::array());
    const std::string expired = "FAILED_PRECONDITION: This invitation has expired. Ask for a new one.";
    // The invitee is told that it expired and not that it was not found, so the server still knows
    // the invitation although it no longer lists it.
    EXPECT_EQ(errorOf(crew(Json{{"op", "acceptInvite"}, {"inviteId", inviteId}}, deckhand)), expired);
    EXPECT_EQ(errorOf(crew(Json{{"op", "declineInvite"}, {"inviteId", inviteId}}, deckhand)), expired);
    Json update = inviteDeckhand();
    // The update is made from the original invitation: the e-mail is taken out, and the operation
    // and the invitation's id are set.
    update.erase("email");
    update["op"] = "updateInvite";
    update["inviteId"] = inviteId;
    // Builds the full map of 35 keys, 3 here and 32 in the loops, so that an incomplete map cannot
    // be the reason for the refusal.
    Json everyKey{{"directory.read", true}, {"documents.download", false}, {"data.export", false}};
    for (const char* module :
         {"configuration", "inventory", "maintenance", "documents", "medical", "engine_fuel", "expenses", "finances"}) {
        for (const char* action : {"read", "create", "update", "delete"})
            everyKey[std::string(module) + "." + action] = false;
    }
    update["permissions"] = everyKey;
    // The owner is advised to invite again, where the invitee was advised to ask for a new
    // invitation.
    EXPECT_EQ(errorOf(crew(update, owner)),
              "FAILED_PRECONDITION: This invitation has expired. Invite the e-mail again.");
    EXPECT_EQ(result(Json{{"op", "listBoats"}}, deckhand).at("boats"), Json::array());
    // Expiry is not an answer: no response is reported, and the deckhand has no boat.
    EXPECT_EQ(result(Json{{"op", "listInviteResponses"}}, owner).at("responses"), Json::array());

    ASSERT_EQ(result(inviteDeckhand(), owner), Json::object());
    const Json fresh = result(Json{{"op", "listInvites"}}, deckhand).at("invites");
    ASSERT_EQ(fresh.size(), 1u);
    // Inviting again makes a new invitation with its own id; the expired one is not revived.
    EXPECT_NE(fresh[0].at("id"), inviteId);
    ASSERT_EQ(result(Json{{"op", "acceptInvite"}, {"inviteId", fresh[0].at("id")}}, deckhand), Json::object());
    EXPECT_EQ(result(Json{{"op", "listBoats"}}, deckhand).at("boats").size(), 1u);
    // The expired one stays answerable by nobody, and removing it is still the owner's to do.
    EXPECT_EQ(errorOf(crew(Json{{"op", "acceptInvite"}, {"inviteId", inviteId}}, deckhand)), expired);
    // Cancelling works on an expired invitation too, even after its successor has been accepted.
    EXPECT_EQ(result(Json{{"op", "cancelInvite"}, {"boatId", boatId}, {"inviteId", inviteId}}, owner), Json::object());
}

} // namespace pelorin::test
