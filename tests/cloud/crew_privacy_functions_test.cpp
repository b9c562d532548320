/*
 * Checks two privacy rules on a server started for each test: only a token with the administrator
 * claim may list the boats an account is crew on, and privateCrewProfile works on the caller's own
 * profile alone. SetUp makes the member a deckhand on the owner's boat through an invitation, so
 * that the boat list has something to show and the owner is a person who might expect to see the
 * member's data. Profiles start empty, and each test saves what it needs before reading it back.
 * Refusals are compared as one "STATUS: message" text.
 */
#include "tests/cloud/cloud_test_client.h"
#include "tests/support/cloud_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

namespace pelorin::test {

using cloud::Json;

// Who may see whose crew data: the private crew profile and the administrators' look at the
// boats an account is crew on.
class CrewPrivacyFunctionsTest : public TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        server = std::make_unique<CloudServer>();
        owner = server->issueIdToken(QStringLiteral("owner-uid"), QStringLiteral("owner@example.com"));
        member = server->issueIdToken(QStringLiteral("member-uid"), QStringLiteral("member@example.com"));
        stranger = server->issueIdToken(QStringLiteral("stranger-uid"), QStringLiteral("stranger@example.com"));
        // The administrator's right comes from this claim in the token, not from anything stored
        // on the boat.
        admin = server->issueIdToken(QStringLiteral("admin-uid"), QStringLiteral("admin@example.com"),
                                     Json{{"pelorinAdmin", true}});
        boatId = result("crewAccess", Json{{"op", "createBoat"}, {"requestId", "boat-1"}, {"name", "Thalassa"}}, owner)
                     .at("id");
        // The member owns a boat of its own too, which is no crew membership.
        result("crewAccess", Json{{"op", "createBoat"}, {"requestId", "own-1"}, {"name", "Own"}}, member);
        // The single permission sent here is what the administrator's list must give back for this
        // boat.
        result("crewAccess",
               Json{{"op", "invite"},
                    {"boatId", boatId},
                    {"email", "member@example.com"},
                    {"role", "crew"},
                    {"crewTitle", "deckhand"},
                    {"permissions", {{"documents.read", true}}}},
               owner);
        const std::string inviteId
            = result("crewAccess", Json{{"op", "listInvites"}}, member).at("invites")[0].at("id");
        result("crewAccess", Json{{"op", "acceptInvite"}, {"inviteId", inviteId}}, member);
    }
    void TearDown() override
    {
        // The server was created after the base environment was set up, so it goes first.
        server.reset();
        TestEnvironment::TearDown();
    }

    CloudReply call(const std::string& function, const Json& data, const QString& token)
    {
        return callCloudFunction(
            server->port(), (QLatin1Char('/') + server->functionsHost()).toStdString() + "/" + function, data, token);
    }
    Json result(const std::string& function, const Json& data, const QString& token)
    {
        const CloudReply reply = call(function, data, token);
        EXPECT_EQ(reply.status, 200) << reply.text;
        return reply.body["result"];
    }
    static std::string errorOf(const CloudReply& reply)
    {
        return reply.body["error"].value("status", "") + ": " + reply.body["error"].value("message", "");
    }
    // The spaces around the first name are there on purpose: they show that a save trims it. Tests
    // that compare the stored profile must expect "Maria".
    static Json fullProfile()
    {
        return Json{{"firstName", " Maria "},
                    {"lastName", "Pappa"},
                    {"birthDate", "1990-03-05"},
                    {"birthPlace", "Syros"},
                    {"nationality", "GRC"},
                    {"documentNumber", "AK123456"},
                    {"sex", "F"},
                    {"documentType", "id"}};
    }

    std::unique_ptr<CloudServer> server;
    QString owner, member, stranger, admin;
    std::string boatId;
};

TEST_F(CrewPrivacyFunctionsTest, OnlyAnAdministratorListsTheBoatsAnAccountIsCrewOn)
{
    const Json preview{{"op", "listAdminCrewPreviewBoats"}, {"memberId", "member-uid"}};
    // The claim is the text "true" and not the boolean, which must not be enough.
    const QString textClaim = server->issueIdToken(QStringLiteral("pretender-uid"), QStringLiteral("p@example.com"),
                                                   Json{{"pelorinAdmin", "true"}});
    const struct {
        const char* who;
        QString token;
    } refused[] = {{"stranger", stranger}, {"member", member}, {"owner", owner}, {"claim as text", textClaim}};
    // The member is refused too, although the request asks about his own account.
    for (const auto& caller : refused) {
        SCOPED_TRACE(caller.who);
        EXPECT_EQ(errorOf(call("crewAccess", preview, caller.token)),
                  "PERMISSION_DENIED: Administrator rights are required.");
    }

    const Json boats = result("crewAccess", preview, admin).at("boats");
    // One boat, although the member also owns "Own": owning does not count as being crew. The
    // check is fatal because the lines below read the first element.
    ASSERT_EQ(boats.size(), 1u);
    EXPECT_EQ(boats[0].at("id"), boatId);
    EXPECT_EQ(boats[0].at("name"), "Thalassa");
    EXPECT_EQ(boats[0].at("owner"), false);
    EXPECT_EQ(boats[0].at("role"), "crew");
    // Only the key that was granted comes back, not a full map with the others set to false.
    EXPECT_EQ(boats[0].at("permissions"), (Json{{"documents.read", true}}));
    // The owner is crew nowhere; an unknown account neither; the member id is required.
    EXPECT_EQ(
        result("crewAccess", Json{{"op", "listAdminCrewPreviewBoats"}, {"memberId", "owner-uid"}}, admin).at("boats"),
        Json::array());
    EXPECT_EQ(
        result("crewAccess", Json{{"op", "listAdminCrewPreviewBoats"}, {"memberId", "nobody"}}, admin).at("boats"),
        Json::array());
    EXPECT_EQ(errorOf(call("crewAccess", Json{{"op", "listAdminCrewPreviewBoats"}}, admin)),
              "INVALID_ARGUMENT: memberId must be a text.");
}

TEST_F(CrewPrivacyFunctionsTest, EachAccountReadsAndWritesOnlyItsOwnPrivateProfile)
{
    // Before the first save the answer is an empty profile, not an error.
    EXPECT_EQ(result("privateCrewProfile", Json{{"op", "get"}}, member), (Json{{"profile", Json::object()}}));
    // The uid in the request is ignored: the profile is stored for the member, and the stranger's
    // own profile is still empty at the end of the test.
    ASSERT_EQ(
        result("privateCrewProfile", Json{{"op", "save"}, {"profile", fullProfile()}, {"uid", "stranger-uid"}}, member),
        Json::object());

    // What is stored differs from what was sent only in the trimmed first name.
    Json saved = fullProfile();
    saved["firstName"] = "Maria";
    EXPECT_EQ(result("privateCrewProfile", Json{{"op", "get"}}, member), (Json{{"profile", saved}}));
    // Nobody else sees it, whatever they ask for: the owner of the boat, a stranger, an administrator.
    for (const QString& other : {owner, stranger, admin}) {
        // Each caller gets their own profile, which is empty. The answer is the same as for an
        // account that never saved one, so it does not even tell that the member has a profile.
        EXPECT_EQ(result("privateCrewProfile", Json{{"op", "get"}, {"uid", "member-uid"}}, other),
                  (Json{{"profile", Json::object()}}));
    }
    EXPECT_EQ(result("privateCrewProfile", Json{{"op", "get"}}, stranger), (Json{{"profile", Json::object()}}));
    EXPECT_EQ(call("privateCrewProfile", Json{{"op", "get"}}, QString()).body["error"]["status"], "UNAUTHENTICATED");
}

TEST_F(CrewPrivacyFunctionsTest, ASaveIsCheckedWholeAndARefusedOneChangesNothing)
{
    ASSERT_EQ(result("privateCrewProfile", Json{{"op", "save"}, {"profile", fullProfile()}}, member), Json::object());
    // Taken after a good save, so that there is something a refused save could damage.
    const Json before = result("privateCrewProfile", Json{{"op", "get"}}, member);

    // Builds a save request from the full profile with one field changed, so a refusal can only be
    // about that field. A null value removes the key: with("lastName", nullptr) sends no lastName
    // at all and is answered with "must be a text".
    const auto with = [](const char* key, Json value) {
        Json profile = fullProfile();
        if (value.is_null())
            profile.erase(key);
        else
            profile[key] = std::move(value);
        return Json{{"op", "save"}, {"profile", profile}};
    };
    // The two dates fail for different reasons: "2024-3-05" has the wrong shape, while
    // "2024-02-30" has the right one but names a day that does not exist. The long texts are 81
    // and 61 characters. The last two requests do not come from the helper, because they test the
    // request itself and not a field of the profile.
    const struct {
        Json data;
        std::string error;
    } refusals[] = {
        {with("sex", "male"), "INVALID_ARGUMENT: profile.sex is not one of the allowed values."},
        {with("documentType", "licence"), "INVALID_ARGUMENT: profile.documentType is not one of the allowed values."},
        {with("nationality", "grc"), "INVALID_ARGUMENT: profile.nationality must be three capital letters."},
        {with("nationality", "GR"), "INVALID_ARGUMENT: profile.nationality must be three capital letters."},
        {with("birthDate", "2024-3-05"), "INVALID_ARGUMENT: profile.birthDate must be a date as YYYY-MM-DD."},
        {with("birthDate", "2024-02-30"), "INVALID_ARGUMENT: profile.birthDate must be a date as YYYY-MM-DD."},
        {with("firstName", std::string(81, 'a')), "INVALID_ARGUMENT: profile.firstName is too long."},
        {with("documentNumber", std::string(61, '1')), "INVALID_ARGUMENT: profile.documentNumber is too long."},
        {with("lastName", nullptr), "INVALID_ARGUMENT: profile.lastName must be a text."},
        {with("birthPlace", 7), "INVALID_ARGUMENT: profile.birthPlace must be a text."},
        {Json{{"op", "save"}}, "INVALID_ARGUMENT: profile must be an object."},
        {Json{{"op", "delete"}}, "INVALID_ARGUMENT: Unknown profile operation."},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.data.dump());
        EXPECT_EQ(errorOf(call("privateCrewProfile", refusal.data, member)), refusal.error);
    }
    // One comparison after the whole loop is enough: if any refused save had written even its
    // valid fields, the profile would differ from the one kept before.
    EXPECT_EQ(result("privateCrewProfile", Json{{"op", "get"}}, member), before);

    // Empty values are allowed: a save may clear the optional choices; "X" is a valid sex.
    ASSERT_EQ(result("privateCrewProfile", with("sex", "X"), member), Json::object());
    ASSERT_EQ(result("privateCrewProfile", with("birthDate", ""), member), Json::object());
    // The key stays, with an empty text as its value; clearing a choice does not remove it.
    EXPECT_EQ(result("privateCrewProfile", Json{{"op", "get"}}, member).at("profile").at("birthDate"), "");
}

} // namespace pelorin::test
