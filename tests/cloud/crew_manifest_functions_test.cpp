/*
 * Calls the crewManifest function on a server started for each test and compares its answers with
 * exact JSON or exact error text. The fixture builds one boat through crewAccess with an owner, a
 * captain and a crew member, plus an outsider who belongs to another boat and a stranger who
 * belongs to none. Refusals are read from the raw reply of call(), while result() and manifest()
 * expect status 200 and hand back the result part. The server keeps the state, so order matters
 * within a test: profiles, consents and selections saved earlier decide what roster, getSelection
 * and export answer later.
 */
#include "tests/cloud/cloud_test_client.h"
#include "tests/support/cloud_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

namespace pelorin::test {

using cloud::Json;

// The crew manifest function decides on the server who may list, select and export a crew's
// identities, and re-checks consent and completeness at the moment of the export.
class CrewManifestFunctionsTest : public TestEnvironment {
protected:
    void SetUp() override
    {
        // The base environment goes up before the server and, in TearDown, comes down after it.
        TestEnvironment::SetUp();
        server = std::make_unique<CloudServer>();
        // Tokens are issued by the server itself, so it must exist before the first one is asked
        // for.
        owner = token("owner");
        captain = token("captain");
        crew = token("crew");
        outsider = token("outsider");
        stranger = token("stranger");
        // Creating the boat is what makes this account its owner. The joins below need the id, so
        // they must follow.
        boatId = result("crewAccess", Json{{"op", "createBoat"}, {"requestId", "boat-1"}, {"name", "Thalassa"}}, owner)
                     .at("id");
        join(owner, boatId, captain, "captain", "captain");
        join(owner, boatId, crew, "crew", "crew");
        // The outsider is crew on another owner's boat: membership elsewhere grants nothing here.
        const QString otherOwner = token("other-owner");
        const std::string otherBoat = result("crewAccess",
                                             Json{{"op", "createBoat"}, {"requestId", "boat-2"}, {"name", "Other"}},
                                             otherOwner)
                                          .at("id");
        // The outsider holds the captain's role there, so the refusals in the tests show that even
        // a managing role on another boat does not count on this one.
        join(otherOwner, otherBoat, outsider, "outsider", "captain");
    }
    void TearDown() override
    {
        server.reset();
        TestEnvironment::TearDown();
    }

    QString token(const std::string& name)
    {
        return server->issueIdToken(QString::fromStdString(name + "-uid"),
                                    QString::fromStdString(name + "@example.com"));
    }
    // Takes a person through the whole invitation: by invites the address, then who finds the
    // invitation under their own token and accepts it. The name must be the one who's token was
    // issued for, or the invitation goes to a different address.
    void join(const QString& by, const std::string& workspace, const QString& who, const std::string& name,
              const std::string& role)
    {
        const std::string email = name + "@example.com";
        result("crewAccess", Json{{"op", "invite"}, {"boatId", workspace}, {"email", email}, {"role", role}}, by);
        // Takes the first invitation listed, so the account should have just one pending when
        // join() runs.
        const std::string inviteId = result("crewAccess", Json{{"op", "listInvites"}}, who).at("invites")[0].at("id");
        result("crewAccess", Json{{"op", "acceptInvite"}, {"inviteId", inviteId}}, who);
    }
    // Sends the request without judging the reply, so that refusals can be examined. An empty
    // token stands for a caller who is not signed in.
    CloudReply call(const Json& data, const QString& token, const std::string& function = "crewManifest")
    {
        return callCloudFunction(
            server->port(), (QLatin1Char('/') + server->functionsHost()).toStdString() + "/" + function, data, token);
    }
    // A refused call is recorded as a failure together with the reply's text, but the test runs
    // on: ASSERT_EQ cannot be used in a function that returns a value.
    Json result(const std::string& function, const Json& data, const QString& token)
    {
        const CloudReply reply = call(data, token, function);
        EXPECT_EQ(reply.status, 200) << reply.text;
        return reply.body["result"];
    }
    Json manifest(const Json& data, const QString& token) { return result("crewManifest", data, token); }
    // Joins both parts as "STATUS: message", so one comparison checks the code and the wording
    // together.
    static std::string errorOf(const CloudReply& reply)
    {
        return reply.body["error"].value("status", "") + ": " + reply.body["error"].value("message", "");
    }
    // An identity with every field filled. The document number is built from the first name, so
    // "Nikos" gives "AKNikos", the value the export test expects back.
    static Json profile(const std::string& first, const std::string& last)
    {
        return Json{{"firstName", first},
                    {"lastName", last},
                    {"birthDate", "1990-03-05"},
                    {"birthPlace", "Syros"},
                    {"nationality", "GRC"},
                    {"documentNumber", "AK" + first},
                    {"sex", "F"},
                    {"documentType", "id"}};
    }
    // No boat is named: the profile belongs to the account, unlike consent, which is given for one
    // boat.
    void saveProfile(const QString& who, const Json& profile)
    {
        result("privateCrewProfile", Json{{"op", "save"}, {"profile", profile}}, who);
    }
    void consent(const QString& who, bool allowed)
    {
        manifest(Json{{"op", "setConsent"}, {"boatId", boatId}, {"allowed", allowed}}, who);
    }
    // Only builds the request; nothing is saved until it is passed to manifest() or call(). The
    // ids are plain Json so that a test can also pass something that is not a list.
    Json select(const Json& ids, const std::string& charterId = "charter-1")
    {
        return Json{{"op", "saveSelection"}, {"boatId", boatId}, {"charterId", charterId}, {"selected", ids}};
    }

    std::unique_ptr<CloudServer> server;
    QString owner, captain, crew, outsider, stranger;
    std::string boatId;
};

TEST_F(CrewManifestFunctionsTest, OnlyTheOwnerOrCaptainManagesTheManifestAndEachPersonOnlyTheirOwnConsent)
{
    // The two refusals differ on purpose: a crew member is told which roles may manage the
    // manifest, while people from outside the boat are told that they are not part of it.
    const std::string refusedManager = "PERMISSION_DENIED: Only the owner or the captain may manage the crew manifest.";
    const std::string refusedStranger = "PERMISSION_DENIED: You are not part of this crew workspace.";
    const struct {
        Json data;
        // For the stranger, the outsider, the crew member, the captain and the owner; "" = answered.
        std::string expected[5];
    } operations[] = {
        {Json{{"op", "roster"}}, {refusedStranger, refusedStranger, refusedManager, "", ""}},
        {Json{{"op", "getSelection"}, {"charterId", "c"}}, {refusedStranger, refusedStranger, refusedManager, "", ""}},
        {Json{{"op", "saveSelection"}, {"charterId", "c"}, {"selected", Json::array()}},
         {refusedStranger, refusedStranger, refusedManager, "", ""}},
        {Json{{"op", "export"}, {"charterId", "c"}}, {refusedStranger, refusedStranger, refusedManager, "", ""}},
        {Json{{"op", "consentStatus"}}, {refusedStranger, refusedStranger, "", "", ""}},
        {Json{{"op", "setConsent"}, {"allowed", false}}, {refusedStranger, refusedStranger, "", "", ""}},
    };
    // Callers, names and the expected[] columns share one index, so their order must stay the
    // same.
    const QString callers[] = {stranger, outsider, crew, captain, owner};
    const char* names[] = {"stranger", "outsider", "crew", "captain", "owner"};
    for (const auto& operation : operations) {
        Json data = operation.data;
        // The boat id is added to a copy, which leaves operation.data free to be sent again below
        // with an unknown id.
        data["boatId"] = boatId;
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(operation.data.dump() + " by " + names[i]);
            const CloudReply reply = call(data, callers[i]);
            if (operation.expected[i].empty())
                EXPECT_EQ(reply.status, 200) << reply.text;
            else
                EXPECT_EQ(errorOf(reply), operation.expected[i]);
            // An unknown workspace is not found, whoever asks.
            Json unknown = operation.data;
            unknown["boatId"] = "no-such-workspace";
            EXPECT_EQ(errorOf(call(unknown, callers[i])), "NOT_FOUND: No such crew workspace.");
        }
    }
    // A valid boat does not help a caller without a token.
    EXPECT_EQ(call(Json{{"op", "roster"}, {"boatId", boatId}}, QString()).body["error"]["status"], "UNAUTHENTICATED");
}

TEST_F(CrewManifestFunctionsTest, ConsentActsOnTheCallersOwnMembershipAndShowsInTheRoster)
{
    // Nobody has answered yet, and that counts as no consent.
    EXPECT_EQ(manifest(Json{{"op", "consentStatus"}, {"boatId", boatId}}, crew), (Json{{"allowed", false}}));
    // A uid in the request changes nothing: consent is always the caller's own.
    manifest(Json{{"op", "setConsent"}, {"boatId", boatId}, {"allowed", true}, {"uid", "captain-uid"}}, crew);
    EXPECT_EQ(manifest(Json{{"op", "consentStatus"}, {"boatId", boatId}}, crew), (Json{{"allowed", true}}));
    // The captain was named by uid in the request above, and his consent is still false.
    EXPECT_EQ(manifest(Json{{"op", "consentStatus"}, {"boatId", boatId}}, captain), (Json{{"allowed", false}}));
    EXPECT_EQ(errorOf(call(Json{{"op", "setConsent"}, {"boatId", boatId}, {"allowed", "yes"}}, crew)),
              "INVALID_ARGUMENT: allowed must be true or false.");

    saveProfile(crew, profile("Maria", "Pappa"));
    Json incomplete = profile("Nikos", "Kostas");
    incomplete["sex"] = "X";
    saveProfile(captain, incomplete);
    const Json members = manifest(Json{{"op", "roster"}, {"boatId", boatId}}, captain).at("members");
    // Owner, captain and crew member; the outsider and the stranger are absent. The check is fatal
    // because the lines below index into the list.
    ASSERT_EQ(members.size(), 3u);
    // Whole entries are compared, so an extra field, such as a birth date, would fail here. The
    // owner has saved no profile, and the entry then has no name key at all.
    EXPECT_EQ(members[0], (Json{{"uid", "owner-uid"}, {"role", "owner"}, {"consent", false}, {"ready", false}}));
    EXPECT_EQ(members[1],
              (Json{{"uid", "captain-uid"},
                    {"name", "Nikos Kostas"},
                    {"role", "captain"},
                    {"consent", false},
                    {"ready", false}}));
    // Ready is true here: this member has both consented and saved a full profile.
    EXPECT_EQ(
        members[2],
        (Json{{"uid", "crew-uid"}, {"name", "Maria Pappa"}, {"role", "crew"}, {"consent", true}, {"ready", true}}));
}

// A member who has no maritime identity yet is listed by the names typed on the invitation; the
// identity's own names win once there are any.
TEST_F(CrewManifestFunctionsTest, AMemberWithoutAnIdentityIsListedByTheNamesOfTheInvitation)
{
    const QString cook = token("cook");
    // join() sends no names, so the invitation is written out here. The spaces around the first
    // name are not shown in the roster: the expected name is "Ελένη Ζάχου".
    result("crewAccess",
           Json{{"op", "invite"},
                {"boatId", boatId},
                {"email", "cook@example.com"},
                {"role", "crew"},
                {"firstName", " Ελένη "},
                {"lastName", "Ζάχου"},
                {"crewTitle", "chef"}},
           owner);
    const std::string inviteId = result("crewAccess", Json{{"op", "listInvites"}}, cook).at("invites")[0].at("id");
    result("crewAccess", Json{{"op", "acceptInvite"}, {"inviteId", inviteId}}, cook);
    // Fetches the roster anew on each call, so a profile saved in between shows. The two
    // placeholders tell a member without a name from a uid that is not on the roster.
    const auto nameOf = [&](const std::string& uid) {
        const Json members = manifest(Json{{"op", "roster"}, {"boatId", boatId}}, owner).at("members");
        for (const Json& member : members) {
            if (member.at("uid") == uid)
                return member.value("name", std::string("<none>"));
        }
        return std::string("<not listed>");
    };
    const struct {
        const char* uid;
        const char* name;
    } before[] = {
        {"cook-uid", "Ελένη Ζάχου"},
        // Invited without names and without an identity: nothing to show but the function's silence.
        {"crew-uid", "<none>"},
        {"owner-uid", "<none>"},
    };
    for (const auto& row : before)
        EXPECT_EQ(nameOf(row.uid), row.name) << row.uid;
    saveProfile(cook, profile("Helen", "Zachou"));
    EXPECT_EQ(nameOf("cook-uid"), "Helen Zachou");
}

TEST_F(CrewManifestFunctionsTest, ASelectionKeepsCurrentPeopleOnceAndIsBounded)
{
    // Of the five ids, the stranger and the outsider are not on this boat and the second crew-uid
    // is a repeat. That leaves crew-uid and owner-uid, in the order sent. The captain reads what
    // the owner saved, so a selection belongs to the charter and not to the person who made it.
    manifest(select(Json{"crew-uid", "stranger-uid", "crew-uid", "owner-uid", "outsider-uid"}), owner);
    EXPECT_EQ(manifest(Json{{"op", "getSelection"}, {"boatId", boatId}, {"charterId", "charter-1"}}, captain),
              (Json{{"selected", Json{"crew-uid", "owner-uid"}}}));
    // Each charter has its own selection; a charter without an id is a charter too.
    EXPECT_EQ(manifest(Json{{"op", "getSelection"}, {"boatId", boatId}, {"charterId", ""}}, owner),
              (Json{{"selected", Json::array()}}));
    // The braces make a list with one element, whereas select("crew-uid") further down sends a
    // bare text and is refused.
    manifest(select(Json{"captain-uid"}, ""), owner);
    EXPECT_EQ(manifest(Json{{"op", "getSelection"}, {"boatId", boatId}, {"charterId", ""}}, owner),
              (Json{{"selected", Json{"captain-uid"}}}));

    // One over the limit of 200. All the ids are the same, so the refusal shows that the list is
    // counted as sent, before repeats are dropped.
    Json tooMany = Json::array();
    for (int i = 0; i < 201; ++i)
        tooMany.push_back("crew-uid");
    const struct {
        Json data;
        std::string error;
    } refusals[] = {
        {select(tooMany), "INVALID_ARGUMENT: selected holds too many ids."},
        {select(Json{"crew-uid", 7}), "INVALID_ARGUMENT: selected must hold texts."},
        {select("crew-uid"), "INVALID_ARGUMENT: selected must be a list."},
        {select(Json::array(), std::string(101, 'c')), "INVALID_ARGUMENT: charterId is too long."},
        {Json{{"op", "getSelection"}, {"boatId", boatId}}, "INVALID_ARGUMENT: charterId must be a text."},
        {Json{{"op", "roster"}}, "INVALID_ARGUMENT: boatId must be a text."},
        {Json{{"op", "delete"}, {"boatId", boatId}}, "INVALID_ARGUMENT: Unknown crew manifest operation."},
    };
    for (const auto& refusal : refusals) {
        // The request with 201 ids would fill the trace with over two thousand characters, so it
        // is cut short.
        SCOPED_TRACE(refusal.data.dump().substr(0, 120));
        EXPECT_EQ(errorOf(call(refusal.data, owner)), refusal.error);
    }
    // The largest request that passes: 200 ids and a charterId of 100 characters, each one less
    // than what was refused above.
    tooMany.erase(tooMany.begin());
    EXPECT_EQ(call(select(tooMany, std::string(100, 'c')), owner).status, 200);
}

TEST_F(CrewManifestFunctionsTest, TheExportRechecksConsentAndCompletenessAtThatMoment)
{
    saveProfile(crew, profile("Maria", "Pappa"));
    saveProfile(captain, profile("Nikos", "Kostas"));
    saveProfile(owner, profile("Eleni", "Vlachou"));
    consent(crew, true);
    consent(captain, true);
    consent(owner, true);
    // At the time of the save all three have consented and have full profiles, so whatever is
    // missing from the export was lost afterwards.
    manifest(select(Json{"captain-uid", "crew-uid", "owner-uid"}), owner);

    // After the save: the crew member withdraws consent, the owner's profile becomes incomplete.
    consent(crew, false);
    Json incomplete = profile("Eleni", "Vlachou");
    // The profile function accepts an empty birth date, but the export then leaves the person out.
    incomplete["birthDate"] = "";
    saveProfile(owner, incomplete);

    const Json rows
        = manifest(Json{{"op", "export"}, {"boatId", boatId}, {"charterId", "charter-1"}}, captain).at("rows");
    // One row is left of the three selected. It holds exactly these five fields; the birth place
    // and the document type are not handed out.
    EXPECT_EQ(rows,
              (Json{{{"fullName", "Nikos Kostas"},
                     {"documentNumber", "AKNikos"},
                     {"sex", "F"},
                     {"nationality", "GRC"},
                     {"birthDate", "1990-03-05"}}}));
    // A charter without a saved selection exports an empty list and is no error.
    EXPECT_EQ(manifest(Json{{"op", "export"}, {"boatId", boatId}, {"charterId", "never-saved"}}, owner),
              (Json{{"rows", Json::array()}}));
}

} // namespace pelorin::test
