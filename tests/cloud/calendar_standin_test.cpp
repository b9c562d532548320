#include "app/store/database.h"
#include "cloud/store_quotas.h"
#include "tests/cloud/standin_test_client.h"
#include "tests/support/cloud_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace pelorin::test {

using cloud::Json;

namespace {

const std::string eventsPath = "/www.googleapis.com/calendar/v3/calendars/primary/events";
// Sign-in alone does not open the calendar: a token fetched without this added scope is answered
// 403 there.
const std::string calendarScope = signInScope + " https://www.googleapis.com/auth/calendar.events.owned";

// Builds a valid event that a test can then spoil in one place. The default reminder of 1440
// minutes is one day.
Json calendarEvent(const std::string& summary, const Json& properties = Json::object(),
                   std::vector<int> minutes = {1440})
{
    // Made an array up front, so that an empty list of minutes is sent as [] and not as null.
    Json overrides = Json::array();
    for (int value : minutes)
        overrides.push_back({{"method", "popup"}, {"minutes", value}});
    Json event{{"summary", summary},
               {"start", {{"dateTime", "2026-06-01T06:00:00.000Z"}, {"timeZone", "Europe/Athens"}}},
               {"end", {{"dateTime", "2026-06-01T07:00:00.000Z"}, {"timeZone", "Europe/Athens"}}},
               {"reminders", {{"useDefault", false}, {"overrides", overrides}}}};
    // Null and an empty object both count as empty here. The field is then left out altogether, so
    // such an event matches no property filter.
    if (!properties.empty())
        event["extendedProperties"] = {{"private", properties}};
    return event;
}

} // namespace

class CalendarStandinTest : public TestEnvironment {
protected:
    // The page size goes in with the settings, so it is chosen before the server is made. Two a
    // page lets a handful of events span several pages. A failed assertion here keeps the test
    // body from running without an owner.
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
        // The server goes first, while the environment it was started in still stands.
        server.reset();
        TestEnvironment::TearDown();
    }

    // An empty token stands for the owner, so a request with no token at all cannot be made
    // through here; a refusal needs a wrong one. The content type is sent only along with a body.
    StandinReply call(const std::string& method, const std::string& path, const std::string& body = {},
                      const std::string& token = {})
    {
        return standinRequest(server->port(), method, path, body, body.empty() ? std::string() : "application/json",
                              bearer(token.empty() ? owner : token));
    }
    // Answers the new event's id. A refusal is noted but does not stop the test, since a fatal
    // assertion cannot be used in a function that returns a value; the id is then empty, so tests
    // that build on it check it first.
    std::string insert(const Json& event, const std::string& token = {})
    {
        const StandinReply reply = call("POST", eventsPath, event.dump(), token);
        EXPECT_EQ(reply.status, 200) << reply.text;
        return reply.body.value("id", "");
    }
    // Lists by following nextPageToken until a reply carries none, and answers the titles in
    // listing order. The query must already be percent-encoded.
    std::vector<std::string> summaries(const std::string& query)
    {
        std::vector<std::string> found;
        std::string token;
        // The limit ends the loop should the tokens never run out. At two a page it also means
        // that at most 20 events are gathered.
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
    // The host is served, but this path belongs to neither of its two services.
    EXPECT_EQ(call("GET", "/www.googleapis.com/elsewhere/v1/things").status, 404);
}

// Only a, c and d carry both properties. Event b differs in recordKey and e has no properties, so
// a filter that took either match, or ignored missing ones, would show.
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

    // A made-up page token and a filter without an equals sign are errors, not empty listings.
    EXPECT_EQ(call("GET", eventsPath + "?pageToken=bogus").status, 400);
    EXPECT_EQ(call("GET", eventsPath + "?privateExtendedProperty=noequals").status, 400);
}

// Deleting marks an event as cancelled and keeps it readable by id, so later calls can tell a
// deleted event from one that never was.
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
    // A plain listing leaves the cancelled event out; showDeleted brings it back under its patched
    // title, so the filter still finds its private property.
    EXPECT_EQ(summaries("privateExtendedProperty=recordKey%3Dk").size(), 0u);
    EXPECT_EQ(summaries("privateExtendedProperty=recordKey%3Dk&showDeleted=true"), std::vector<std::string>{"renamed"});

    // Changing or deleting a cancelled event answers 410, while an id that was never given answers
    // 404.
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
    // Reminders are in minutes: 4 weeks are 4 * 7 * 1440 = 40320 and still pass, while 30 days are
    // 43200 and do not. Each refused event departs from a valid one in a single respect, so its
    // 400 has one cause.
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

    // A real token that lacks the calendar scope is 403; a token the server does not know is 401.
    const std::string driveOnly = googleTokens(server->port(), "drive@example.com").accessToken;
    EXPECT_EQ(call("GET", eventsPath, {}, driveOnly).status, 403);
    EXPECT_EQ(call("GET", eventsPath, {}, "wrong-token").status, 401);
}

} // namespace pelorin::test

namespace pelorin::test {

// 2,600 events: pages of at most 2,500 whose tokens walk them whole, also while a cleanup
// deletes the events each page gave, which then no longer show.
TEST_F(CalendarStandinTest, AListingFarLargerThanAPageWalksEveryEventOnce)
{
    // The first event goes through the calendar itself, so the copies made from it below have the
    // form the server stores.
    ASSERT_FALSE(insert(calendarEvent("e0", {{"pelorin", "v1"}})).empty());
    // The join relies on this being the only event: the numbers 1 to 2599 each give one copy, c1
    // to c2599, and with e0 that makes 2600. The id is set in the column and inside the resource,
    // which have to agree.
    server->service().store().inTransaction([](Database& db) {
        db.execute(QStringLiteral(
            "WITH RECURSIVE copies(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM copies WHERE n < 2599)"
            " INSERT INTO calendar_events (id, owner, resource) SELECT 'c' || n, owner,"
            " json_set(resource, '$.id', 'c' || n, '$.summary', 'e' || n) FROM calendar_events, copies"));
    });
    // The expected order is the order of insertion. Sorted as text, e10 would come before e2.
    std::vector<std::string> every;
    for (int i = 0; i < 2600; ++i)
        every.push_back(std::string("e").append(std::to_string(i)));

    // Each page's events are deleted, as a cleanup deletes them, before the next is asked for
    // (straight in the store: the calendar would take a call each).
    const auto walk = [&](const std::string& query, bool deleting) {
        std::pair<std::vector<std::string>, std::vector<size_t>> walked;
        std::string token;
        for (int page = 0; page < 100; ++page) {
            const StandinReply reply = call("GET",
                                            eventsPath + "?" + query + (token.empty() ? "" : "&pageToken=" + token));
            EXPECT_EQ(reply.status, 200) << reply.text.substr(0, 200);
            const Json items = reply.body.value("items", Json::array());
            QStringList ids;
            for (const Json& item : items) {
                walked.first.push_back(item.value("summary", ""));
                ids << QString::fromStdString(item.value("id", ""));
            }
            // This is what a token that merely counted rows would fail. With e0 to e999 cancelled,
            // skipping 1000 of the remaining rows would resume at e2000 and lose e1000 to e1999.
            if (deleting)
                server->service().store().inTransaction([&](Database& db) {
                    for (const QString& id : ids)
                        db.execute(QStringLiteral("UPDATE calendar_events SET resource = json_set(resource, '$.status',"
                                                  " 'cancelled') WHERE id = ?"),
                                   {id});
                });
            walked.second.push_back(items.size());
            token = reply.body.value("nextPageToken", "");
            if (token.empty())
                break;
        }
        return walked;
    };
    // A request for 5000 is cut to 2500, which leaves 100 for the second page. The copies kept
    // e0's private property, so the filter matches them all.
    EXPECT_EQ(walk("maxResults=5000&privateExtendedProperty=pelorin%3Dv1", false),
              std::pair(every, std::vector<size_t>{2500, 100}));
    const auto cleanup = walk("maxResults=1000", true);
    EXPECT_EQ(cleanup.first, every);
    EXPECT_EQ(cleanup.second, (std::vector<size_t>{1000, 1000, 600}));
    EXPECT_EQ(summaries("maxResults=2500").size(), 0u);
    EXPECT_EQ(summaries("maxResults=2500&showDeleted=true").size(), 2600u);

    // A token belongs to the listing that gave it.
    const std::string token
        = call("GET", eventsPath + "?maxResults=1&showDeleted=true").body.value("nextPageToken", "");
    ASSERT_FALSE(token.empty());
    // The same token passes with the query it came from and is refused once showDeleted is
    // dropped.
    EXPECT_EQ(call("GET", eventsPath + "?maxResults=1&showDeleted=true&pageToken=" + token).status, 200);
    EXPECT_EQ(call("GET", eventsPath + "?maxResults=1&pageToken=" + token).status, 400);
}

// At an account's quota of events or of their bytes a new event, or a larger one, is refused in
// the calendar's words and leaves nothing behind; a deletion still goes through.
TEST_F(CalendarStandinTest, EventsStopAtTheAccountsQuotaAndARefusedWriteLeavesNothing)
{
    // Only the number of events is lowered at first, so the first refusals come from the count and
    // not from the bytes.
    cloud::StoreQuotas quotas;
    quotas.calendarEventsPerAccount = 3;
    server->service().store().setQuotas(quotas);
    // Folds status, reason and message into one text to compare. The fallback array holds an empty
    // object so that at(0) also works on a reply without errors; a success reads "200 : ".
    const auto refusal = [](const StandinReply& reply) {
        const Json& error = reply.body.value("error", Json::object());
        return std::to_string(reply.status) + " "
            + error.value("errors", Json::array({Json::object()})).at(0).value("reason", "") + ": "
            + error.value("message", "");
    };
    const std::string full = "403 quotaExceeded: Calendar usage limits exceeded.";
    const std::string first = insert(calendarEvent("a"));
    insert(calendarEvent("b"));
    insert(calendarEvent("c"));
    EXPECT_EQ(refusal(call("POST", eventsPath, calendarEvent("d").dump())), full);
    EXPECT_EQ(summaries("maxResults=10"), (std::vector<std::string>{"a", "b", "c"}));
    // A deleted event stays in the calendar and so in the count.
    EXPECT_EQ(call("DELETE", eventsPath + "/" + first).status, 204);
    EXPECT_EQ(refusal(call("POST", eventsPath, calendarEvent("d").dump())), full);

    // The bytes as they stand now are the quota: an event grown by a character is refused.
    quotas.calendarEventBytesPerAccount = server->service().store().withDatabase(
        [](Database& db) { return db.scalar(QStringLiteral("SELECT bytes FROM calendar_usage")).toInt(); });
    server->service().store().setQuotas(quotas);
    // The cancelled event a is not listed, so the first item is b.
    const Json listed = call("GET", eventsPath + "?maxResults=10").body.at("items");
    const std::string id = listed.at(0).value("id", "");
    // A patch adds no event, so it is the byte quota that refuses here: the title grows from one
    // character to two. The read below shows the old title still in place.
    EXPECT_EQ(refusal(call("PATCH", eventsPath + "/" + id, Json{{"summary", "bb"}}.dump())), full);
    EXPECT_EQ(call("GET", eventsPath + "/" + id).body.value("summary", ""), "b");
    // A smaller event is accepted at the full quota.
    EXPECT_EQ(call("PATCH", eventsPath + "/" + id, Json{{"summary", ""}}.dump()).status, 200);
    EXPECT_EQ(call("DELETE", eventsPath + "/" + id).status, 204);

    // Another account has room of its own.
    const std::string other = googleTokens(server->port(), "other@example.com", calendarScope).accessToken;
    EXPECT_EQ(call("POST", eventsPath, calendarEvent("theirs").dump(), other).status, 200);
}

} // namespace pelorin::test
