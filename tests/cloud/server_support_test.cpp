/*
 * Checks that text taken from a caller is shortened before the server repeats it in an answer. The
 * first test calls the shortening function directly with texts around the limit. The second sends
 * one oversized key through four kinds of request and compares the error message of each, so it
 * also covers the places that have to call that function. The fixture supplies the running server,
 * the boat and the owner's session that those requests use.
 */
#include "cloud/server_support.h"
#include "tests/cloud/crew_shared_boat_fixture.h"

namespace pelorin::test {

using cloud::Json;

TEST(ServerSupport, AnEchoKeepsTheFirstHundredCharactersWhole)
{
    const std::string greek = "\xce\xb1"; // one character of two bytes
    std::string greekText;
    for (int i = 0; i < 150; ++i)
        greekText += greek;
    // The limit counts characters, not bytes: 150 Greek letters are 300 bytes, and the first 200
    // bytes hold exactly 100 of them. In the last row the hundredth character takes four bytes, so
    // the echo is 103 bytes long; a cut after 100 bytes would split it and leave invalid UTF-8.
    const struct {
        std::string text;
        std::string echoed;
    } cases[] = {
        {"", ""},
        {"short", "short"},
        {std::string(100, 'k'), std::string(100, 'k')},
        {std::string(200000, 'k'), std::string(100, 'k')},
        {greekText, greekText.substr(0, 200)},
        {std::string(99, 'k') + "\xf0\x9f\x9a\xa2" + "more", std::string(99, 'k') + "\xf0\x9f\x9a\xa2"},
    };
    for (const auto& row : cases) {
        // Twenty bytes are enough to tell the rows apart without printing 200,000 characters on a
        // failure, and they end between two Greek letters.
        SCOPED_TRACE(row.text.substr(0, 20));
        EXPECT_EQ(cloud::server::echoed(row.text), row.echoed);
    }
}

// A caller's key of 200,000 characters comes back in a refusal cut to its first 100, wherever
// a refusal names it.
TEST_F(CrewSharedBoatTest, RefusalsRepeatAtMostAHundredCharactersOfTheCallersKey)
{
    const std::string key(200000, 'k');
    const std::string cut(100, 'k');
    const Json task{{"title", "t"}, {"notes", ""}, {"status", "open"}, {"dueDate", ""}, {"assigneeUid", ""}, {key, ""}};
    const std::string documents = "/firestore.googleapis.com/v1/projects/pelorin-local/databases/(default)/documents";
    // Document names start at "projects/", so the host and version that the request path carries
    // are dropped here.
    const std::string mine = documents.substr(documents.find("projects/")) + "/account_backups/" + owner.uid + "/";
    const Json write{{"update", {{"name", mine + "c/" + key}, {"fields", Json::object()}}}};
    // The drive route takes a Google access token, while the other three requests go out with the
    // owner's own session.
    const std::string accessToken = googleTokens(server->port(), "owner@example.com").accessToken;
    // The four requests are sent while this array is being filled; the loop below only compares.
    // In the commit row the cut covers the path from "account_backups/" on, so the prefix uses up
    // part of the hundred characters and fewer of the key's remain.
    const struct {
        const char* label;
        std::string message;
        std::string expected;
    } cases[] = {
        {"a task's unknown field",
         call(owner, {{"op", "createTask"}, {"boatId", boatId}, {"task", task}}).body["error"].value("message", ""),
         "task holds an unknown field " + cut + "."},
        {"a record's unknown field",
         call(owner,
              {{"op", "commitRecords"},
               {"boatId", boatId},
               {"requestId", "set-1"},
               {"changes",
                {{{"table", "maintenance_log"}, {"action", "create"}, {"requestId", "r-1"}, {"data", {{key, "x"}}}}}}})
             .body["error"]
             .value("message", ""),
         "changes[0]: maintenance_log has no field " + cut + "."},
        {"a document's name in a commit",
         standinRequest(server->port(), "POST", documents + ":commit", Json{{"writes", {write}}}.dump(),
                        "application/json", bearer(owner.idToken))
             .body["error"]
             .value("message", ""),
         "Invalid resource path: " + ("account_backups/" + owner.uid + "/c/" + key).substr(0, 100)},
        {"a drive file's unknown member",
         standinRequest(server->port(), "POST", "/www.googleapis.com/drive/v3/files", Json{{key, "x"}}.dump(),
                        "application/json", bearer(accessToken))
             .body["error"]
             .value("message", ""),
         "Invalid JSON payload received. Unknown name \"" + cut + "\""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(row.message, row.expected);
        // The longest expected message, the one for the drive member, is 146 bytes.
        EXPECT_LT(row.message.size(), 200u);
    }
}

} // namespace pelorin::test
