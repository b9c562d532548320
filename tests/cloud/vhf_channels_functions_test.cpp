/*
 * Calls the vhfChannels cloud function through a local CloudServer and checks the list of VHF
 * channels it keeps for each account. SetUp starts a server and signs in two accounts, a and b, so
 * that one caller's calls can be checked against the other's list. Refusals go through call() and
 * errorOf(); calls that must succeed go through result(), on which ids() builds to compare stored
 * order. What one call stores the next ones see, so the order of calls within a test matters.
 */
#include "cloud/functions/vhf_channels_functions.h"
#include "tests/cloud/cloud_test_client.h"
#include "tests/support/cloud_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

namespace pelorin::test {

using cloud::Json;

class VhfChannelsFunctionsTest : public TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        server = std::make_unique<CloudServer>();
        a = server->issueIdToken(QStringLiteral("uid-a"), QStringLiteral("a@example.com"));
        b = server->issueIdToken(QStringLiteral("uid-b"), QStringLiteral("b@example.com"));
    }
    void TearDown() override
    {
        // The server goes before the environment it was started in, the reverse of SetUp.
        server.reset();
        TestEnvironment::TearDown();
    }

    CloudReply call(const Json& data, const QString& token)
    {
        // The functions host is the first segment of the path, not part of the address: "/" + host
        // + "/vhfChannels" on the local port.
        return callCloudFunction(
            server->port(), (QLatin1Char('/') + server->functionsHost()).toStdString() + "/vhfChannels", data, token);
    }
    Json result(const Json& data, const QString& token)
    {
        const CloudReply reply = call(data, token);
        EXPECT_EQ(reply.status, 200) << reply.text;
        return reply.body["result"];
    }
    static std::string errorOf(const CloudReply& reply)
    {
        // Joins both codes into one text, so 401 with UNAUTHENTICATED gives "401 UNAUTHENTICATED"
        // and one comparison covers the two.
        return std::to_string(reply.status) + " " + reply.body["error"].value("status", "");
    }
    static Json channel(const std::string& id, const std::string& name)
    {
        return Json{{"id", id}, {"name", name}, {"area", "Saronic"}, {"channel", "12"}, {"note", ""}};
    }
    Json ids(const QString& token)
    {
        Json out = Json::array();
        // Held in a named value because the loop walks a part of it; a temporary could be gone
        // before the first pass.
        const Json listed = result(Json{{"op", "list"}}, token);
        for (const Json& item : listed["items"])
            out.push_back(item["id"]);
        return out;
    }

    std::unique_ptr<CloudServer> server;
    QString a, b;
};

TEST_F(VhfChannelsFunctionsTest, EachCallerReachesOnlyItsOwnChannels)
{
    // No token, and a token past its end, are refused before the function runs.
    EXPECT_EQ(errorOf(call(Json{{"op", "list"}}, {})), "401 UNAUTHENTICATED");
    // The same account as a, with a token that lasts five minutes.
    const QString shortLived = server->issueIdToken(QStringLiteral("uid-a"), QStringLiteral("a@example.com"),
                                                    Json::object(), std::chrono::minutes(5));
    // Moves the clock by exactly the token's lifetime: at its end a token is already refused.
    time().advance(std::chrono::minutes(5));
    EXPECT_EQ(errorOf(call(Json{{"op", "put"}, {"item", channel("1", "Port")}}, shortLived)), "401 UNAUTHENTICATED");
    // Issued again at the moved clock, so the rest does not depend on how long the tokens from
    // SetUp last.
    a = server->issueIdToken(QStringLiteral("uid-a"), QStringLiteral("a@example.com"));
    b = server->issueIdToken(QStringLiteral("uid-b"), QStringLiteral("b@example.com"));

    result(Json{{"op", "put"}, {"item", channel("a1", "Piraeus port")}}, a);
    result(Json{{"op", "put"}, {"item", channel("a2", "Aegina marina")}}, a);
    // Both accounts use the id "same", B first: A's later put must neither replace nor rename B's
    // channel.
    result(Json{{"op", "put"}, {"item", channel("same", "B's own")}}, b);
    result(Json{{"op", "put"}, {"item", channel("same", "A's own")}}, a);
    // A replaced channel keeps its place; the answer carries the five members in order.
    result(Json{{"op", "put"}, {"item", channel("a1", "Piraeus VTS")}}, a);
    const Json listed = result(Json{{"op", "list"}}, a)["items"];
    // The exact list also shows that the put refused above stored nothing, as its token was for
    // this same account and its id "1" is absent.
    EXPECT_EQ(
        listed.dump(),
        Json::array({channel("a1", "Piraeus VTS"), channel("a2", "Aegina marina"), channel("same", "A's own")}).dump());
    EXPECT_EQ(ids(b), Json::array({"same"}));

    // A deleting an id B holds (and A too) removes A's only; an unknown id is no error.
    result(Json{{"op", "delete"}, {"id", "same"}}, a);
    result(Json{{"op", "delete"}, {"id", "never-stored"}}, a);
    EXPECT_EQ(ids(a), Json::array({"a1", "a2"}));
    // The name is checked, not just the id, since A stored another channel under the same id.
    EXPECT_EQ(result(Json{{"op", "list"}}, b)["items"][0]["name"], "B's own");
    // A new channel goes last, after a deleted one's place.
    result(Json{{"op", "put"}, {"item", channel("same", "Again")}}, a);
    EXPECT_EQ(ids(a), Json::array({"a1", "a2", "same"}));
}

TEST_F(VhfChannelsFunctionsTest, MalformedCallsAreInvalidArguments)
{
    // Rows that are too long take the limit plus one from the function's own constants, so they
    // stay just past it when a limit changes.
    const struct {
        const char* label;
        Json data;
    } cases[] = {
        {"unknown op", Json{{"op", "rename"}}},
        {"no op", Json{{"item", channel("1", "x")}}},
        {"not an object", Json::array({"list"})},
        {"put without item", Json{{"op", "put"}}},
        {"item without id", Json{{"op", "put"}, {"item", Json{{"name", "x"}}}}},
        {"numeric id", Json{{"op", "put"}, {"item", Json{{"id", 7}, {"name", "x"}}}}},
        {"empty id", Json{{"op", "put"}, {"item", channel("", "x")}}},
        {"name not a text", Json{{"op", "put"}, {"item", Json{{"id", "1"}, {"name", Json::array()}}}}},
        {"note too long",
         Json{
             {"op", "put"},
             {"item", Json{{"id", "1"}, {"note", std::string(cloud::VhfChannelsFunctions::kMaxNoteLength + 1, 'n')}}}}},
        {"id too long",
         Json{{"op", "delete"}, {"id", std::string(cloud::VhfChannelsFunctions::kMaxIdLength + 1, '7')}}},
        {"delete without id", Json{{"op", "delete"}}},
    };
    // The token is a valid one, so only the data can be the cause of the refusal.
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(call(c.data, a)), "400 INVALID_ARGUMENT") << c.label;
    // No refused put may leave a channel behind.
    EXPECT_EQ(ids(a), Json::array());

    // Missing and null members are stored as empty texts.
    result(Json{{"op", "put"}, {"item", Json{{"id", "bare"}, {"note", nullptr}}}}, a);
    EXPECT_EQ(result(Json{{"op", "list"}}, a)["items"][0].dump(),
              Json({{"id", "bare"}, {"name", ""}, {"area", ""}, {"channel", ""}, {"note", ""}}).dump());
}

TEST_F(VhfChannelsFunctionsTest, ACallerHoldsAtMostTheCappedNumberOfChannels)
{
    // Fills the list from c0 up to the cap; result() expects each put to succeed, so the limit
    // must not strike early.
    for (int i = 0; i < cloud::VhfChannelsFunctions::kMaxChannels; ++i)
        result(Json{{"op", "put"}, {"item", channel(QStringLiteral("c%1").arg(i).toStdString(), "x")}}, a);
    EXPECT_EQ(errorOf(call(Json{{"op", "put"}, {"item", channel("one-more", "x")}}, a)), "429 RESOURCE_EXHAUSTED");
    // Replacing a stored one still works, and another account is not affected.
    result(Json{{"op", "put"}, {"item", channel("c0", "renamed")}}, a);
    result(Json{{"op", "put"}, {"item", channel("one-more", "x")}}, b);
    // Neither the refused put nor the replacement of c0 may have changed the count.
    EXPECT_EQ(result(Json{{"op", "list"}}, a)["items"].size(), size_t(cloud::VhfChannelsFunctions::kMaxChannels));
}

} // namespace pelorin::test
