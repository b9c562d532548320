/*
 * Exercises the marivoChat function: who may act for a vessel, how positions are accepted, how a
 * request for help travels from draft to dispatch to the inboxes of nearby vessels, and how
 * profiles are kept. owner() makes a vessel through crewAccess, optIn() and share() make it
 * reachable, and draft() followed by dispatch() sends a request that inbox() reads back. The order
 * matters, because a sender needs a held position before drafting. Time stands still on the fake
 * clock until a test advances it, so age limits can be met to the second or millisecond.
 */
#include "tests/cloud/cloud_test_client.h"
#include "tests/support/cloud_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

namespace pelorin::test {

using cloud::Json;

namespace {

// One nautical mile is one minute of latitude.
constexpr double kMarivoNmInDegrees = 1.0 / 60.0;
// All vessels lie on the meridian through this point, so the distance between two of them in
// nautical miles is the difference of their northNm values.
constexpr double kMarivoHomeLatitude = 37.9;
constexpr double kMarivoHomeLongitude = 23.6;

} // namespace

// Holds the server and the helpers that act as a vessel. Helpers that return nothing use ASSERT,
// which leaves only the helper and not the test that called it.
class MarivoChatFunctionsTest : public TestEnvironment {
protected:
    // An account acting for a workspace. The two parts vary independently: one token with two boat
    // ids is one person on two vessels, and two tokens with one boat id are two people aboard the
    // same vessel.
    struct Vessel {
        std::string token;
        std::string boatId;
    };

    void SetUp() override
    {
        TestEnvironment::SetUp();
        server = std::make_unique<CloudServer>();
    }
    void TearDown() override
    {
        server.reset();
        TestEnvironment::TearDown();
    }

    // Valid for 24 hours, longer than the tests ever move the clock, so no call is refused for an
    // expired token after an advance.
    std::string token(const QString& uid)
    {
        return server->issueIdToken(uid, uid + QStringLiteral("@example.com"), Json::object(), std::chrono::hours(24))
            .toStdString();
    }

    CloudReply call(const std::string& function, const Json& data, const std::string& idToken)
    {
        return callCloudFunction(server->port(),
                                 (QLatin1Char('/') + server->functionsHost()).toStdString() + "/" + function, data,
                                 QString::fromStdString(idToken));
    }
    // Takes data by value so that the op can be added without touching the caller's object. An op
    // already in it is replaced.
    CloudReply chat(const std::string& idToken, const std::string& op, Json data = Json::object())
    {
        data["op"] = op;
        return call("marivoChat", data, idToken);
    }
    // Gives "" for a reply without an error, so a test expecting a refusal fails on an ordinary
    // comparison when the call succeeds.
    static std::string errorMessage(const CloudReply& reply)
    {
        return reply.body.is_object() && reply.body.contains("error") ? reply.body["error"].value("message", "") : "";
    }

    // An account owning one crew workspace.
    Vessel owner(const QString& uid)
    {
        Vessel vessel{token(uid), {}};
        const CloudReply created = call(
            "crewAccess", Json{{"op", "createBoat"}, {"requestId", "boat-1"}, {"name", "Boat of " + uid.toStdString()}},
            vessel.token);
        EXPECT_EQ(created.status, 200) << created.text;
        vessel.boatId = created.body["result"]["id"].get<std::string>();
        return vessel;
    }
    // Writes the membership straight into the store, with no invitation or acceptance. The empty
    // permissions are deliberate input: being a member is all that the vessel operations ask for.
    void addMember(const std::string& boatId, const QString& uid)
    {
        server->service().store().withDatabase([&](Database& db) {
            db.execute(
                QStringLiteral(
                    "INSERT INTO crew_members (workspace_id, uid, role, permissions, created_ms) VALUES (?, ?, 'crew', '{}', 0)"),
                {QString::fromStdString(boatId), uid});
        });
    }
    qint64 nowMs() { return time().nowUtc().toMSecsSinceEpoch(); }
    // For example, northNm = 2 gives latitude 37.9 + 2/60, about 37.933. The other members are
    // valid, so tests can spoil one of them at a time.
    Json position(const Vessel& vessel, double northNm, qint64 observedAt)
    {
        return Json{{"boatId", vessel.boatId},
                    {"latitude", kMarivoHomeLatitude + northNm * kMarivoNmInDegrees},
                    {"longitude", kMarivoHomeLongitude},
                    {"accuracyMeters", 8.0},
                    {"observedAt", observedAt}};
    }
    // Checks "stored" as well as the status, because a fix that is turned down is still answered
    // with 200. Without it a vessel could silently have no position, and later expectations would
    // fail for no visible reason.
    void share(const Vessel& vessel, double northNm)
    {
        const CloudReply reply = chat(vessel.token, "updateMySosPosition", position(vessel, northNm, nowMs()));
        ASSERT_EQ(reply.status, 200) << reply.text;
        ASSERT_EQ(reply.body["result"]["stored"], true);
    }
    // The preference belongs to the account on that vessel, not to the vessel: two members of one
    // crew opt in and out separately.
    void optIn(const Vessel& vessel)
    {
        ASSERT_EQ(
            chat(vessel.token, "setMySosAlertPreference", Json{{"boatId", vessel.boatId}, {"enabled", true}}).status,
            200);
    }
    // The draft's id, or "" with the refusal's message in `refusal`.
    std::string draft(const Vessel& vessel, const std::string& requestId, std::string* refusal = nullptr)
    {
        // The coordinates are sent as null, so the request rests on the position the server holds
        // for the sender. Whether a draft is granted depends on an earlier share() and on how far
        // the clock has moved since.
        const CloudReply reply = chat(vessel.token, "createSosDraft",
                                      Json{{"boatId", vessel.boatId},
                                           {"requestId", requestId},
                                           {"kind", "PAN_PAN"},
                                           {"category", "OTHER"},
                                           {"details", "Engine failure"},
                                           {"latitude", nullptr},
                                           {"longitude", nullptr}});
        // Written on success too, where it becomes "", so a value left from an earlier call cannot
        // be mistaken for a new refusal.
        if (refusal)
            *refusal = errorMessage(reply);
        return reply.status == 200 ? reply.body["result"]["incidentId"].get<std::string>() : std::string();
    }
    // Uses a fixed radius of 10 nm; tests place vessels at 1 or 2 nm to be reached and at 20 nm to
    // be out of range.
    CloudReply dispatch(const Vessel& vessel, const std::string& incidentId)
    {
        // A sender's own end time is never taken.
        return chat(vessel.token, "dispatchMySos",
                    Json{{"boatId", vessel.boatId},
                         {"incidentId", incidentId},
                         {"radiusNm", 10},
                         {"confirmed", true},
                         {"expiresAt", nowMs() + 1000LL * 3600 * 24 * 365}});
    }
    // The answer depends on the reader as well as the vessel: two members of one crew may see
    // different incidents.
    Json inbox(const Vessel& vessel)
    {
        const CloudReply reply = chat(vessel.token, "listMySosInbox", Json{{"boatId", vessel.boatId}});
        EXPECT_EQ(reply.status, 200) << reply.text;
        return reply.body["result"]["incidents"];
    }

    std::unique_ptr<CloudServer> server;
};

TEST_F(MarivoChatFunctionsTest, EveryVesselOperationNeedsTheOwnerOrAMember)
{
    const Vessel boat = owner(QStringLiteral("owner"));
    addMember(boat.boatId, QStringLiteral("deckhand"));
    const std::string deckhand = token(QStringLiteral("deckhand"));
    const std::string stranger = token(QStringLiteral("stranger"));
    // The arguments need not lead to success. "none" names no incident, so a stranger's 403 also
    // shows that membership is checked before the incident is looked up.
    const std::vector<std::pair<std::string, Json>> operations = {
        {"getMySosAlertPreference", Json::object()},
        {"setMySosAlertPreference", Json{{"enabled", true}}},
        {"updateMySosPosition", position(boat, 0, nowMs())},
        {"clearMySosPosition", Json::object()},
        {"createSosDraft", Json{{"requestId", "r1"}, {"details", "Help"}}},
        {"dispatchMySos", Json{{"incidentId", "none"}, {"radiusNm", 10}, {"confirmed", true}}},
        {"listMySosInbox", Json::object()},
        {"acknowledgeSos", Json{{"incidentId", "none"}, {"response", "read"}}},
    };
    for (const auto& [op, arguments] : operations) {
        Json data = arguments;
        data["boatId"] = boat.boatId;
        EXPECT_EQ(chat("", op, data).status, 401) << op;
        const CloudReply refused = chat(stranger, op, data);
        EXPECT_EQ(refused.status, 403) << op;
        EXPECT_EQ(refused.body["error"]["status"], "PERMISSION_DENIED") << op;
        // Only 401 and 403 are ruled out here, as an allowed caller may still be refused for other
        // reasons, such as the unknown incident.
        for (const std::string& allowed : {deckhand, boat.token}) {
            const int status = chat(allowed, op, data).status;
            EXPECT_NE(status, 401) << op;
            EXPECT_NE(status, 403) << op;
        }
    }
    // A workspace that does not exist is refused the same way.
    const CloudReply unknown = chat(boat.token, "listMySosInbox", Json{{"boatId", "w_missing"}});
    EXPECT_EQ(unknown.status, 403);
    const CloudReply bogus = chat(boat.token, "sinkBoat");
    EXPECT_EQ(bogus.body["error"]["status"], "INVALID_ARGUMENT");
    EXPECT_EQ(errorMessage(bogus), "Unknown Chat V4 operation.");
}

// Each vessel but one fails a single condition: "far" is out of range, "stale" has an old position
// and "quiet" has not opted in. Only "near" meets all of them, so one recipient is the right
// count.
TEST_F(MarivoChatFunctionsTest, ADispatchReachesOptedInVesselsWithARecentPositionInRange)
{
    const Vessel sender = owner(QStringLiteral("sender"));
    const Vessel near = owner(QStringLiteral("near"));
    const Vessel far = owner(QStringLiteral("far"));
    const Vessel stale = owner(QStringLiteral("stale"));
    const Vessel quiet = owner(QStringLiteral("quiet"));
    for (const Vessel* vessel : {&near, &far, &stale})
        optIn(*vessel);
    // Shared before the clock moves 15 minutes, while the others share afterwards. At 1 nm this
    // vessel is well within range, so only the age of its position can exclude it.
    share(stale, 1);
    time().advance(std::chrono::minutes(15));
    std::string refusal;
    EXPECT_EQ(draft(sender, "req-1", &refusal), "");
    EXPECT_EQ(refusal, "Share a recent GPS position first.");
    share(sender, 0);
    share(near, 2);
    share(far, 20);
    share(quiet, 1); // not opted in

    const std::string incident = draft(sender, "req-1");
    ASSERT_FALSE(incident.empty());
    // Repeating a requestId returns the same incident, so a client that sends its request again
    // does not open a second one.
    EXPECT_EQ(draft(sender, "req-1"), incident);
    // Can be read before the call and still compared exactly, because the fake clock does not move
    // in between.
    const qint64 sentAt = nowMs();
    const CloudReply sent = dispatch(sender, incident);
    ASSERT_EQ(sent.status, 200) << sent.text;
    EXPECT_EQ(sent.body["result"]["recipients"], 1);

    const Json received = inbox(near);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0]["id"], incident);
    EXPECT_EQ(received[0]["status"], "active");
    EXPECT_EQ(received[0]["read"], false);
    EXPECT_EQ(received[0]["boatName"], "Boat of sender");
    EXPECT_EQ(received[0]["details"], "Engine failure");
    EXPECT_EQ(received[0]["sentAt"], sentAt);
    // The incident ends two hours after sending, 7,200,000 ms, and not after the year that
    // dispatch() asks for.
    EXPECT_EQ(received[0]["expiresAt"], sentAt + 2 * 3600 * 1000);
    for (const Vessel* vessel : {&far, &stale, &quiet, &sender})
        EXPECT_TRUE(inbox(*vessel).empty());

    // This answer comes within the same minute, so the state of the incident is checked before the
    // waiting time. A new draft, in contrast, is allowed at once; only sending it has to wait.
    EXPECT_EQ(errorMessage(dispatch(sender, incident)), "Only a draft can be sent.");
    const std::string second = draft(sender, "req-2");
    ASSERT_FALSE(second.empty());
    const CloudReply tooSoon = dispatch(sender, second);
    EXPECT_EQ(tooSoon.body["error"]["status"], "RESOURCE_EXHAUSTED");
    EXPECT_EQ(errorMessage(tooSoon), "Wait 60 seconds before another SOS.");

    ASSERT_EQ(chat(near.token, "acknowledgeSos",
                   Json{{"boatId", near.boatId}, {"incidentId", incident}, {"response", "read"}})
                  .status,
              200);
    EXPECT_EQ(inbox(near)[0]["read"], true);

    // Once the near vessel leaves the network nobody is left in range.
    ASSERT_EQ(chat(near.token, "clearMySosPosition", Json{{"boatId", near.boatId}}).status, 200);
    // Passes the 60-second wait, so that the next refusal can only come from the missing
    // recipients. The sender then shares again to keep the position fresh.
    time().advance(std::chrono::seconds(61));
    share(sender, 0);
    EXPECT_EQ(errorMessage(dispatch(sender, second)), "No opted-in vessels with a recent position in range.");

    // Now more than two hours have passed since sending, so the incident has left the inbox of the
    // vessel that received it.
    time().advance(std::chrono::hours(2));
    EXPECT_TRUE(inbox(near).empty());
}

// B asks for help from his own Brisa. He also crews A's Aura and owns Cara nearby, listening on
// both; C crews Aura too. Aura is reached through A, and its inbox shows the request to A and C
// but never to B; Cara, where only B listens, is no recipient.
TEST_F(MarivoChatFunctionsTest, ARequestNeverComesBackToItsSenderOnAnyOfHisVessels)
{
    const Vessel aura = owner(QStringLiteral("a"));
    const Vessel brisa = owner(QStringLiteral("b"));
    const CloudReply created = call("crewAccess", Json{{"op", "createBoat"}, {"requestId", "boat-2"}, {"name", "Cara"}},
                                    brisa.token);
    ASSERT_EQ(created.status, 200) << created.text;
    const Vessel cara{brisa.token, created.body["result"]["id"].get<std::string>()};
    addMember(aura.boatId, QStringLiteral("b"));
    addMember(aura.boatId, QStringLiteral("c"));
    const Vessel auraOfB{brisa.token, aura.boatId};
    const Vessel auraOfC{token(QStringLiteral("c")), aura.boatId};
    // A and B both listen on Aura, and B listens on Cara, all 1 nm from Brisa. C does not opt in,
    // yet sees the request, because Aura as a vessel has been reached through A.
    for (const Vessel* listening : {&aura, &auraOfB, &cara}) {
        optIn(*listening);
        share(*listening, 1);
    }
    share(brisa, 0);

    const std::string incident = draft(brisa, "req-1");
    ASSERT_FALSE(incident.empty());
    const CloudReply sent = dispatch(brisa, incident);
    ASSERT_EQ(sent.status, 200) << sent.text;
    // Recipients are counted by vessel, not by person: Aura is one although two of its crew are
    // shown the request.
    EXPECT_EQ(sent.body["result"]["recipients"], 1);

    for (const Vessel* others : {&aura, &auraOfC}) {
        const Json received = inbox(*others);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0]["id"], incident);
    }
    for (const Vessel* own : {&auraOfB, &cara, &brisa})
        EXPECT_TRUE(inbox(*own).empty()) << inbox(*own).dump();

    // With A gone from Aura's reception, only B's own listening is left: nobody is reached.
    ASSERT_EQ(chat(aura.token, "setMySosAlertPreference", Json{{"boatId", aura.boatId}, {"enabled", false}}).status,
              200);
    // The sender has to wait out the minute, and the positions are renewed so that they cannot be
    // what excludes Aura and Cara. What is left is that the only person listening on them is the
    // sender himself.
    time().advance(std::chrono::seconds(61));
    for (const Vessel* listening : {&auraOfB, &cara})
        share(*listening, 1);
    share(brisa, 0);
    EXPECT_EQ(errorMessage(dispatch(brisa, draft(brisa, "req-2"))),
              "No opted-in vessels with a recent position in range.");
}

// Puts one unusual value at a time into an otherwise valid fix. A fix that is turned down is no
// error: the call answers 200 with "stored" false.
TEST_F(MarivoChatFunctionsTest, OnlyAPlausibleRecentFixIsStored)
{
    const Vessel boat = owner(QStringLiteral("owner"));
    // Read once and used for all the cases; since the clock stands still, the time limits are
    // exact to the millisecond.
    const qint64 now = nowMs();
    struct Case {
        const char* label;
        const char* key;
        Json value;
        bool stored;
    };
    // The bounds themselves are accepted: 100,000 m of accuracy, longitude -180 and an age of
    // exactly 300,000 ms, while 300,001 ms is too old and one millisecond into the future is
    // refused. Accuracy may be null, but the time may not. Numbers sent as text are not converted.
    const Case cases[] = {
        {"as measured", "accuracyMeters", 8.0, true},
        {"on the date line", "longitude", -180.0, true},
        {"latitude past the pole", "latitude", 90.5, false},
        {"longitude past the date line", "longitude", 180.01, false},
        {"negative accuracy", "accuracyMeters", -1.0, false},
        {"accurate to a hundred kilometres", "accuracyMeters", 100000.0, true},
        {"less accurate than a hundred kilometres", "accuracyMeters", 100000.5, false},
        {"accuracy of 1e308 metres", "accuracyMeters", 1e308, false},
        {"accuracy not reported", "accuracyMeters", nullptr, true},
        {"accuracy as a text", "accuracyMeters", "8", false},
        {"latitude not a number", "latitude", "37.9", false},
        {"observed in the future", "observedAt", now + 1, false},
        {"observed five minutes ago", "observedAt", now - 5 * 60 * 1000, true},
        {"observed just over five minutes ago", "observedAt", now - 5 * 60 * 1000 - 1, false},
        {"no time", "observedAt", nullptr, false},
    };
    for (const Case& c : cases) {
        // Each fix is judged alone, not as a jump from the case before.
        ASSERT_EQ(chat(boat.token, "clearMySosPosition", Json{{"boatId", boat.boatId}}).status, 200);
        Json data = position(boat, 0, now);
        data[c.key] = c.value;
        const CloudReply reply = chat(boat.token, "updateMySosPosition", data);
        ASSERT_EQ(reply.status, 200) << c.label << reply.text;
        EXPECT_EQ(reply.body["result"]["stored"], c.stored) << c.label;
    }

    // A fix sent without the key at all is held with its accuracy unknown, never as 0 m.
    ASSERT_EQ(chat(boat.token, "clearMySosPosition", Json{{"boatId", boat.boatId}}).status, 200);
    Json withoutAccuracy = position(boat, 0, now);
    withoutAccuracy.erase("accuracyMeters");
    EXPECT_EQ(chat(boat.token, "updateMySosPosition", withoutAccuracy).body["result"]["stored"], true);
    // The vessel's position was cleared just before and it is the only one in this test, so the
    // table holds a single row and the query needs no condition.
    const SqlValue held = server->service().store().withDatabase(
        [](Database& db) { return db.scalar(QStringLiteral("SELECT accuracy FROM marivo_positions")); });
    EXPECT_TRUE(held.isNull()) << held.toReal();
}

// A search that found nobody uses up the minute like one that succeeded, and the limit follows the
// account, not the vessel.
TEST_F(MarivoChatFunctionsTest, ADispatchThatReachedNobodyStillCountsTowardTheMinute)
{
    const Vessel sender = owner(QStringLiteral("sender"));
    share(sender, 0);
    const std::string incident = draft(sender, "req-1");
    ASSERT_FALSE(incident.empty());
    const CloudReply nobody = dispatch(sender, incident);
    EXPECT_EQ(nobody.body["error"]["status"], "FAILED_PRECONDITION");
    EXPECT_EQ(errorMessage(nobody), "No opted-in vessels with a recent position in range.");

    // Second 59 is still refused and second 60 is allowed, so the wait ends at exactly 60. The
    // refused attempts in between do not start it again, or the last dispatch would be refused for
    // the same reason. The incident also stays a draft after reaching nobody, which is why it can
    // be sent again.
    time().advance(std::chrono::seconds(59));
    const CloudReply again = dispatch(sender, incident);
    EXPECT_EQ(again.body["error"]["status"], "RESOURCE_EXHAUSTED");
    EXPECT_EQ(errorMessage(again), "Wait 60 seconds before another SOS.");
    // The same account from another vessel waits too.
    const Vessel other = owner(QStringLiteral("other"));
    addMember(other.boatId, QStringLiteral("sender"));
    // The sender's own token on a vessel of somebody else, where he is only a member: changing
    // vessels does not get round the wait.
    const Vessel fromOther{sender.token, other.boatId};
    share(fromOther, 0);
    EXPECT_EQ(errorMessage(dispatch(fromOther, draft(fromOther, "req-2"))), "Wait 60 seconds before another SOS.");

    time().advance(std::chrono::seconds(1));
    EXPECT_EQ(errorMessage(dispatch(sender, incident)), "No opted-in vessels with a recent position in range.");
}

TEST_F(MarivoChatFunctionsTest, AFixFarFromTheAccountsRecentOneIsNotStored)
{
    const Vessel boat = owner(QStringLiteral("owner"));
    const Vessel second = owner(QStringLiteral("second"));
    addMember(second.boatId, QStringLiteral("owner"));
    // The same account reporting for another vessel, used to show that a jump is judged against
    // the account's last fix and not that vessel's, which has none.
    const Vessel sameAccountElsewhere{boat.token, second.boatId};
    share(boat, 0);
    time().advance(std::chrono::minutes(5));
    struct Case {
        const char* label;
        const Vessel* vessel;
        double northNm;
        bool stored;
    };
    // The order is part of the test. Refused fixes leave the stored one in place, so 200 and 100.5
    // nm are both measured from 0. The fix at 99 nm is stored and becomes the new reference, and
    // the way back to 0 is then another 99 nm.
    const Case cases[] = {
        {"200 nm from a five-minute-old fix", &boat, 200, false},
        {"the same jump reported for another vessel", &sameAccountElsewhere, 200, false},
        {"just over 100 nm", &boat, 100.5, false},
        {"99 nm", &boat, 99, true},
        {"back 99 nm from the newest fix", &boat, 0, true},
    };
    for (const Case& c : cases) {
        const CloudReply reply = chat(c.vessel->token, "updateMySosPosition", position(*c.vessel, c.northNm, nowMs()));
        ASSERT_EQ(reply.status, 200) << c.label << reply.text;
        EXPECT_EQ(reply.body["result"]["stored"], c.stored) << c.label;
    }
    // Ten minutes after the last fix, a new one may be anywhere.
    time().advance(std::chrono::minutes(10));
    // The last stored fix is the one at 0, so this is the 200 nm jump that was refused above; only
    // the ten minutes in between make the difference.
    EXPECT_EQ(chat(boat.token, "updateMySosPosition", position(boat, 200, nowMs())).body["result"]["stored"], true);
}

TEST_F(MarivoChatFunctionsTest, DeletingABoatLeavesNoRowNamingItAndNothingReachesIt)
{
    const Vessel gone = owner(QStringLiteral("gone"));
    const Vessel sender = owner(QStringLiteral("sender"));
    addMember(gone.boatId, QStringLiteral("deckhand"));
    for (const Vessel* vessel : {&gone, &sender})
        optIn(*vessel);
    // The two vessels are 1 nm apart and both opted in, so each dispatch reaches the other. The
    // deleted vessel thus has rows as a sender and as a recipient.
    share(gone, 1);
    share(sender, 0);
    // An incident of the deleted vessel, delivered to another, and one delivered to it.
    const CloudReply fromGone = dispatch(gone, draft(gone, "gone-1"));
    ASSERT_EQ(fromGone.status, 200) << fromGone.text;
    const CloudReply toGone = dispatch(sender, draft(sender, "sender-1"));
    ASSERT_EQ(toGone.status, 200) << toGone.text;
    ASSERT_EQ(inbox(gone).size(), 1u);
    // An unsent draft is left behind as well, so the deletion has to remove more than what was
    // dispatched.
    ASSERT_FALSE(draft(gone, "gone-2").empty());
    const auto manifest = [&](const Json& data, const std::string& idToken) {
        const CloudReply reply = call("crewManifest", data, idToken);
        EXPECT_EQ(reply.status, 200) << reply.text;
    };
    // Adds crew manifest data for the vessel, a consent by the deckhand and a selection by the
    // owner, so the deletion is also tested outside the chat tables.
    manifest(Json{{"op", "setConsent"}, {"boatId", gone.boatId}, {"allowed", true}}, token(QStringLiteral("deckhand")));
    manifest(Json{{"op", "saveSelection"}, {"boatId", gone.boatId}, {"charterId", "c-1"}, {"selected", {"deckhand"}}},
             gone.token);

    const CloudReply deleted = call("crewAccess", Json{{"op", "deleteBoat"}, {"boatId", gone.boatId}}, gone.token);
    ASSERT_EQ(deleted.status, 200) << deleted.text;

    // No column of any table holds the workspace id any more.
    const QString boatId = QString::fromStdString(gone.boatId);
    // Reads the tables and columns from the database's own schema, so a table added later is
    // checked without changing this test.
    server->service().store().withDatabase([&](Database& db) {
        for (const Row& table : db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
            const QString name = table["name"].toText();
            for (const Row& column : db.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {name})) {
                // instr() over the column as text also finds the id inside a longer value, such as
                // stored JSON, where a comparison for equality would miss it. Table and column
                // names cannot be bound as parameters, so they are put into the text in quotes;
                // the id itself is bound.
                const QString where = QStringLiteral(
                                          "SELECT COUNT(*) FROM \"%1\" WHERE instr(CAST(\"%2\" AS TEXT), ?) > 0")
                                          .arg(name, column["name"].toText());
                EXPECT_EQ(db.scalar(where, {boatId}).toInt(), 0)
                    << name.toStdString() << "." << column["name"].toText().toStdString();
            }
        }
    });

    // A vessel whose workspace is gone is nobody to reach, even with a position left behind.
    server->service().store().withDatabase([&](Database& db) {
        // Puts back by hand a fresh position in range and an enabled preference, everything a
        // recipient needs apart from the workspace. If dispatch looked at these two tables alone,
        // it would count one recipient.
        db.execute(
            QStringLiteral("INSERT INTO marivo_positions (boat_id, uid, latitude, longitude, accuracy, observed_ms)"
                           " VALUES (?, 'gone', ?, ?, 8, ?)"),
            {boatId, kMarivoHomeLatitude, kMarivoHomeLongitude, nowMs()});
        db.execute(QStringLiteral("INSERT INTO marivo_alert_preferences (boat_id, uid, enabled) VALUES (?, 'gone', 1)"),
                   {boatId});
    });
    time().advance(std::chrono::seconds(61));
    share(sender, 0);
    EXPECT_EQ(errorMessage(dispatch(sender, draft(sender, "sender-2"))),
              "No opted-in vessels with a recent position in range.");
}

TEST_F(MarivoChatFunctionsTest, TheProfileKeepsATrimmedNameAndAnInternationalPhone)
{
    const std::string me = token(QStringLiteral("me"));
    // An account that has saved nothing gets a complete profile with empty values, not an error.
    EXPECT_EQ(chat(me, "getMyProfile").body["result"],
              (Json{{"displayName", ""}, {"phone", ""}, {"showPhoneOnPosts", false}}));
    const CloudReply saved = chat(me, "saveMyProfile", Json{{"displayName", "  Ελένη  "}});
    EXPECT_EQ(saved.body["result"]["displayName"], "Ελένη");
    // One name is a single letter once its spaces are trimmed, the other has 61 characters; both
    // are refused, so the length is judged after trimming.
    for (const std::string& name : {std::string(" Α "), std::string(61, 'x')})
        EXPECT_EQ(chat(me, "saveMyProfile", Json{{"displayName", name}}).body["error"]["status"], "INVALID_ARGUMENT")
            << name;

    // An accepted number has a plus sign, no leading zero and no spaces. Seven digits pass, six
    // and sixteen do not. The empty text is accepted, so a number can be taken away again.
    const struct {
        const char* phone;
        bool accepted;
    } phones[] = {{"+306912345678", true},   {"", true},         {"+1234567", true},           {"306912345678", false},
                  {"+0306912345678", false}, {"+123456", false}, {"+1234567890123456", false}, {"+30 691", false}};
    for (const auto& c : phones) {
        const CloudReply reply = chat(me, "saveMyContact", Json{{"phone", c.phone}, {"showPhoneOnPosts", true}});
        EXPECT_EQ(reply.status == 200, c.accepted) << c.phone << reply.text;
    }
    // "+1234567" is the last accepted number in the table; the five refused ones after it changed
    // nothing. The name is still there, so saving the contact leaves it alone.
    EXPECT_EQ(chat(me, "getMyProfile").body["result"],
              (Json{{"displayName", "Ελένη"}, {"phone", "+1234567"}, {"showPhoneOnPosts", true}}));
}

// Follows one rule through both stages: the held fix must be fresh and accurate when the draft is
// made, and again when it is sent.
TEST_F(MarivoChatFunctionsTest, ARequestForHelpNeedsAFreshAccurateHeldFixToStartAndToBeSent)
{
    const Vessel sender = owner(QStringLiteral("sender"));
    struct Case {
        const char* label;
        // How far the clock is moved after the fix is shared, and so the age of the fix when the
        // draft is asked for.
        std::chrono::seconds age;
        Json accuracy;
        const char* refusal;
    };
    // Five minutes and 500 m are still accepted. Beyond them the answer asks for a fresh accurate
    // fix, but at eleven minutes the position no longer counts as held at all and the other
    // message comes instead. An accuracy that was not reported does not prevent a draft, only its
    // age can.
    const Case cases[] = {
        {"four minutes old at 20 m", std::chrono::minutes(4), 20, ""},
        {"four minutes old, accuracy not reported", std::chrono::minutes(4), nullptr, ""},
        {"six minutes old, accuracy not reported", std::chrono::minutes(6), nullptr,
         "Fresh accurate GPS fix required."},
        {"exactly five minutes old at 500 m", std::chrono::minutes(5), 500, ""},
        {"six minutes old", std::chrono::minutes(6), 20, "Fresh accurate GPS fix required."},
        {"at 600 m", std::chrono::seconds(0), 600, "Fresh accurate GPS fix required."},
        {"eleven minutes old, past the reachable window", std::chrono::minutes(11), 20,
         "Share a recent GPS position first."},
    };
    int request = 0;
    for (const Case& c : cases) {
        Json fix = position(sender, 0, nowMs());
        fix["accuracyMeters"] = c.accuracy;
        ASSERT_EQ(chat(sender.token, "updateMySosPosition", fix).body["result"]["stored"], true) << c.label;
        time().advance(c.age);
        std::string refusal;
        // Each case needs a requestId of its own, because a repeated one would return the earlier
        // draft without judging the new fix.
        const std::string incident = draft(sender, "req-" + std::to_string(++request), &refusal);
        EXPECT_EQ(refusal, c.refusal) << c.label;
        EXPECT_EQ(incident.empty(), std::string(c.refusal) != "") << c.label;
    }

    // The draft made from a fresh fix stays the same request, whatever the fix is now.
    Json fix = position(sender, 0, nowMs());
    ASSERT_EQ(chat(sender.token, "updateMySosPosition", fix).body["result"]["stored"], true);
    const std::string incident = draft(sender, "req-kept");
    ASSERT_FALSE(incident.empty());
    // Replaces the held fix by one with the same time and place but 600 m of accuracy, so accuracy
    // is the only reason for the refusal that follows.
    fix["accuracyMeters"] = 600.0;
    ASSERT_EQ(chat(sender.token, "updateMySosPosition", fix).body["result"]["stored"], true);
    EXPECT_EQ(draft(sender, "req-kept"), incident);
    const CloudReply refused = dispatch(sender, incident);
    EXPECT_EQ(refused.body["error"]["status"], "FAILED_PRECONDITION");
    EXPECT_EQ(errorMessage(refused), "Share a fresh accurate GPS position first.");

    // A refused dispatch searched nobody, so a fresh fix may be sent at once.
    const Vessel near = owner(QStringLiteral("near"));
    optIn(near);
    share(near, 2);
    fix["accuracyMeters"] = 20.0;
    ASSERT_EQ(chat(sender.token, "updateMySosPosition", fix).body["result"]["stored"], true);
    // The clock has not moved since the refused dispatch. Had that one started the 60-second wait,
    // as a search without recipients does, this call would be refused.
    const CloudReply sent = dispatch(sender, incident);
    ASSERT_EQ(sent.status, 200) << sent.text;
    EXPECT_EQ(sent.body["result"]["recipients"], 1);
}

} // namespace pelorin::test
