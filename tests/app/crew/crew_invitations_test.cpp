/*
 * Plays an invitation through from both sides: the owner creates a boat and invites, the deckhand
 * answers, and the owner reads the answer. CrewInvitations is the code under test, while the setup
 * calls CrewAccessService directly. Both act for whoever is signed in, so the order of the signIn
 * calls decides whose lists are read. The last test replaces the service's answers with canned
 * ones to check malformed replies.
 */
#include "app/account/current_user.h"
#include "app/crew/crew_access_service.h"
#include "app/crew/crew_invitations.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/support/qt_printers.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

const QString kInvitingOwner = QStringLiteral("owner@example.com");
const QString kInvitee = QStringLiteral("deckhand@example.com");

class CrewInvitationsTest : public test::CloudFixture {
protected:
    template <typename T> static std::shared_ptr<test::TaskProbe<T>> finished(QCoro::Task<T> task)
    {
        // The probe keeps the outcome, value or error, after the task has ended. A timeout is
        // recorded as a failure but still returns the probe, so callers look at its error or value
        // themselves.
        auto probe = test::startTask(std::move(task));
        EXPECT_TRUE(test::waitUntil([&] { return probe->done; }));
        return probe;
    }

    static JsonValue crewResult(const QString& op, JsonValue arguments = JsonValue::object())
    {
        const auto probe = finished(CrewAccessService::instance().call(op, std::move(arguments)));
        EXPECT_FALSE(probe->error) << test::errorTextOf(probe->error).toStdString();
        // A failed call has already been recorded above; an empty JsonValue then stands in for the
        // answer.
        return probe->value.value_or(JsonValue());
    }

    // The owner's new workspace with one invitation to the deckhand; signs the deckhand in.
    QString inviteDeckhand()
    {
        // The owner must be signed in for both creating and inviting. The deckhand takes over at
        // the end, so callers start on the invited side, and they get the boat's id to compare
        // with later.
        signIn(kInvitingOwner);
        JsonValue create = JsonValue::object();
        create.insert(QStringLiteral("requestId"), QStringLiteral("boat-1"));
        create.insert(QStringLiteral("name"), QStringLiteral("Αύρα"));
        const QString boatId = crewResult(QStringLiteral("createBoat"), create).value(QStringLiteral("id")).toString();
        JsonValue invite = JsonValue::object();
        invite.insert(QStringLiteral("boatId"), boatId);
        invite.insert(QStringLiteral("email"), kInvitee);
        invite.insert(QStringLiteral("role"), QStringLiteral("crew"));
        invite.insert(QStringLiteral("crewTitle"), QStringLiteral("deckhand"));
        crewResult(QStringLiteral("invite"), invite);
        signIn(kInvitee);
        return boatId;
    }
};

} // namespace

TEST_F(CrewInvitationsTest, AcceptingJoinsTheWorkspaceAndTheOwnerSeesTheAnswer)
{
    const QString boatId = inviteDeckhand();
    const auto pending = finished(CrewInvitations::pendingInvites());
    ASSERT_FALSE(pending->error) << test::errorTextOf(pending->error).toStdString();
    ASSERT_EQ(pending->value->size(), 1u);
    // Refers into the value held by the probe, so pending has to stay alive while invite is used.
    const JsonValue& invite = pending->value->front();
    EXPECT_EQ(invite.value(QStringLiteral("boatName")).toString(), QStringLiteral("Αύρα"));
    EXPECT_EQ(invite.value(QStringLiteral("ownerEmail")).toString(), kInvitingOwner);
    EXPECT_EQ(invite.value(QStringLiteral("role")).toString(), QStringLiteral("crew"));
    const QString inviteId = invite.value(QStringLiteral("id")).toString();

    EXPECT_FALSE(finished(CrewInvitations::respond(inviteId, true))->error);
    EXPECT_TRUE(finished(CrewInvitations::pendingInvites())->value->empty());
    // The first answer is final: even the opposite answer is refused, and the checks below still
    // find the deckhand aboard and the status "accepted".
    const auto again = finished(CrewInvitations::respond(inviteId, false));
    EXPECT_EQ(test::errorTextOf(again->error), QStringLiteral("Bad state: The invitation has already been answered."));
    // Still signed in as the deckhand, whose list holds the owner's boat now that the invitation
    // is accepted.
    const std::vector<JsonValue> boats = crewResult(QStringLiteral("listBoats")).value(QStringLiteral("boats")).items();
    ASSERT_EQ(boats.size(), 1u);
    EXPECT_EQ(boats[0].value(QStringLiteral("id")).toString(), boatId);

    signIn(kInvitingOwner);
    const auto responses = finished(CrewInvitations::responses());
    ASSERT_EQ(responses->value->size(), 1u);
    // Compares the whole serialized entry, so an extra field, a missing one or another order of
    // keys fails here.
    EXPECT_EQ(
        responses->value->front().serialize(),
        QByteArray(R"({"status":"accepted","email":"deckhand@example.com","boatName":"Αύρα","crewTitle":"deckhand"})"));
}

TEST_F(CrewInvitationsTest, ADeclinedInvitationGrantsNothingAndSignedOutListsAreEmpty)
{
    inviteDeckhand();
    const QString inviteId
        = finished(CrewInvitations::pendingInvites())->value->front().value(QStringLiteral("id")).toString();
    EXPECT_FALSE(finished(CrewInvitations::respond(inviteId, false))->error);
    // Answering succeeds but opens no access: the deckhand's list of boats stays empty.
    EXPECT_TRUE(crewResult(QStringLiteral("listBoats")).value(QStringLiteral("boats")).items().empty());
    signIn(kInvitingOwner);
    EXPECT_EQ(finished(CrewInvitations::responses())->value->front().value(QStringLiteral("status")).toString(),
              QStringLiteral("declined"));

    // Signed out, both lists come back empty without an error, while an answer to an invitation
    // fails, because it cannot be carried out for nobody.
    CurrentUser::instance().setSignedOut();
    EXPECT_TRUE(finished(CrewInvitations::pendingInvites())->value->empty());
    EXPECT_TRUE(finished(CrewInvitations::responses())->value->empty());
    EXPECT_EQ(test::errorTextOf(finished(CrewInvitations::respond(inviteId, true))->error),
              QStringLiteral("Bad state: Sign in first."));
}

TEST_F(CrewInvitationsTest, AnEntryThatIsNotAMapFailsTheLoadAndAnAbsentListIsEmpty)
{
    // Signing in matters here: a signed-out load is empty anyway and would hide what the canned
    // answers cause.
    signIn(kInvitee);
    const cloud::FaultTarget crew{server().functionsHost().toStdString(), "/crewAccess"};
    // One entry is a map and the other a plain string. The whole load fails; the good entry is not
    // returned alone.
    server().service().faults().answerNext(crew, 200, R"({"result": {"invites": [{"id": "i1"}, "i2"]}})");
    EXPECT_EQ(test::errorTextOf(finished(CrewInvitations::pendingInvites())->error),
              QStringLiteral("The crew service answered in an unexpected form."));
    // The reply is well formed but has no list in it, which counts as no responses and not as an
    // error.
    server().service().faults().answerNext(crew, 200, R"({"result": {}})");
    const auto absent = finished(CrewInvitations::responses());
    ASSERT_FALSE(absent->error);
    EXPECT_TRUE(absent->value->empty());
}
