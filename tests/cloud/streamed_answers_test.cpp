#include "tests/cloud/crew_shared_boat_fixture.h"

#include "cloud/standins/vendor_http.h"

#include <sys/socket.h>

namespace pelorin::test {

using cloud::Json;

namespace {

// A client whose socket takes little at a time, so that a large answer is still being read
// from the store while the client reads its first part.
httplib::Client slowReader(int port)
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(std::chrono::seconds(60));
    client.set_socket_options([](socket_t socket) {
        const int bytes = 256 * 1024;
        ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    });
    return client;
}

} // namespace

// Answers larger than the sockets' buffers, read while other callers write.
class StreamedAnswersTest : public CrewSharedBoatTest {
protected:
    // Sends the request and, once the first part of the answer has arrived, runs meanwhile;
    // answers the whole body.
    std::string readWhile(const std::string& path, const std::string& body, const httplib::Headers& headers,
                          const std::function<void()>& meanwhile)
    {
        httplib::Client client = slowReader(server->port());
        std::string answer;
        bool ran = false;
        httplib::Request request;
        request.method = "POST";
        request.path = path;
        request.headers = headers;
        request.body = body;
        request.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
            answer.append(data, length);
            if (!std::exchange(ran, true))
                meanwhile();
            return true;
        };
        const httplib::Result result = client.send(request);
        EXPECT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_TRUE(ran);
        return answer;
    }
};

TEST_F(StreamedAnswersTest, APageLargerThanTheSocketsShowsTheTableAsItStoodWhenAsked)
{
    // A full page of 1,000 records of 6,000 characters, in eight sets of 125 (each under the
    // function's 1 MiB body cap): about 6 MB to answer, beyond what the sockets hold.
    const std::string notes(6000, 'n');
    for (int set = 0; set < 8; ++set) {
        Json changes = Json::array();
        for (int i = 0; i < 125; ++i)
            changes.push_back(Json{{"table", "maintenance_log"},
                                   {"action", "create"},
                                   {"requestId", "log-" + std::to_string(set * 125 + i)},
                                   {"data", {{"task_key", "oil"}, {"notes", notes}}}});
        ASSERT_EQ(outcome(call(owner,
                               {{"op", "commitRecords"},
                                {"boatId", boatId},
                                {"requestId", "set-" + std::to_string(set)},
                                {"changes", changes}})),
                  "OK");
    }
    const Json last = records("maintenance_log").back();
    const Json request{{"data", {{"op", "listRecords"}, {"boatId", boatId}, {"table", "maintenance_log"}}}};
    const std::string path = "/" + server->functionsHost().toStdString() + "/crewAccess";
    const httplib::Headers headers{{"Content-Type", "application/json"}, {"Authorization", "Bearer " + owner.idToken}};

    // Writers go on while the listing is read; what it answers is the table before them.
    std::string changed;
    const std::string answer = readWhile(path, request.dump(), headers, [&] {
        changed = outcome(
            call(owner,
                 {{"op", "commitRecords"},
                  {"boatId", boatId},
                  {"requestId", "meanwhile"},
                  {"changes",
                   {{{"table", "maintenance_log"}, {"action", "delete"}, {"recordId", last.at("id")}, {"revision", 1}},
                    {{"table", "maintenance_log"},
                     {"action", "create"},
                     {"requestId", "new"},
                     {"data", {{"task_key", "new"}}}}}}}));
    });
    EXPECT_EQ(changed, "OK");
    const Json listed = Json::parse(answer, nullptr, false);
    ASSERT_TRUE(listed.is_object()) << answer.substr(0, 200);
    const Json& rows = listed.at("result").at("records");
    ASSERT_EQ(rows.size(), 1000u);
    EXPECT_FALSE(listed.at("result").contains("nextPageToken"));
    EXPECT_EQ(rows.back(), last);
    // The answer is the same text a whole document gives, and the next listing sees the change.
    EXPECT_EQ(answer, listed.dump());
    const Json now = records("maintenance_log");
    EXPECT_EQ(now.size(), 1000u);
    EXPECT_EQ(now.back().at("data").at("task_key"), "new");
}

TEST_F(StreamedAnswersTest, AQueryLargerThanTheSocketsShowsTheCollectionAsItStoodWhenAsked)
{
    const std::string uid = owner.uid;
    const std::string documents = "/firestore.googleapis.com/v1/projects/pelorin-local/databases/(default)/documents";
    const std::string collection = documents + "/account_backups/" + uid + "/snapshots";
    const httplib::Headers headers{{"Content-Type", "application/json"}, {"Authorization", "Bearer " + owner.idToken}};
    const auto write = [&](const std::string& id, int order, const std::string& text) {
        const Json body{
            {"fields", {{"order", {{"integerValue", std::to_string(order)}}}, {"text", {{"stringValue", text}}}}}};
        return standinRequest(server->port(), "PATCH", collection + "/" + id, body.dump(), "application/json",
                              bearer(owner.idToken))
            .status;
    };
    // Twelve documents of 500 KB, the first to be answered written last.
    for (int i = 1; i <= 12; ++i)
        ASSERT_EQ(write(std::string("d").append(std::to_string(i)), i, std::string(500000, char('a' + i))), 200);
    const Json query{{"structuredQuery",
                      {{"from", {{{"collectionId", "snapshots"}}}},
                       {"orderBy", {{{"field", {{"fieldPath", "order"}}}, {"direction", "DESCENDING"}}}}}}};
    int changed = 0;
    const std::string answer = readWhile(documents + "/account_backups/" + uid + ":runQuery", query.dump(), headers,
                                         [&] { changed = write("d1", 1, "changed") + write("d13", 13, "new"); });
    EXPECT_EQ(changed, 400);
    const Json results = Json::parse(answer, nullptr, false);
    ASSERT_TRUE(results.is_array()) << answer.substr(0, 200);
    ASSERT_EQ(results.size(), 12u);
    EXPECT_EQ(results.front().at("document").at("fields").at("order").at("integerValue"), "12");
    EXPECT_EQ(results.back().at("document").at("fields").at("text").at("stringValue"), std::string(500000, 'b'));
    EXPECT_EQ(answer, results.dump());
}

} // namespace pelorin::test

namespace pelorin::test {

// A download is sent from the store's file as it is read, with its length first and every byte
// in place across the pieces.
TEST_F(StreamedAnswersTest, ADownloadIsSentWholeWithItsLength)
{
    const std::string accessToken = googleTokens(server->port(), "owner@example.com").accessToken;
    std::string content(3 * 1024 * 1024 + 7, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = char('a' + i % 26);
    const StandinReply uploaded = standinRequest(server->port(), "POST",
                                                 "/www.googleapis.com/upload/drive/v3/files?uploadType=media&fields=id",
                                                 content, "application/octet-stream", bearer(accessToken));
    ASSERT_EQ(uploaded.status, 200) << uploaded.text;
    const std::string path = "/www.googleapis.com/drive/v3/files/" + uploaded.body.at("id").get<std::string>()
        + "?alt=media";
    httplib::Client client("127.0.0.1", server->port());
    const httplib::Result whole = client.Get(path, bearer(accessToken));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->get_header_value("Content-Length"), std::to_string(content.size()));
    EXPECT_TRUE(whole->body == content);
}

} // namespace pelorin::test
