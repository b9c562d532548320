#include "cloud/standins/firestore_values.h"
#include "tests/cloud/standin_test_client.h"
#include "tests/support/cloud_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace pelorin::test {

using cloud::Json;

class FirestoreStandinTest : public TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        server = std::make_unique<CloudServer>();
        uid = "owner-uid";
        // The token must carry the same uid as the paths from snapshots(), because access is
        // decided by comparing the two.
        token = server->issueIdToken(QString::fromStdString(uid), QStringLiteral("owner@example.com")).toStdString();
    }
    void TearDown() override
    {
        server.reset();
        TestEnvironment::TearDown();
    }

    // The service's time now, as it writes timestamps.
    std::string serverNow()
    {
        // Good as an expected value only while the clock has not been advanced since the request
        // it is compared with.
        return cloud::firestore::formatTimestamp(cloud::firestore::timestampFromMs(time().now().toMSecsSinceEpoch()));
    }
    std::string base() const { return "projects/pelorin-local/databases/(default)/documents"; }
    // The rest is either a path starting with a slash or a method such as ":commit", which follows
    // "documents" directly.
    std::string url(const std::string& rest) const { return "/firestore.googleapis.com/v1/" + base() + rest; }
    // Relative to base(), as call() expects. Document names inside a request body need base() in
    // front.
    std::string snapshots() const { return "/account_backups/" + uid + "/snapshots"; }
    // A null body sends neither content nor a content type. The last argument is a token; the
    // marker "use-owner" stands for the fixture's own, because an empty string already means a
    // request without an Authorization header.
    StandinReply call(const std::string& method, const std::string& rest, const Json& body = nullptr,
                      const std::string& as = "use-owner")
    {
        const std::string who = as == "use-owner" ? token : as;
        return standinRequest(server->port(), method, url(rest), body.is_null() ? std::string() : body.dump(),
                              body.is_null() ? std::string() : "application/json",
                              who.empty() ? httplib::Headers() : bearer(who));
    }
    Json runQuery(const Json& structured, const std::string& parent)
    {
        // The query runs below the parent document: "/account_backups/owner-uid" with the
        // collection "snapshots" finds that owner's snapshots.
        const StandinReply reply = call("POST", parent + ":runQuery", Json{{"structuredQuery", structured}});
        // Not an ASSERT, which can only be used in a function returning void. A failed query is
        // recorded and its body still returned.
        EXPECT_EQ(reply.status, 200) << reply.text;
        return reply.body;
    }
    static std::vector<std::string> ids(const Json& results)
    {
        std::vector<std::string> found;
        for (const Json& result : results) {
            // A result may carry only a read time, so those without a document are passed over.
            // The id is what follows the last slash of the full name: ".../snapshots/300" gives
            // "300".
            if (result.contains("document")) {
                const std::string name = result["document"]["name"];
                found.push_back(name.substr(name.rfind('/') + 1));
            }
        }
        return found;
    }

    std::unique_ptr<CloudServer> server;
    std::string uid;
    std::string token;
};

TEST_F(FirestoreStandinTest, TypedValuesComeBackAsWritten)
{
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold, so a detour
    // through floating point would change it. The empty array and the empty map check that a
    // missing "values" or "fields" is not filled in.
    const Json fields = {
        {"none", {{"nullValue", nullptr}}},
        {"flag", {{"booleanValue", true}}},
        {"count", {{"integerValue", "9007199254740993"}}},
        {"small", {{"integerValue", 7}}},
        {"ratio", {{"doubleValue", 0.1}}},
        {"nan", {{"doubleValue", "NaN"}}},
        {"when", {{"timestampValue", "2026-03-05T09:07:00.123456Z"}}},
        {"local", {{"timestampValue", "2026-03-05T11:07:00+02:00"}}},
        {"name", {{"stringValue", "Καλημέρα 'κόσμε' \\ \""}}},
        {"bytes", {{"bytesValue", "AAEC/w=="}}},
        {"list", {{"arrayValue", {{"values", {{{"integerValue", "1"}}, {{"stringValue", "a"}}}}}}}},
        {"empty", {{"arrayValue", Json::object()}}},
        {"report",
         {{"mapValue", {{"fields", {{"boats", {{"integerValue", "2"}}}, {"inner", {{"mapValue", Json::object()}}}}}}}}},
    };
    const StandinReply written = call("PATCH", snapshots() + "/123", Json{{"fields", fields}});
    ASSERT_EQ(written.status, 200) << written.text;
    EXPECT_EQ(written.body.at("name"), base() + snapshots() + "/123");

    const StandinReply read = call("GET", snapshots() + "/123");
    ASSERT_EQ(read.status, 200) << read.text;
    // Two values come back in another form than they were sent: the number 7 as the string "7",
    // and 11:07 at +02:00 as 09:07 in UTC.
    Json expected = fields;
    expected["small"] = Json{{"integerValue", "7"}};
    expected["local"] = Json{{"timestampValue", "2026-03-05T09:07:00Z"}};
    EXPECT_EQ(read.body.at("fields"), expected);
    const std::string created = serverNow();
    // The clock stands at a full minute. The expected update time below depends on it: "00Z" is
    // cut off and "01.500Z" put in its place after the clock moves 1500 ms.
    EXPECT_TRUE(created.ends_with(":00Z")) << created;
    EXPECT_EQ(read.body.at("createTime"), created);
    EXPECT_EQ(read.body.at("updateTime"), created);

    // A set replaces the whole document; the creation time stays.
    time().advance(std::chrono::milliseconds(1500));
    const StandinReply replaced = call("PATCH", snapshots() + "/123",
                                       Json{{"fields", {{"state", {{"stringValue", "complete"}}}}}});
    EXPECT_EQ(replaced.body.at("fields"), (Json{{"state", {{"stringValue", "complete"}}}}));
    EXPECT_EQ(replaced.body.at("createTime"), created);
    EXPECT_EQ(replaced.body.at("updateTime"), created.substr(0, created.size() - 3) + "01.500Z");

    // In turn: a fraction as an integer, a number as a string, a time that cannot be read, two
    // types in one value, bytes that are not base64, and an array directly inside an array.
    for (const Json& bad :
         {Json{{"x", {{"integerValue", "1.5"}}}}, Json{{"x", {{"stringValue", 3}}}},
          Json{{"x", {{"timestampValue", "yesterday"}}}}, Json{{"x", {{"stringValue", "a"}, {"booleanValue", true}}}},
          Json{{"x", {{"bytesValue", "***"}}}},
          Json{{"x", {{"arrayValue", {{"values", {{{"arrayValue", Json::object()}}}}}}}}}}) {
        SCOPED_TRACE(bad.dump());
        const StandinReply reply = call("PATCH", snapshots() + "/bad", Json{{"fields", bad}});
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.body["error"]["status"], "INVALID_ARGUMENT");
    }
    // All the refused writes were aimed at this one document, so 404 shows that none left even an
    // empty one behind.
    EXPECT_EQ(call("GET", snapshots() + "/bad").status, 404);
}

TEST_F(FirestoreStandinTest, QueriesOrderDescendingAndLimit)
{
    const auto put = [&](const std::string& id, const Json& fields) {
        ASSERT_EQ(call("PATCH", snapshots() + "/" + id, Json{{"fields", fields}}).status, 200);
    };
    // Written as 100, 300, 200, so that neither the order of writing nor the order of names can
    // pass for the order by createdAt.
    put("100", {{"createdAt", {{"timestampValue", "2026-01-01T00:00:00Z"}}}, {"state", {{"stringValue", "complete"}}}});
    put("300", {{"createdAt", {{"timestampValue", "2026-03-01T00:00:00Z"}}}, {"state", {{"stringValue", "complete"}}}});
    put("200", {{"createdAt", {{"timestampValue", "2026-02-01T00:00:00Z"}}}, {"state", {{"stringValue", "writing"}}}});
    // Has no createdAt, so queries ordered by that field leave it out while the unordered one
    // returns it.
    put("community_onboarding", {{"started", {{"booleanValue", true}}}});
    // Lies below snapshot 200 and must not turn up among the snapshots themselves.
    put("200/chunks/000000", {{"index", {{"integerValue", "0"}}}});

    const Json from = Json::array({{{"collectionId", "snapshots"}}});
    const Json newestFirst = Json::array({{{"field", {{"fieldPath", "createdAt"}}}, {"direction", "DESCENDING"}}});
    const std::string parent = "/account_backups/" + uid;
    EXPECT_EQ(ids(runQuery({{"from", from}, {"orderBy", newestFirst}, {"limit", 20}}, parent)),
              (std::vector<std::string>{"300", "200", "100"}));
    EXPECT_EQ(ids(runQuery({{"from", from}, {"orderBy", newestFirst}, {"limit", 1}}, parent)),
              (std::vector<std::string>{"300"}));
    // Without an order the results come by name, digits before letters.
    EXPECT_EQ(ids(runQuery({{"from", from}}, parent)),
              (std::vector<std::string>{"100", "200", "300", "community_onboarding"}));
    // Snapshot 200 is still "writing", so the filter drops it and the order holds for the other
    // two.
    EXPECT_EQ(
        ids(runQuery(
            {{"from", from},
             {"orderBy", newestFirst},
             {"where",
              {{"fieldFilter",
                {{"field", {{"fieldPath", "state"}}}, {"op", "EQUAL"}, {"value", {{"stringValue", "complete"}}}}}}}},
            parent)),
        (std::vector<std::string>{"300", "100"}));
    // The chunks below a snapshot are a collection of their own.
    EXPECT_EQ(
        ids(runQuery({{"from", Json::array({{{"collectionId", "chunks"}}})}, {"limit", 200}}, snapshots() + "/200")),
        (std::vector<std::string>{"000000"}));
    // No match still answers with the read time.
    const Json none = runQuery({{"from", Json::array({{{"collectionId", "nothing"}}})}}, parent);
    // An empty result is one entry without a document, which ids() would turn into an empty list.
    ASSERT_EQ(none.size(), 1u);
    EXPECT_FALSE(none[0].contains("document"));
    EXPECT_TRUE(none[0].contains("readTime"));

    // Listing pages through a collection, with a token only while more remain.
    const StandinReply first = call("GET", snapshots() + "?pageSize=3");
    ASSERT_EQ(first.status, 200) << first.text;
    EXPECT_EQ(first.body.at("documents").size(), 3u);
    const StandinReply second = call(
        "GET", snapshots() + "?pageSize=3&pageToken=" + first.body.at("nextPageToken").get<std::string>());
    EXPECT_EQ(second.body.at("documents").size(), 1u);
    EXPECT_FALSE(second.body.contains("nextPageToken"));
}

TEST_F(FirestoreStandinTest, AListingShowsMissingDocumentsOnlyWhenAsked)
{
    const auto put = [&](const std::string& path) {
        ASSERT_EQ(call("PATCH", snapshots() + "/" + path, Json{{"fields", {{"n", {{"integerValue", "1"}}}}}}).status,
                  200);
    };
    put("100");
    // 150 and 170 are never written themselves and exist only as parents. 150 has two chunks below
    // it and must still be listed once; below 170 even the chunk is missing, with only a note
    // under it.
    put("150/chunks/000000");
    put("150/chunks/000001");
    put("170/chunks/000000/notes/1");
    put("community_onboarding");

    // Each missing one once, by its name alone, in name order and across pages.
    std::vector<std::string> listed;
    // The page token, which hides the fixture's member of the same name here; call() goes on using
    // the member to sign its requests.
    std::string token;
    do {
        const StandinReply page = call("GET",
                                       snapshots() + "?showMissing=true&pageSize=2"
                                           + (token.empty() ? std::string() : "&pageToken=" + token));
        ASSERT_EQ(page.status, 200) << page.text;
        for (const Json& document : page.body.at("documents")) {
            const std::string name = document.at("name");
            const std::string id = name.substr(name.rfind('/') + 1);
            listed.push_back(id);
            const bool missing = id == "150" || id == "170";
            EXPECT_EQ(document.contains("createTime"), !missing) << id;
            EXPECT_EQ(document.contains("fields"), !missing) << id;
        }
        // The last page has no nextPageToken, which reads as empty and ends the loop. Four names
        // in pages of two take two rounds.
        token = page.body.value("nextPageToken", std::string());
    } while (!token.empty());
    EXPECT_EQ(listed, (std::vector<std::string>{"100", "150", "170", "community_onboarding"}));

    const StandinReply plain = call("GET", snapshots());
    ASSERT_EQ(plain.status, 200) << plain.text;
    // Only 100 and community_onboarding were written at this level.
    EXPECT_EQ(plain.body.at("documents").size(), 2u);
    // A missing document has no field to sort by, and the two options are refused together.
    EXPECT_EQ(call("GET", snapshots() + "?showMissing=true&orderBy=n").status, 400);
}

TEST_F(FirestoreStandinTest, ACommitAppliesAllWritesOrNone)
{
    // The chunk is the witness for the batches below: it has to survive the refused one and be
    // gone after the one that succeeds.
    ASSERT_EQ(
        call("PATCH", snapshots() + "/1/chunks/000000", Json{{"fields", {{"index", {{"integerValue", "0"}}}}}}).status,
        200);
    // Writes in a commit name documents by their full resource name, without the host and version
    // that url() puts in front.
    const auto name = [&](const std::string& rest) { return base() + snapshots() + rest; };

    // The precondition of the last write fails: the delete before it does not happen either.
    const StandinReply refused = call(
        "POST", ":commit",
        Json{{"writes",
              {{{"delete", name("/1/chunks/000000")}},
               {{"update", {{"name", name("/2")}, {"fields", {{"state", {{"stringValue", "complete"}}}}}}},
                {"currentDocument", {{"exists", true}}}}}}});
    // Document 2 was never written, so requiring it to exist fails with 404.
    EXPECT_EQ(refused.status, 404) << refused.text;
    EXPECT_EQ(call("GET", snapshots() + "/1/chunks/000000").status, 200);
    EXPECT_EQ(call("GET", snapshots() + "/2").status, 404);

    // Sets the commit time apart from the time the chunk was written.
    time().advance(std::chrono::seconds(2));
    // The same two writes without the precondition. The transform fills createdAt with the
    // server's time, so the client never sends one.
    const StandinReply committed = call(
        "POST", ":commit",
        Json{{"writes",
              {{{"delete", name("/1/chunks/000000")}},
               {{"update", {{"name", name("/2")}, {"fields", {{"state", {{"stringValue", "complete"}}}}}}},
                {"updateTransforms", {{{"fieldPath", "createdAt"}, {"setToServerValue", "REQUEST_TIME"}}}}}}}});
    ASSERT_EQ(committed.status, 200) << committed.text;
    const std::string commitTime = serverNow();
    EXPECT_EQ(committed.body.at("commitTime"), commitTime);
    EXPECT_EQ(committed.body.at("writeResults").size(), 2u);
    // The second write's transform reports the value it set. It equals the commit time, and the
    // stored field read below must hold the same string.
    EXPECT_EQ(committed.body["writeResults"][1]["transformResults"], Json::array({{{"timestampValue", commitTime}}}));
    EXPECT_EQ(call("GET", snapshots() + "/1/chunks/000000").status, 404);
    EXPECT_EQ(call("GET", snapshots() + "/2").body.at("fields"),
              (Json{{"state", {{"stringValue", "complete"}}}, {"createdAt", {{"timestampValue", commitTime}}}}));

    // A write outside the caller's own documents refuses the whole batch.
    const StandinReply foreign = call(
        "POST", ":commit",
        Json{{"writes",
              {{{"delete", name("/2")}}, {{"delete", base() + "/account_backups/someone-else/snapshots/9"}}}}});
    // The delete of the caller's own document would be allowed by itself; it is refused because of
    // its neighbour in the batch, and the read below still finds the document.
    EXPECT_EQ(foreign.status, 403);
    EXPECT_EQ(call("GET", snapshots() + "/2").status, 200);
    // A write that consists of a transform alone, here an increment, is answered as a bad request,
    // unlike the server time attached to an update above.
    EXPECT_EQ(call("POST", ":commit",
                   Json{{"writes",
                         {{{"transform",
                            {{"document", name("/2")},
                             {"fieldTransforms", {{{"fieldPath", "n"}, {"increment", {{"integerValue", "1"}}}}}}}}}}}})
                  .status,
              400);
}

TEST_F(FirestoreStandinTest, OnlyTheOwnerReachesItsDocuments)
{
    // Both documents must exist before the cases run, so the owner's reads can give 200 and a
    // stranger's 403 is about access to something really there.
    ASSERT_EQ(call("PATCH", snapshots() + "/1", Json{{"fields", Json::object()}}).status, 200);
    ASSERT_EQ(
        call("PATCH", "/maritime_cv_backups/" + uid, Json{{"fields", {{"schemaVersion", {{"integerValue", "1"}}}}}})
            .status,
        200);
    // A valid token for another uid: these cases test what a known caller may reach, not whether
    // the token is accepted.
    const std::string stranger = server->issueIdToken(QStringLiteral("stranger-uid")).toStdString();
    const Json query{{"structuredQuery", {{"from", Json::array({{{"collectionId", "snapshots"}}})}}}};

    // One request and its expected status. The member "as" is passed on to call(): a token,
    // "use-owner", or empty for none.
    struct Case {
        const char* label;
        std::string method;
        std::string rest;
        Json body;
        std::string as;
        int status;
    };
    // No token counts as a caller without rights and gives 403, while a token that cannot be
    // verified gives 401. Even the owner is refused a query over the whole collection, which would
    // reach other people's documents, and a collection outside the two backup ones. The last rows
    // repeat refused requests as the owner, to show that only the caller made the difference.
    const Case cases[] = {
        {"stranger reads", "GET", snapshots() + "/1", nullptr, stranger, 403},
        {"stranger writes", "PATCH", snapshots() + "/2", Json{{"fields", Json::object()}}, stranger, 403},
        {"stranger deletes", "DELETE", snapshots() + "/1", nullptr, stranger, 403},
        {"stranger queries", "POST", "/account_backups/" + uid + ":runQuery", query, stranger, 403},
        {"stranger reads the CV", "GET", "/maritime_cv_backups/" + uid, nullptr, stranger, 403},
        {"no token", "GET", snapshots() + "/1", nullptr, "", 403},
        {"invalid token", "GET", snapshots() + "/1", nullptr, "a.b.c", 401},
        {"the whole collection", "POST", ":runQuery",
         Json{{"structuredQuery", {{"from", Json::array({{{"collectionId", "maritime_cv_backups"}}})}}}}, "use-owner",
         403},
        {"another collection", "PATCH", "/boats/1", Json{{"fields", Json::object()}}, "use-owner", 403},
        {"owner reads", "GET", snapshots() + "/1", nullptr, "use-owner", 200},
        {"owner reads the CV", "GET", "/maritime_cv_backups/" + uid, nullptr, "use-owner", 200},
        {"owner queries", "POST", "/account_backups/" + uid + ":runQuery", query, "use-owner", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const StandinReply reply = call(c.method, c.rest, c.body, c.as);
        EXPECT_EQ(reply.status, c.status) << reply.text;
        if (c.status == 403) {
            EXPECT_EQ(reply.body["error"]["status"], "PERMISSION_DENIED");
        }
    }
    // The stranger's delete must have been refused in fact and not only in its reply.
    EXPECT_EQ(call("GET", snapshots() + "/1").status, 200);

    // Another project's database is not this one's.
    const StandinReply otherProject = standinRequest(
        server->port(), "GET",
        "/firestore.googleapis.com/v1/projects/other/databases/(default)/documents" + snapshots() + "/1", {}, {},
        bearer(token));
    // The path and token are the owner's own; only the project differs, and that is enough for a
    // refusal.
    EXPECT_EQ(otherProject.status, 403);
}

// A member of the wrong type is the caller's mistake, answered as the vendor answers it.
TEST_F(FirestoreStandinTest, WronglyTypedMembersAreInvalidArguments)
{
    ASSERT_EQ(call("PATCH", snapshots() + "/1", Json{{"fields", {{"n", {{"integerValue", "1"}}}}}}).status, 200);
    const Json from = Json::array({{{"collectionId", "snapshots"}}});
    const Json field{{"fieldPath", "n"}};
    // Firestore names the kind of filter by the key it stands under, so the key is a parameter and
    // one helper serves field, composite and unary filters.
    const auto where = [&](const char* kind, const Json& filter) {
        return Json{{"from", from}, {"where", Json{{kind, filter}}}};
    };
    // Each query has a member of the wrong JSON type: the number 5, an array or true as an
    // operator, 1 as a direction, and a string where the selection needs a list of fields.
    const struct {
        const char* label;
        Json structured;
    } queries[] = {
        {"a field filter's op",
         where("fieldFilter", Json{{"field", field}, {"op", 5}, {"value", Json{{"integerValue", "1"}}}})},
        {"a composite filter's op", where("compositeFilter", Json{{"op", Json::array()}, {"filters", Json::array()}})},
        {"a unary filter's op", where("unaryFilter", Json{{"op", true}, {"field", field}})},
        {"an order's direction",
         Json{{"from", from}, {"orderBy", Json::array({Json{{"field", field}, {"direction", 1}}})}}},
        {"a selection", Json{{"from", from}, {"select", Json{{"fields", "n"}}}}},
    };
    for (const auto& query : queries) {
        SCOPED_TRACE(query.label);
        const StandinReply reply = call("POST", "/account_backups/" + uid + ":runQuery",
                                        Json{{"structuredQuery", query.structured}});
        EXPECT_EQ(reply.status, 400) << reply.text;
        EXPECT_EQ(reply.body["error"]["status"], "INVALID_ARGUMENT") << reply.text;
    }
    // The same rule for writes: "fields" has to be an object, and 7 is not.
    const StandinReply commit = call(
        "POST", ":commit",
        Json{{"writes", Json::array({{{"update", {{"name", base() + snapshots() + "/2"}, {"fields", 7}}}}})}});
    EXPECT_EQ(commit.status, 400) << commit.text;
    EXPECT_EQ(commit.body["error"]["status"], "INVALID_ARGUMENT") << commit.text;
    // The server still answers after all the malformed requests, and the first document is still
    // there.
    EXPECT_EQ(call("GET", snapshots() + "/1").status, 200);
}

} // namespace pelorin::test

namespace pelorin::test {

// A collection of 650 documents, listed without a page size, with one too large, in another
// order, and while a cleanup deletes what each page gave: pages of at most 300 whose tokens
// walk the collection whole, each document once.
TEST_F(FirestoreStandinTest, AListingFarLargerThanAPageWalksTheCollectionWhole)
{
    // Filled in name order, so it serves as the expected listing as it stands.
    std::vector<std::string> every;
    for (int batch = 0; batch < 2; ++batch) {
        // Two commits of 325 writes each, numbered 0 to 324 and 325 to 649.
        Json writes = Json::array();
        for (int i = batch * 325; i < (batch + 1) * 325; ++i) {
            // Padded to four digits so that the order of names is the order of numbers: unpadded,
            // d10 would come before d2.
            const std::string id = QStringLiteral("d%1").arg(i, 4, 10, QLatin1Char('0')).toStdString();
            every.push_back(id);
            writes.push_back({{"update",
                               {{"name", base() + snapshots() + "/" + id},
                                {"fields", {{"n", {{"integerValue", std::to_string(i)}}}}}}}});
        }
        ASSERT_EQ(call("POST", ":commit", Json{{"writes", writes}}).status, 200);
    }
    // Walks the listing, running between pages what a caller does meanwhile; the ids in the
    // order listed and the size of each page.
    const auto walk = [&](const std::string& query, const std::function<void(const Json& page)>& meanwhile) {
        std::pair<std::vector<std::string>, std::vector<size_t>> walked;
        std::string token;
        // The limit ends the walk if tokens never run out. The longest walk here takes 11 pages,
        // so it does not cut a good one short.
        for (int page = 0; page < 100; ++page) {
            const StandinReply reply = call("GET",
                                            snapshots() + "?" + query + (token.empty() ? "" : "&pageToken=" + token));
            EXPECT_EQ(reply.status, 200) << reply.text.substr(0, 200);
            // An empty listing leaves out "documents" altogether, hence the default.
            const Json documents = reply.body.value("documents", Json::array());
            for (const Json& document : documents) {
                const std::string name = document.at("name");
                walked.first.push_back(name.substr(name.rfind('/') + 1));
            }
            walked.second.push_back(documents.size());
            // Runs after the page is read and before its token is used, so a change made here
            // falls between two requests of one listing.
            meanwhile(documents);
            token = reply.body.value("nextPageToken", "");
            if (token.empty())
                break;
        }
        return walked;
    };
    const auto nothing = [](const Json&) {};

    // 650 documents at 300 a page make 300, 300 and 50.
    EXPECT_EQ(walk("", nothing), std::pair(every, std::vector<size_t>{300, 300, 50}));
    // A page size of 0 counts as none given, and one of 1000 is cut down to 300.
    EXPECT_EQ(walk("pageSize=0", nothing).second, (std::vector<size_t>{300, 300, 50}));
    EXPECT_EQ(walk("pageSize=1000", nothing).second, (std::vector<size_t>{300, 300, 50}));
    std::vector<std::string> descending(every.rbegin(), every.rend());
    // The field n holds each document's number, so descending order is the exact reverse of the
    // names. Ten pages of 64 hold 640, and the last 10 need an eleventh.
    const auto byNumber = walk("pageSize=64&orderBy=n%20desc", nothing);
    EXPECT_EQ(byNumber.first, descending);
    EXPECT_EQ(byNumber.second.size(), 11u);

    // A page's documents deleted before the next page is asked for leave the rest in place.
    const auto cleanup = walk("pageSize=100", [&](const Json& documents) {
        Json writes = Json::array();
        for (const Json& document : documents)
            writes.push_back({{"delete", document.at("name")}});
        EXPECT_EQ(call("POST", ":commit", Json{{"writes", writes}}).status, 200);
    });
    // A token must mark a place by document, not by count: with a count, once the first hundred
    // were deleted the next page would begin at d0200 and skip a hundred.
    EXPECT_EQ(cleanup.first, every);
    EXPECT_EQ(call("GET", snapshots()).body, Json::object());

    // A token is of its own listing only.
    const std::string ordered = call("GET", snapshots() + "?pageSize=1&orderBy=n").body.value("nextPageToken", "");
    // The cleanup emptied the collection, so even a page size of one leaves nothing to continue
    // with.
    EXPECT_TRUE(ordered.empty());
    ASSERT_EQ(call("PATCH", snapshots() + "/a", Json{{"fields", {{"n", {{"integerValue", "1"}}}}}}).status, 200);
    ASSERT_EQ(call("PATCH", snapshots() + "/b", Json{{"fields", {{"n", {{"integerValue", "2"}}}}}}).status, 200);
    // With two documents and a page of one, b remains and a token is due.
    const std::string byName = call("GET", snapshots() + "?pageSize=1").body.value("nextPageToken", "");
    ASSERT_FALSE(byName.empty());
    // The token is tried with another order and with another collection, and then a text that is
    // no page token is tried in its place. All three get the same message.
    for (const std::string& wrong :
         {snapshots() + "?pageSize=1&orderBy=n%20desc&pageToken=" + byName,
          "/account_backups/" + uid + "/other?pageToken=" + byName, snapshots() + "?pageToken=bm9ib2R5"}) {
        SCOPED_TRACE(wrong);
        const StandinReply refused = call("GET", wrong);
        EXPECT_EQ(refused.status, 400);
        EXPECT_EQ(refused.body.at("error").value("message", ""), "Invalid page token.");
    }
    // The refusals did not use the token up: in its own listing it still continues after a, with
    // b.
    EXPECT_EQ(call("GET", snapshots() + "?pageSize=1&pageToken=" + byName).body.at("documents").at(0).at("name"),
              base() + snapshots() + "/b");
}

} // namespace pelorin::test
