/*
 * Checks how marineCommunity lists and marks a member's stored events, and how it refuses
 * malformed or unauthenticated calls. The events are written straight into the server's database,
 * then read and marked over HTTP, so the tests know each id, recipient and time beforehand. SetUp
 * starts the server, has it issue tokens for two members, and seeds one post before the events
 * that refer to it.
 */
#include "tests/cloud/cloud_test_client.h"
#include "tests/support/cloud_server.h"
#include "tests/support/community_seed.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

namespace pelorin::test {

using cloud::Json;

class MarineCommunityFunctionsTest : public TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        server = std::make_unique<CloudServer>();
        alice = server->issueIdToken(QStringLiteral("alice-uid"), QStringLiteral("alice@example.com"));
        bob = server->issueIdToken(QStringLiteral("bob-uid"), QStringLiteral("bob@example.com"));
        seedPublishedCommunityPost(*server, QStringLiteral("p1"));
        // The creation times differ from the order of insertion: Alice's e1 is at 1000 and e2 at
        // 3000, so a list with the newest first must give e2, then e1. Bob's e3 at 2000 lies
        // between them and would show up there if recipients were mixed.
        seed("e1", "alice-uid", "newListing", "Crew wanted", nullptr, 1000);
        seed("e2", "alice-uid", "interest", "", QStringLiteral("bob-uid"), 3000);
        seed("e3", "bob-uid", "newJob", "Skipper", nullptr, 2000);
    }
    void TearDown() override
    {
        server.reset();
        TestEnvironment::TearDown();
    }

    // The insert leaves out the read column, so a seeded event starts with the column's default,
    // which the tests expect to come back as false. Each event belongs to post p1. The interestUid
    // may be nullptr, for events that no member's interest caused.
    void seed(const char* id, const char* recipient, const char* type, const char* title, SqlValue interestUid,
              qint64 createdMs)
    {
        server->service().store().withDatabase([&](Database& db) {
            db.execute(QStringLiteral(
                           "INSERT INTO community_events (id, recipient_uid, type, post_id, post_title, interest_uid,"
                           " created_ms) VALUES (?, ?, ?, 'p1', ?, ?, ?)"),
                       {QString::fromUtf8(id), QString::fromUtf8(recipient), QString::fromUtf8(type),
                        QString::fromUtf8(title), interestUid, createdMs});
        });
    }
    CloudReply community(const Json& data, const QString& token)
    {
        return callCloudFunction(server->port(),
                                 (QLatin1Char('/') + server->functionsHost()).toStdString() + "/marineCommunity", data,
                                 token);
    }
    // Reads the list anew on each call, so a test sees the stored state after a mark and not an
    // earlier copy.
    Json events(const QString& token)
    {
        const CloudReply reply = community(Json{{"op", "notifications"}}, token);
        EXPECT_EQ(reply.status, 200) << reply.text;
        return reply.body["result"]["events"];
    }

    std::unique_ptr<CloudServer> server;
    QString alice, bob;
};

TEST_F(MarineCommunityFunctionsTest, EachMemberReadsAndMarksOnlyTheirOwnEvents)
{
    // The whole array is compared, so a changed order, an additional field or another member's
    // event fails the test. An event without an interested member still carries interestUid, as
    // null.
    EXPECT_EQ(events(alice),
              (Json::array({{{"id", "e2"},
                             {"type", "interest"},
                             {"postId", "p1"},
                             {"postTitle", ""},
                             {"read", false},
                             {"interestUid", "bob-uid"}},
                            {{"id", "e1"},
                             {"type", "newListing"},
                             {"postId", "p1"},
                             {"postTitle", "Crew wanted"},
                             {"read", false},
                             {"interestUid", nullptr}}})));
    // Fatal on purpose, because the check after the foreign mark indexes element 0.
    ASSERT_EQ(events(bob).size(), 1u);

    // Event e3 exists but is Bob's. Alice gets 404, and Bob's copy must stay unread.
    const CloudReply foreign = community(Json{{"op", "markNotificationRead"}, {"eventId", "e3"}}, alice);
    EXPECT_EQ(foreign.status, 404);
    EXPECT_EQ(foreign.body["error"]["message"], "Notification not found.");
    EXPECT_EQ(events(bob)[0].at("read"), false);

    const CloudReply marked = community(Json{{"op", "markNotificationRead"}, {"eventId", "e1"}}, alice);
    ASSERT_EQ(marked.status, 200) << marked.text;
    EXPECT_EQ(marked.body["result"], Json::object());
    // Index 1 is still e1: marking it read does not move it, and the newer e2 stays at 0.
    EXPECT_EQ(events(alice)[1].at("read"), true);
    // Marking again is harmless.
    EXPECT_EQ(community(Json{{"op", "markNotificationRead"}, {"eventId", "e1"}}, alice).status, 200);
    // A missing eventId is an invalid request and gives 400, unlike the 404 for an event the
    // caller does not own.
    EXPECT_EQ(community(Json{{"op", "markNotificationRead"}}, alice).status, 400);
}

TEST_F(MarineCommunityFunctionsTest, UnknownOperationsAndCallsWithoutATokenAreRefused)
{
    // Four ways to lack a usable operation: an unknown name, no op at all, an op that is a number,
    // and data that is not an object. The token is valid, so the refusal comes from the operation
    // and not from the sign-in.
    for (const Json& data : {Json{{"op", "fly"}}, Json::object(), Json{{"op", 3}}, Json("notifications")}) {
        SCOPED_TRACE(data.dump());
        const CloudReply reply = community(data, alice);
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.body["error"], (Json{{"status", "INVALID_ARGUMENT"}, {"message", "Unknown operation."}}));
    }
    // The operation is a valid one here, so the 401 can only come from the empty token.
    EXPECT_EQ(community(Json{{"op", "notifications"}}, QString()).status, 401);
}

} // namespace pelorin::test
