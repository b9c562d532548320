/*
 * Drives the crew access service against the fixture's server and checks both its answers and the
 * error text a user would read. The tests send operations through outcome, which waits for the
 * task and reduces a failure to text, then compare that text or the returned JSON. The signed-in
 * account is shared state: a call acts for whoever signed in last, so the order of the signIn
 * calls decides what a check means. Faults queued on the server replace its real answers, and its
 * request log shows whether a request left at all.
 */
#include "app/account/cloud_authentication.h"
#include "app/account/current_user.h"
#include "app/crew/crew_access_service.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/support/qt_printers.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

const QString kOwnerEmail = QStringLiteral("owner@example.com");
const QString kDeckhand = QStringLiteral("deckhand@example.com");
const QString kStranger = QStringLiteral("stranger@example.com");

class CrewAccessServiceTest : public test::CloudFixture {
protected:
    // The values keep their JSON type, so a test can send a number where a text is wanted, as
    // requestId 7 does further down.
    static JsonValue arguments(std::initializer_list<std::pair<const char*, JsonValue>> members)
    {
        JsonValue object = JsonValue::object();
        for (const auto& [key, value] : members)
            object.insert(QString::fromUtf8(key), value);
        return object;
    }

    // The call's error text on a screen of that language, "" when it succeeded; result receives
    // its answer.
    static QString outcome(const QString& op, const JsonValue& args = JsonValue::object(), JsonValue* result = nullptr,
                           const QString& language = QStringLiteral("en"))
    {
        auto probe = test::startTask(CrewAccessService::instance().call(op, args));
        // A wait that gives up returns a text no test expects, so a hanging call fails the
        // comparison instead of passing as an empty, successful outcome.
        if (!test::waitUntil([&] { return probe->done; }))
            return QStringLiteral("did not finish");
        // After a failure there is no value, and result keeps what the caller had in it.
        if (result && probe->value)
            *result = *probe->value;
        return test::errorTextOf(probe->error, language);
    }

    static std::vector<JsonValue> listBoats()
    {
        JsonValue answer;
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. After a
        // refusal the code goes on with a default answer.
        EXPECT_EQ(outcome(QStringLiteral("listBoats"), JsonValue::object(), &answer), QString());
        const JsonValue boats = answer.value(QStringLiteral("boats"));
        return boats.items();
    }

    // A member as an accepted invitation would leave one.
    void addMember(const QString& workspaceId, const QString& uid, const QString& role)
    {
        // Written straight into the server's store, so no invitation has to be sent and accepted.
        // The single right maintenance.read is what the crew view reads back later.
        server().service().store().withDatabase([&](Database& db) {
            db.execute(
                QStringLiteral(
                    "INSERT INTO crew_members (workspace_id, uid, role, permissions, crew_title, custom_crew_title,"
                    " created_ms) VALUES (?, ?, ?, ?, ?, NULL, 0)"),
                {workspaceId, uid, role, QStringLiteral(R"({"maintenance.read":true})"), QStringLiteral("deckhand")});
        });
    }
};

} // namespace

TEST_F(CrewAccessServiceTest, OwnerCreatesListsAndDeletesAWorkspaceOthersCannotDelete)
{
    // Nobody is signed in yet. The English text carries the "Bad state: " prefix; with "el" the
    // prefix is gone, but the sentence stays English.
    EXPECT_EQ(outcome(QStringLiteral("listBoats")), QStringLiteral("Bad state: Sign in first."));
    EXPECT_EQ(outcome(QStringLiteral("listBoats"), JsonValue::object(), nullptr, QStringLiteral("el")),
              QStringLiteral("Sign in first."));

    // The deckhand signs in first just to get a uid for addMember. The owner must sign in after
    // that, so that createBoat runs for the owner.
    const QString deckhandUid = signIn(kDeckhand).user->uid;
    signIn(kOwnerEmail);
    JsonValue created;
    const JsonValue create = arguments({{"requestId", "boat-uuid-1"}, {"name", "Αύρα <b>"}});
    ASSERT_EQ(outcome(QStringLiteral("createBoat"), create, &created), QString());
    const QString id = created.value(QStringLiteral("id")).toString();
    ASSERT_FALSE(id.isEmpty());
    // Repeating the same requestId from the same account has to return the first workspace, so a
    // retried request makes no second boat. The list of exactly one boat below confirms it.
    JsonValue again;
    ASSERT_EQ(outcome(QStringLiteral("createBoat"), create, &again), QString());
    EXPECT_EQ(again.value(QStringLiteral("id")).toString(), id);
    addMember(id, deckhandUid, QStringLiteral("crew"));

    const std::vector<JsonValue> owned = listBoats();
    ASSERT_EQ(owned.size(), 1u);
    // The whole text is compared, so the key order, the null titles and the owner's empty
    // permissions are fixed as well. The requestId comes back as localBoatUuid, and the Greek
    // letters and <b> come back unescaped.
    EXPECT_EQ(owned[0].serialize(),
              QStringLiteral(R"({"id":"%1","name":"Αύρα <b>","owner":true,"role":"owner","permissions":{},)"
                             R"("localBoatUuid":"boat-uuid-1","crewTitle":null,"customCrewTitle":null})")
                  .arg(id)
                  .toUtf8());

    // A member sees the workspace as crew and may not delete it; a stranger sees nothing.
    signIn(kDeckhand);
    const std::vector<JsonValue> crewView = listBoats();
    ASSERT_EQ(crewView.size(), 1u);
    EXPECT_FALSE(crewView[0].value(QStringLiteral("owner")).toBool());
    EXPECT_EQ(crewView[0].value(QStringLiteral("role")).toString(), QStringLiteral("crew"));
    // The field that holds boat-uuid-1 for the owner is null for a member.
    EXPECT_TRUE(crewView[0].value(QStringLiteral("localBoatUuid")).isNull());
    EXPECT_TRUE(crewView[0].value(QStringLiteral("permissions")).value(QStringLiteral("maintenance.read")).toBool());
    EXPECT_EQ(outcome(QStringLiteral("deleteBoat"), arguments({{"boatId", id}})),
              QStringLiteral("Bad state: Only the owner can delete the shared boat."));
    signIn(kStranger);
    EXPECT_TRUE(listBoats().empty());
    // The refusal depends on membership: the deckhand was told that only the owner can delete,
    // while a stranger is told there is no such boat.
    EXPECT_EQ(outcome(QStringLiteral("deleteBoat"), arguments({{"boatId", id}})),
              QStringLiteral("Bad state: Shared boat not found."));
    // The same request id from another account is another workspace.
    JsonValue strangers;
    ASSERT_EQ(outcome(QStringLiteral("createBoat"), create, &strangers), QString());
    EXPECT_NE(strangers.value(QStringLiteral("id")).toString(), id);

    signIn(kOwnerEmail);
    EXPECT_EQ(outcome(QStringLiteral("deleteBoat"), arguments({{"boatId", id}})), QString());
    EXPECT_TRUE(listBoats().empty());
    // The owner's deletion has to empty the member's list too, although the membership row was
    // inserted by hand.
    signIn(kDeckhand);
    EXPECT_TRUE(listBoats().empty());
}

TEST_F(CrewAccessServiceTest, RefusedArgumentsAndUnusableAnswersBecomeTheirMessages)
{
    signIn(kOwnerEmail);
    // Three spaces count as a missing name.
    EXPECT_EQ(outcome(QStringLiteral("createBoat"), arguments({{"requestId", "r1"}, {"name", "   "}})),
              QStringLiteral("Bad state: name is required."));
    // The number 7 is refused, not converted to the text "7".
    EXPECT_EQ(outcome(QStringLiteral("createBoat"), arguments({{"requestId", 7}, {"name", "Boat"}})),
              QStringLiteral("Bad state: requestId must be a text."));
    EXPECT_EQ(outcome(QStringLiteral("sinkBoat")), QStringLiteral("Bad state: Unknown crew operation."));

    const cloud::FaultTarget crew(server().functionsHost().toStdString(), "/crewAccess");
    // An error.message in the body is shown whatever the status, 500 or 200. An error without a
    // message gives the general failure text. An object with neither an error nor a usable result
    // names the status, as 200 with result 42 does. A body that is not a JSON object, such as HTML
    // or [1,2], points to the deployment.
    const struct {
        int status;
        const char* body;
        const char* contentType;
        const char* expected;
    } answers[] = {
        {500, R"({"error":{"message":"Workspace store offline."}})", "application/json",
         "Bad state: Workspace store offline."},
        {200, R"({"error":{"message":"Workspace store offline."}})", "application/json",
         "Bad state: Workspace store offline."},
        {403, R"({"error":{"status":"PERMISSION_DENIED"}})", "application/json", "Bad state: Crew request failed."},
        {200, R"({"result":42})", "application/json", "Bad state: Crew service unavailable (200)."},
        {502, R"({"message":"bad gateway"})", "application/json", "Bad state: Crew service unavailable (502)."},
        {200, "<html><body>Deploying</body></html>", "text/html",
         "Bad state: Crew service unavailable. Check server deployment."},
        {200, "[1,2]", "application/json", "Bad state: Crew service unavailable. Check server deployment."},
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.body);
        // A fault serves one answer, so it is queued again before the second call. The plain call
        // after the loop succeeds, which shows that none is left over.
        server().service().faults().answerNext(crew, answer.status, answer.body, answer.contentType);
        EXPECT_EQ(outcome(QStringLiteral("listBoats")), QString::fromUtf8(answer.expected));
        // A Greek screen shows the same English sentence.
        server().service().faults().answerNext(crew, answer.status, answer.body, answer.contentType);
        // mid cuts the 11 characters of "Bad state: ", leaving for example "Crew request failed."
        EXPECT_EQ(outcome(QStringLiteral("listBoats"), JsonValue::object(), nullptr, QStringLiteral("el")),
                  QString::fromUtf8(answer.expected).mid(QStringLiteral("Bad state: ").size()));
    }
    EXPECT_EQ(outcome(QStringLiteral("listBoats")), QString());
}

TEST_F(CrewAccessServiceTest, AnAccountChangeWhileTheTokenIsFetchedSendsNothing)
{
    signIn(kOwnerEmail);
    // Signing in may already have caused such requests, so the test compares counts before and
    // after instead of expecting zero.
    const int before = server().requestLog().filter(QStringLiteral("/crewAccess")).size();
    // An expired ID token makes the call wait for its renewal.
    time().advance(std::chrono::hours(2));
    auto probe = test::startTask(CrewAccessService::instance().call(QStringLiteral("listBoats")));
    // The call must still be pending here; otherwise the sign-out would come too late to test
    // anything.
    ASSERT_FALSE(probe->done);
    // The sign-out falls between the start of the call and the arrival of the renewed token. When
    // the call resumes it has to notice the change and stop before sending.
    CloudAuthentication::instance().signOut();
    ASSERT_TRUE(test::waitUntil([&] { return probe->done; }));
    EXPECT_EQ(test::errorTextOf(probe->error),
              QStringLiteral("Bad state: The signed-in account changed. Open the boat again."));
    EXPECT_EQ(server().requestLog().filter(QStringLiteral("/crewAccess")).size(), before);
}
