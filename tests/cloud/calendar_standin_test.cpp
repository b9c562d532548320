#include "tests/cloud/standin_test_client.h"
#include "tests/support/cloud_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

namespace pelorin::test {

using cloud::Json;

namespace {

const std::string eventsPath = "/www.googleapis.com/calendar/v3/calendars/primary/events";
const std::string calendarScope = signInScope + " https://www.googleapis.com/auth/calendar.events.owned";

Json calendarEvent(const std::string& summary, const Json& properties = Json::object(),
                   std::vector<int> minutes = {1440})
{
    Json overrides = Json::array();
    for (int value : minutes)
        overrides.push_back({{"method", "popup"}, {"minutes", value}});
    Json event{{"summary", summary},
               {"start", {{"dateTime", "2026-06-01T06:00:00.000Z"}, {"timeZone", "Europe/Athens"}}},
               {"end", {{"dateTime", "2026-06-01T07:00:00.000Z"}, {"timeZone", "Europe/Athens"}}},
               {"reminders", {{"useDefault", false}, {"overrides", overrides}}}};
    if (!properties.empty())
        event["extendedProperties"] = {{"private", properties}};
    return event;
}

} // namespace

class CalendarStandinTest : public TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        cloud::StandinSettings settings;
        settings.calendarPageSize = 2;
        server = std::make_unique<CloudServer>(QStringLiteral("pelorin-local"), QByteArray(), settings);
        owner = googleTokens(server->port(), "owner@example.com", calendarScope).accessToken;
        ASSERT_FALSE(owner.empty());
    }
    void TearDown() override
    {
        server.reset();
        TestEnvironment::TearDown();
    }

    StandinReply call(const std::string& method, const std::string& path, const std::string& body = {},
                      const std::string& token = {})
    {
        return standinRequest(server->port(), method, path, body, body.empty() ? std::string() : "application/json",
                              bearer(token.empty() ? owner : token));
    }
    std::string insert(const Json& event, const std::string& token = {})
    {
        const StandinReply reply = call("POST", eventsPath, event.dump(), token);
        EXPECT_EQ(reply.status, 200) << reply.text;
        return reply.body.value("id", "");
    }
    std::vector<std::string> summaries(const std::string& query)
    {
        std::vector<std::string> found;
        std::string token;
        for (int page = 0; page < 10; ++page) {
            const StandinReply reply = call("GET",
                                            eventsPath + "?" + query + (token.empty() ? "" : "&pageToken=" + token));
            EXPECT_EQ(reply.status, 200) << reply.text;
            for (const Json& item : reply.body.value("items", Json::array()))
                found.push_back(item.value("summary", ""));
            token = reply.body.value("nextPageToken", "");
            if (token.empty())
                break;
        }
        return found;
    }

    std::unique_ptr<CloudServer> server;
    std::string owner;
};

TEST_F(CalendarStandinTest, DriveAndCalendarShareTheirHost)
{
    EXPECT_EQ(call("GET", eventsPath).status, 200);
    const StandinReply drive = call("GET", "/www.googleapis.com/drive/v3/files?q=trashed%20%3D%20false");
    EXPECT_EQ(drive.status, 200) << drive.text;
    EXPECT_EQ(call("GET", "/www.googleapis.com/elsewhere/v1/things").status, 404);
}

TEST_F(CalendarStandinTest, PrivatePropertyFiltersMustAllMatchAcrossPages)
{
    insert(calendarEvent("a", {{"pelorin", "v1"}, {"recordKey", "k1"}}));
    insert(calendarEvent("b", {{"pelorin", "v1"}, {"recordKey", "k2"}}));
    insert(calendarEvent("c", {{"pelorin", "v1"}, {"recordKey", "k1"}}));
    insert(calendarEvent("d", {{"pelorin", "v1"}, {"recordKey", "k1"}}));
    insert(calendarEvent("e"));

    // Two a page: three matches need a second page.
    EXPECT_EQ(summaries("privateExtendedProperty=pelorin%3Dv1&privateExtendedProperty=recordKey%3Dk1"),
              (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(summaries("privateExtendedProperty=recordKey%3Dk2"), std::vector<std::string>{"b"});
    EXPECT_EQ(summaries("privateExtendedProperty=recordKey%3Dk3").size(), 0u);
    EXPECT_EQ(summaries("maxResults=10").size(), 5u);

    // Another account sees none of them.
    const std::string other = googleTokens(server->port(), "other@example.com", calendarScope).accessToken;
    const StandinReply theirs = call("GET", eventsPath, {}, other);
    EXPECT_EQ(theirs.body.value("items", Json::array()).size(), 0u);

    EXPECT_EQ(call("GET", eventsPath + "?pageToken=bogus").status, 400);
    EXPECT_EQ(call("GET", eventsPath + "?privateExtendedProperty=noequals").status, 400);
}

TEST_F(CalendarStandinTest, DeletedEventsStayAsCancelled)
{
    const std::string id = insert(calendarEvent("gone", {{"recordKey", "k"}}));
    ASSERT_FALSE(id.empty());
    const StandinReply patched = call("PATCH", eventsPath + "/" + id, Json{{"summary", "renamed"}}.dump());
    ASSERT_EQ(patched.status, 200) << patched.text;
    EXPECT_EQ(patched.body.value("summary", ""), "renamed");
    // Patch merges objects: the private property survives a patch that names none.
    EXPECT_EQ(patched.body["extendedProperties"]["private"].value("recordKey", ""), "k");

    EXPECT_EQ(call("DELETE", eventsPath + "/" + id).status, 204);
    const StandinReply got = call("GET", eventsPath + "/" + id);
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body.value("status", ""), "cancelled");
    EXPECT_EQ(summaries("privateExtendedProperty=recordKey%3Dk").size(), 0u);
    EXPECT_EQ(summaries("privateExtendedProperty=recordKey%3Dk&showDeleted=true"), std::vector<std::string>{"renamed"});

    EXPECT_EQ(call("DELETE", eventsPath + "/" + id).status, 410);
    EXPECT_EQ(call("PATCH", eventsPath + "/" + id, Json{{"summary", "x"}}.dump()).status, 410);
    EXPECT_EQ(call("GET", eventsPath + "/nosuchevent").status, 404);
    EXPECT_EQ(call("DELETE", eventsPath + "/nosuchevent").status, 404);
}

TEST_F(CalendarStandinTest, RefusesWhatTheCalendarRefuses)
{
    struct Case {
        const char* name;
        Json event;
        int status;
    };
    Json withoutEnd = calendarEvent("x");
    withoutEnd.erase("end");
    const Case cases[] = {
        {"four weeks is the longest reminder", calendarEvent("x", {}, {40320, 10080, 1440}), 200},
        {"thirty days is too long", calendarEvent("x", {}, {43200, 10080, 1440}), 400},
        {"negative minutes", calendarEvent("x", {}, {-1}), 400},
        {"six overrides", calendarEvent("x", {}, {1, 2, 3, 4, 5, 6}), 400},
        {"no end", withoutEnd, 400},
        {"property that is not a text", calendarEvent("x", {{"n", 1}}), 400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call("POST", eventsPath, c.event.dump()).status, c.status) << c.name;
    EXPECT_EQ(call("POST", eventsPath, "not json").status, 400);

    const std::string driveOnly = googleTokens(server->port(), "drive@example.com").accessToken;
    EXPECT_EQ(call("GET", eventsPath, {}, driveOnly).status, 403);
    EXPECT_EQ(call("GET", eventsPath, {}, "wrong-token").status, 401);
}

} // namespace pelorin::test
