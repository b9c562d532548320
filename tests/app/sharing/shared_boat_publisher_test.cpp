/*
 * Checks how engine-hour readings from a boat's bareboat charters travel from the local account
 * database to the crew workspace on the server. The fixture prepares a signed-in owner, a
 * two-engine boat and the details table; the sync tests then add charters, run the publisher and
 * look at what the server received or stored. Two further tests skip the publisher and call
 * publishCharterMeters directly, to probe who may publish and which readings are accepted. A sync
 * stores nothing until a workspace was created from the boat, and the publisher's static state is
 * reset before and after a test.
 */
#include "app/account/current_user.h"
#include "app/boats/boat_records.h"
#include "app/crew/crew_access_service.h"
#include "app/sharing/shared_boat_publisher.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/schema_finance_tables.h"
#include "cloud/functions/crew_charter_meters.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/store/record_test.h"
#include "tests/support/task_result.h"

#include <algorithm>

using namespace pelorin;

namespace {

const QString kMeterOwner = QStringLiteral("owner@example.com");
const QString kMeterDeckhand = QStringLiteral("deckhand@example.com");
const QString kMeterStranger = QStringLiteral("stranger@example.com");

// A two-engine boat of the signed-in owner with bareboat check-in and check-out readings, and
// the workspace made from it, against the crew function of pelorin-cloud.
class SharedBoatPublisherTest : public test::CloudFixture {
protected:
    // The boat is inserted after sign-in, so it belongs to the owner's account data. The time zone
    // is pinned because the expected timestamps are worked out from local midnight and would shift
    // with the machine's own zone.
    void SetUp() override
    {
        CloudFixture::SetUp();
        pinTimeZone();
        SharedBoatPublisher::resetForTesting();
        signIn(kMeterOwner);
        boatId = test::taskResult(
            BoatRecords::insertBoat(AccountDatabase::instance(), test::sampleBoat(QStringLiteral("Thalassa"))));
        // The insert hands back only the local row id. The crew function knows the boat by its
        // uuid, so that is read back for createWorkspace and publishArguments.
        boatUuid = db().scalar(QStringLiteral("SELECT uuid FROM boats WHERE id = ?"), {boatId}).toText();
        test::addRow(db(), QStringLiteral("boat_config"), Row{{"boat_id", boatId}, {"engine_count", 2}});
        SchemaFinanceTables::createBareboatCharterDetailsTable(db());
    }
    void TearDown() override
    {
        // The publisher's state outlives a single test, so it is dropped while the cloud fixture
        // still stands.
        SharedBoatPublisher::resetForTesting();
        CloudFixture::TearDown();
    }

    static Database& db() { return *test::taskResult(AccountDatabase::instance().databaseForTesting()); }

    // Readings are JSON text keyed by engine_1 and engine_2, and an empty string stands for a side
    // that was not read. The shared uuid is what joins the charter row, which holds the dates, to
    // the details row, which holds the hours.
    void addBareboatCharter(const QString& uuid, const QString& start, const QString& end, const QString& checkin,
                            const QString& checkout)
    {
        test::addRow(db(), QStringLiteral("boat_charters"),
                     Row{{"uuid", uuid},
                         {"boat_id", boatId},
                         {"start_date", start},
                         {"end_date", end},
                         {"customer_name", "Ms Nikolaou"}});
        db().insert(QStringLiteral("bareboat_charter_details"),
                    Row{{"charter_uuid", uuid},
                        {"updated_at", "2025-06-01T10:00:00.000Z"},
                        {"checkin_engine_hours", checkin},
                        {"checkout_engine_hours", checkout}});
    }

    static JsonValue crewResult(const QString& op, JsonValue arguments)
    {
        const JsonValue result = test::taskResult(CrewAccessService::instance().call(op, std::move(arguments)));
        return result;
    }
    // Collects the error instead of failing on it, so a refusal can be compared as text. An empty
    // result means the call succeeded, which the 2000-reading case relies on.
    static QString crewError(const QString& op, JsonValue arguments)
    {
        auto probe = test::startTask(CrewAccessService::instance().call(op, std::move(arguments)));
        EXPECT_TRUE(test::waitUntil([&] { return probe->done; }));
        return test::errorTextOf(probe->error);
    }

    // The boat's uuid goes in as requestId, and that ties the workspace to this local boat:
    // publishing later with the same uuid is accepted, with another one it is refused.
    QString createWorkspace()
    {
        return crewResult(
                   QStringLiteral("createBoat"),
                   JsonValue(JsonValue::Members{{"requestId", JsonValue(boatUuid)}, {"name", JsonValue("Thalassa")}}))
            .value(QStringLiteral("id"))
            .toString();
    }

    // A new publisher object is made for each sync, so whatever keeps syncs in order has to live
    // outside the object.
    void sync() { test::taskResult(SharedBoatPublisher(CrewAccessService::instance()).syncCharterMeters(boatId)); }

    // The set the server keeps, each reading as its JSON text, sorted.
    QStringList published(const QString& workspace)
    {
        // Reads the server's store directly rather than through the crew function, so the result
        // does not depend on who is signed in. The last check of the owner-only test needs this,
        // as a stranger is signed in by then.
        const cloud::Json readings = cloud::CrewCharterMeters(server().service().store()).readings(workspace);
        QStringList out;
        for (const cloud::Json& reading : readings)
            out << QString::fromStdString(reading.dump());
        out.sort();
        return out;
    }

    // Counts calls of any operation, not only publishing, so callers compare against a count taken
    // beforehand.
    int publishRequests() const
    {
        int count = 0;
        for (const QString& line : server().requestLog())
            count += line.contains(QStringLiteral("/crewAccess")) ? 1 : 0;
        return count;
    }

    // The readings' hours are read as decimals, so they travel as reals.
    static QString reading(const char* key, const char* hours, const char* at, const char* source)
    {
        // The result is compared as text with the server's dump, so key order, spacing and the
        // form of the number matter: 1200.0 matches where 1200 would not. The hours are placed
        // without quotes to make them a JSON number.
        return QStringLiteral(R"({"engine_key":"%1","hours":%2,"recorded_at":"%3","source":"%4"})")
            .arg(QLatin1String(key), QLatin1String(hours), QLatin1String(at), QLatin1String(source));
    }

    // The local uuid is a parameter of its own so that a test can name a boat the workspace was
    // not made from.
    static JsonValue publishArguments(const QString& workspace, const QString& localUuid, JsonValue readings)
    {
        return JsonValue(JsonValue::Members{{"boatId", JsonValue(workspace)},
                                            {"localBoatUuid", JsonValue(localUuid)},
                                            {"readings", std::move(readings)}});
    }

    qint64 boatId = 0;
    QString boatUuid;
};

} // namespace

// With two engines, engine_1 is published as port and engine_2 as starboard. Dates become local
// midnight in UTC: 2025-06-01 at UTC+3 is 2025-05-31T21:00Z for the check-in, and the end date
// 2025-06-03 gives 2025-06-02T21:00Z for the check-out.
TEST_F(SharedBoatPublisherTest, TheTwoEnginesCheckInAndOutReachTheWorkspaceExactlyAndEachSyncSendsTheWholeSet)
{
    const QString workspace = createWorkspace();
    // Local midnight in Athens is the evening before in UTC.
    addBareboatCharter("c-1", "2025-06-01", "2025-06-03", R"({"engine_1":"1200","engine_2":"1210"})",
                       R"({"engine_1":"1230","engine_2":"1241"})");
    sync();
    QStringList expected{reading("port", "1200.0", "2025-05-31T21:00:00.000Z", "checkin"),
                         reading("starboard", "1210.0", "2025-05-31T21:00:00.000Z", "checkin"),
                         reading("port", "1230.0", "2025-06-02T21:00:00.000Z", "checkout"),
                         reading("starboard", "1241.0", "2025-06-02T21:00:00.000Z", "checkout")};
    // published() sorts its list, so the expected one is sorted too and the order of the readings
    // does not count.
    expected.sort();
    EXPECT_EQ(published(workspace), expected);

    // An edited check-out and a second charter: the next sync replaces the set as a whole.
    db().execute(
        QStringLiteral("UPDATE bareboat_charter_details SET checkout_engine_hours = ? WHERE charter_uuid = 'c-1'"),
        {R"({"engine_1":"1235","engine_2":"1241"})"});
    // Only engine_1 was read at check-in and there is no check-out, so this charter adds one
    // reading and the set grows from four to five.
    addBareboatCharter("c-2", "2025-07-01", "2025-07-02", R"({"engine_1":"1300"})", "");
    sync();
    expected = QStringList{reading("port", "1200.0", "2025-05-31T21:00:00.000Z", "checkin"),
                           reading("starboard", "1210.0", "2025-05-31T21:00:00.000Z", "checkin"),
                           reading("port", "1235.0", "2025-06-02T21:00:00.000Z", "checkout"),
                           reading("starboard", "1241.0", "2025-06-02T21:00:00.000Z", "checkout"),
                           reading("port", "1300.0", "2025-06-30T21:00:00.000Z", "checkin")};
    expected.sort();
    EXPECT_EQ(published(workspace), expected);

    // Without readings the workspace gets the empty set, not the old one.
    db().execute(QStringLiteral("DELETE FROM bareboat_charter_details"));
    // The charters themselves remain; only their details are gone. The sync still has to send a
    // request, or the five old readings would stay on the server.
    sync();
    EXPECT_TRUE(published(workspace).isEmpty());
}

TEST_F(SharedBoatPublisherTest, NothingIsSentWithoutAnOwnedWorkspaceOfThisBoatOrWithoutAUser)
{
    // A reading is there to publish, so the silence checked below cannot come from having nothing
    // to send.
    addBareboatCharter("c-1", "2025-06-01", "2025-06-03", R"({"engine_1":"1200"})", "");
    const int before = publishRequests();
    sync();
    // Only listBoats went out: no workspace was made from this boat.
    EXPECT_EQ(publishRequests(), before + 1);

    // Signed out, not even listBoats is sent, so the count stays where the first sync left it.
    CurrentUser::instance().setSignedOut();
    sync();
    EXPECT_EQ(publishRequests(), before + 1);
}

// Both syncs are started before either is awaited. The fault hits a single request, so the sync
// that sends first is the one that fails; the error landing on the first task shows that the
// second waited its turn.
TEST_F(SharedBoatPublisherTest, AFailedSyncDoesNotHoldUpTheNextAndSyncsRunInCallOrder)
{
    const QString workspace = createWorkspace();
    addBareboatCharter("c-1", "2025-06-01", "2025-06-03", R"({"engine_1":"1200"})", "");
    const cloud::FaultTarget crew{server().functionsHost().toStdString(), "/crewAccess"};
    server().service().faults().failNext(crew, 503);
    auto first = test::startTask(SharedBoatPublisher(CrewAccessService::instance()).syncCharterMeters(boatId));
    auto second = test::startTask(SharedBoatPublisher(CrewAccessService::instance()).syncCharterMeters(boatId));
    // An assertion, because the lines below read the error of both tasks and that means nothing
    // until they are done.
    ASSERT_TRUE(test::waitUntil([&] { return first->done && second->done; }));
    EXPECT_EQ(test::errorTextOf(first->error), QStringLiteral("Bad state: Injected failure."));
    EXPECT_FALSE(second->error) << test::errorTextOf(second->error).toStdString();
    EXPECT_EQ(published(workspace).size(), 1);
}

// Tries three callers against one workspace: the owner with the wrong boat, a crew member with the
// right one, and an account that is no member. The refusals differ, and the last one reads as if
// the boat did not exist.
TEST_F(SharedBoatPublisherTest, OnlyTheOwnerMayPublishAndOnlyForTheWorkspacesOwnBoat)
{
    const QString workspace = createWorkspace();
    const JsonValue one = JsonValue::parse(reading("port", "10", "2025-06-01T08:00:00.000Z", "checkin").toUtf8());
    const JsonValue readings(JsonValue::Array{one});
    EXPECT_EQ(crewError("publishCharterMeters", publishArguments(workspace, "another-boat", readings)),
              QStringLiteral("Bad state: The readings belong to another boat."));

    JsonValue invite = JsonValue::object();
    invite.insert(QStringLiteral("boatId"), workspace);
    invite.insert(QStringLiteral("email"), kMeterDeckhand);
    invite.insert(QStringLiteral("role"), QStringLiteral("crew"));
    invite.insert(QStringLiteral("crewTitle"), QStringLiteral("deckhand"));
    crewResult(QStringLiteral("invite"), invite);
    signIn(kMeterDeckhand);
    // The invite's id is known only from the invited account's own list, so the deckhand signs in
    // before looking it up and accepting it.
    const JsonValue invites
        = crewResult(QStringLiteral("listInvites"), JsonValue::object()).value(QStringLiteral("invites"));
    crewResult(QStringLiteral("acceptInvite"),
               JsonValue(JsonValue::Members{{"inviteId", invites.at(0).value(QStringLiteral("id"))}}));
    EXPECT_EQ(crewError("publishCharterMeters", publishArguments(workspace, boatUuid, readings)),
              QStringLiteral("Bad state: Only the owner can publish charter meters."));

    signIn(kMeterStranger);
    EXPECT_EQ(crewError("publishCharterMeters", publishArguments(workspace, boatUuid, readings)),
              QStringLiteral("Bad state: Shared boat not found."));
    // None of the three refused calls left a reading behind.
    EXPECT_TRUE(published(workspace).isEmpty());
}

TEST_F(SharedBoatPublisherTest, EveryReadingIsCheckedAndTheSetIsBounded)
{
    const QString workspace = createWorkspace();
    // Each entry spoils one thing and keeps the remaining fields valid, so the error names the
    // intended check. Hours given as the text "12" are refused rather than converted.
    const struct {
        const char* reading;
        const char* error;
    } cases[] = {
        {R"("port")", "readings[0] must be an object."},
        {R"({"engine_key":"","hours":1,"recorded_at":"2025-06-01T08:00:00Z","source":"checkin"})",
         "readings[0] engine_key must be a short text."},
        {R"({"engine_key":"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx","hours":1,"recorded_at":"2025-06-01T08:00:00Z","source":"checkin"})",
         "readings[0] engine_key must be a short text."},
        {R"({"engine_key":"port","hours":-1,"recorded_at":"2025-06-01T08:00:00Z","source":"checkin"})",
         "readings[0] hours must be a finite number of at least 0."},
        {R"({"engine_key":"port","hours":"12","recorded_at":"2025-06-01T08:00:00Z","source":"checkin"})",
         "readings[0] hours must be a finite number of at least 0."},
        {R"({"engine_key":"port","hours":1,"recorded_at":"yesterday","source":"checkin"})",
         "readings[0] recorded_at must be an ISO-8601 date-time."},
        {R"({"engine_key":"port","hours":1,"recorded_at":"2025-06-01T08:00:00Z","source":"manual"})",
         "readings[0] source must be checkin or checkout."},
    };
    for (const auto& c : cases) {
        const JsonValue readings(JsonValue::Array{JsonValue::parse(QByteArray(c.reading))});
        EXPECT_EQ(crewError("publishCharterMeters", publishArguments(workspace, boatUuid, readings)),
                  QStringLiteral("Bad state: ") + QLatin1String(c.error))
            << c.reading;
    }
    // The same reading is repeated, which also shows that duplicates are kept: 2000 equal readings
    // are stored as 2000.
    const JsonValue one = JsonValue::parse(reading("port", "10", "2025-06-01T08:00:00.000Z", "checkin").toUtf8());
    JsonValue many = JsonValue::array();
    for (int i = 0; i < 2000; ++i)
        many.append(one);
    EXPECT_EQ(crewError("publishCharterMeters", publishArguments(workspace, boatUuid, many)), QString());
    EXPECT_EQ(published(workspace).size(), 2000);
    // One more makes 2001, just over the limit. The call is refused as a whole, so the 2000 stored
    // before remain instead of being cut or replaced.
    many.append(one);
    EXPECT_EQ(crewError("publishCharterMeters", publishArguments(workspace, boatUuid, many)),
              QStringLiteral("Bad state: At most 2000 readings can be published."));
    EXPECT_EQ(published(workspace).size(), 2000);
}
