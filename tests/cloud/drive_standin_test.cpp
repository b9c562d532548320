/*
 * Exercises the Drive endpoints over HTTP against a server started for the test, using the access
 * tokens of test accounts and comparing the JSON replies. The fixture's helpers create folders,
 * upload files and list them through the same endpoints that are under test, so a fault there
 * shows up in many tests at once. Two tests also reach into the server's store, to insert rows in
 * bulk and to set a quota. One test runs without a server and opens a database file that has an
 * earlier table layout.
 */
#include "app/store/database.h"
#include "cloud/cloud_store.h"
#include "cloud/standins/drive_files.h"
#include "cloud/store_quotas.h"
#include "tests/cloud/standin_test_client.h"
#include "tests/support/cloud_server.h"
#include "tests/support/test_environment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace pelorin::test {

using cloud::Json;

namespace {

// The Google host name is the first segment of the path, because requests go to a local port and
// the host has to be carried some other way.
const std::string drivePath = "/www.googleapis.com/drive/v3/files";
const std::string uploadPath = "/www.googleapis.com/upload/drive/v3/files";

// Builds a two-part body, metadata first and content second. The caller must name the same
// boundary in the Content-Type header, and the boundary must not occur in either part. The line
// break before each later delimiter is framing, not content, so sizes count only the content
// passed in.
std::string multipartBody(const Json& metadata, const std::string& content, const std::string& type,
                          const std::string& boundary)
{
    return "--" + boundary + "\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n" + metadata.dump() + "\r\n--"
        + boundary + "\r\nContent-Type: " + type + "\r\n\r\n" + content + "\r\n--" + boundary + "--";
}

} // namespace

// Gives each test a server of its own and one signed-in account, so ids, versions and usage start
// fresh and tests cannot see each other's files.
class DriveStandinTest : public TestEnvironment {
protected:
    // The environment has to be up before the server starts, and TearDown undoes the two in
    // reverse order. A failed assertion here makes GoogleTest skip the test body, so tests can
    // rely on owner holding a token.
    void SetUp() override
    {
        TestEnvironment::SetUp();
        server = std::make_unique<CloudServer>();
        owner = googleTokens(server->port(), "owner@example.com").accessToken;
        ASSERT_FALSE(owner.empty());
    }
    void TearDown() override
    {
        // The server must be gone before the environment it runs in is taken down.
        server.reset();
        TestEnvironment::TearDown();
    }

    // Sends a bearer token with the request; a test that wants none has to call standinRequest
    // directly.
    StandinReply call(const std::string& method, const std::string& path, const std::string& token,
                      const std::string& body = {}, const std::string& type = {})
    {
        return standinRequest(server->port(), method, path, body, type, bearer(token));
    }
    // Without a parent the folder lands in the account's root, and without a token it belongs to
    // owner.
    Json createFolder(const std::string& name, const std::string& parent = {}, const std::string& token = {})
    {
        Json metadata{{"name", name}, {"mimeType", "application/vnd.google-apps.folder"}};
        if (!parent.empty())
            metadata["parents"] = Json::array({parent});
        const StandinReply reply = call("POST", drivePath + "?fields=id,parents,version", token.empty() ? owner : token,
                                        metadata.dump(), "application/json");
        // EXPECT instead of ASSERT, because GoogleTest's ASSERT macros work only in functions that
        // return void. After a refusal the caller gets the error body, and its at("id") then
        // throws.
        EXPECT_EQ(reply.status, 200) << reply.text;
        return reply.body;
    }
    // The content part is sent as application/json, and that becomes the file's media type when
    // the metadata names none. Tests below depend on this default.
    Json upload(const Json& metadata, const std::string& content, const std::string& token = {})
    {
        const StandinReply reply = call(
            "POST", uploadPath + "?uploadType=multipart&fields=id,name,mimeType,version,size,parents,appProperties",
            token.empty() ? owner : token, multipartBody(metadata, content, "application/json", "b-1"),
            "multipart/related; boundary=\"b-1\"");
        EXPECT_EQ(reply.status, 200) << reply.text;
        return reply.body;
    }
    // The query goes into the address as given, so callers must percent-encode values such as q
    // themselves.
    StandinReply list(const std::string& query, const std::string& token = {})
    {
        return call("GET", drivePath + "?" + query, token.empty() ? owner : token);
    }
    // Keeps the order of the reply, which the paging and sorting tests compare. An error reply has
    // no files member and gives an empty list, so a check for "nothing found" says little unless
    // the status is checked too.
    std::vector<std::string> names(const StandinReply& reply)
    {
        std::vector<std::string> found;
        for (const Json& file : reply.body.value("files", Json::array()))
            found.push_back(file.value("name", ""));
        return found;
    }

    std::unique_ptr<CloudServer> server;
    // The access token of the account, not its address.
    std::string owner;
};

TEST_F(DriveStandinTest, QueriesFindNamesWithQuotesAndBackslashes)
{
    const Json folder = createFolder("Pelorin - DO NOT DELETE");
    const std::string folderId = folder.at("id");
    // "plain" and "Plain" differ only in case, which separates the exact = from the case-blind
    // contains in the queries below.
    for (const std::string name : {"O'Brien's boat", "back\\slash", "plain", "Plain"})
        upload(Json{{"name", name}, {"parents", {folderId}}}, "{}");
    // A second "plain", this one in the root, shows whether a parents condition is applied. Its
    // property value is u'1\x, with both characters that need escaping in a query.
    upload(Json{{"name", "plain"}, {"appProperties", {{"maritimeCvUid", "u'1\\x"}}}}, "{}");

    struct Case {
        std::string q;
        std::vector<std::string> names;
    };
    const std::string parents = "'" + folderId + "' in parents";
    // Results are expected in the order the files were made. The fifth case shows that not covers
    // just the comparison after it: were it to cover the whole conjunction, the root's "plain"
    // would be found too. In the sixth, not takes away the folder's two files and leaves that one.
    const Case cases[] = {
        {"name = 'O\\'Brien\\'s boat'", {"O'Brien's boat"}},
        {"name = 'back\\\\slash'", {"back\\slash"}},
        {"name = 'plain' and " + parents, {"plain"}},
        {"name contains 'PLAIN' and " + parents, {"plain", "Plain"}},
        {"not name = 'plain' and " + parents, {"O'Brien's boat", "back\\slash", "Plain"}},
        {"(name = 'plain' or name = 'Plain') and not " + parents, {"plain"}},
        {"mimeType = 'application/vnd.google-apps.folder' and trashed = false and 'root' in parents",
         {"Pelorin - DO NOT DELETE"}},
        {"trashed = false and name = 'plain' and appProperties has { key='maritimeCvUid' and value='u\\'1\\\\x' }",
         {"plain"}},
        {"appProperties has { key='maritimeCvUid' and value='u1x' }", {}},
        {"modifiedTime > '2000-01-01T00:00:00Z' and name = 'Plain'", {"Plain"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.q);
        // Quotes, spaces, backslashes and equals signs in the query would otherwise break the
        // address apart.
        const StandinReply reply = list("q=" + cloud::vendor::percentEncode(c.q) + "&fields=files(name)");
        ASSERT_EQ(reply.status, 200) << reply.text;
        EXPECT_EQ(names(reply), c.names);
    }
    for (const std::string bad :
         {"name = 'unterminated", "name = 'bad \\n escape'", "name == 'x'", "size > '3'", "name = 'x' and",
          "'x' in owners", "trashed = maybe", "appProperties has { key='k' }"}) {
        SCOPED_TRACE(bad);
        const StandinReply reply = list("q=" + cloud::vendor::percentEncode(bad));
        EXPECT_EQ(reply.status, 400);
        // The error has to name the parameter at fault, so a bare 400 raised for some other reason
        // does not pass.
        EXPECT_EQ(reply.body["error"]["errors"][0].value("location", ""), "q");
    }
}

TEST_F(DriveStandinTest, PagesEndWhenNothingMoreMatches)
{
    for (int i = 0; i < 5; ++i) {
        upload(Json{{"name", std::string("f").append(std::to_string(i))}}, "x");
        // Moves the test clock on so that each file has its own modification time. Without it the
        // times could tie and the descending order below would not be determined.
        time().advance(std::chrono::seconds(1));
    }
    // Follows nextPageToken from page to page and returns the names page by page. The stop at ten
    // pages turns a token chain that does not end into a failed comparison instead of a hang.
    const auto pages = [&](int size) {
        std::vector<std::vector<std::string>> seen;
        std::string token;
        do {
            const StandinReply reply = list("pageSize=" + std::to_string(size) + "&orderBy=modifiedTime%20desc"
                                            + (token.empty() ? "" : "&pageToken=" + token)
                                            + "&fields=nextPageToken,files(name)");
            EXPECT_EQ(reply.status, 200) << reply.text;
            seen.push_back(names(reply));
            token = reply.body.value("nextPageToken", "");
        } while (!token.empty() && seen.size() < 10);
        return seen;
    };
    EXPECT_EQ(pages(2), (std::vector<std::vector<std::string>>{{"f4", "f3"}, {"f2", "f1"}, {"f0"}}));
    // Five files fill a page of five exactly. No token may follow, or the walk would end with an
    // empty second page.
    EXPECT_EQ(pages(5), (std::vector<std::vector<std::string>>{{"f4", "f3", "f2", "f1", "f0"}}));
    EXPECT_EQ(pages(1).front(), (std::vector<std::string>{"f4"}));

    // A page token belongs to its listing; page sizes stay in range.
    const std::string token = list("pageSize=2").body.value("nextPageToken", "");
    ASSERT_FALSE(token.empty());
    // The token comes from a listing without q, so using it with a query is refused instead of
    // continuing at a position that means nothing there.
    EXPECT_EQ(list("pageSize=2&q=" + cloud::vendor::percentEncode("name = 'f1'") + "&pageToken=" + token).status, 400);
    EXPECT_EQ(list("pageToken=garbage").status, 400);
    // The accepted range is 1 to 1000, and both values just outside it are refused rather than
    // clamped.
    EXPECT_EQ(list("pageSize=0").status, 400);
    EXPECT_EQ(list("pageSize=1001").status, 400);
    // Without fields the vendor's default selection comes back.
    const Json defaults = list("pageSize=1&q=" + cloud::vendor::percentEncode("name = 'f0'")).body;
    // The id is generated, so it is copied from the reply; the rest is compared literally. The
    // media type comes from the content part that upload sends.
    EXPECT_EQ(defaults,
              (Json{{"kind", "drive#fileList"},
                    {"incompleteSearch", false},
                    {"files",
                     {{{"kind", "drive#file"},
                       {"id", defaults["files"][0]["id"]},
                       {"name", "f0"},
                       {"mimeType", "application/json"}}}}}));
}

TEST_F(DriveStandinTest, EveryChangeBumpsTheVersion)
{
    const Json backups = createFolder("Backups");
    const Json file = upload(Json{{"name", "Pelorin_Backup.json"}, {"mimeType", "application/json"}}, "{\"v\":1}");
    const std::string id = file.at("id");
    // Versions and sizes travel as JSON strings, not numbers. The size is that of the content
    // alone: {"v":1} has 7 bytes.
    EXPECT_EQ(file.at("version"), "1");
    EXPECT_EQ(file.at("size"), "7");

    // A media upload replaces the content and leaves the metadata as it is, yet it counts as a
    // change: version 2, and 8 bytes for {"v":22}.
    const StandinReply media = call("PATCH", uploadPath + "/" + id + "?uploadType=media&fields=id,version,size", owner,
                                    "{\"v\":22}", "application/json");
    ASSERT_EQ(media.status, 200) << media.text;
    EXPECT_EQ(media.body, (Json{{"id", id}, {"version", "2"}, {"size", "8"}}));
    EXPECT_EQ(call("GET", drivePath + "/" + id + "?alt=media", owner).text, "{\"v\":22}");

    // Metadata and content change in one request, so the version rises by one, not two. Sending
    // the same name and type again does not stop it from rising.
    const StandinReply multipart = call(
        "PATCH", uploadPath + "/" + id + "?uploadType=multipart&fields=name,version", owner,
        multipartBody(Json{{"name", "Pelorin_Backup.json"}, {"mimeType", "application/json"}}, "{\"v\":3}",
                      "application/json", "zz"),
        "multipart/related; boundary=zz");
    EXPECT_EQ(multipart.body, (Json{{"name", "Pelorin_Backup.json"}, {"version", "3"}}));
    EXPECT_EQ(call("GET", drivePath + "/" + id + "?alt=media", owner).text, "{\"v\":3}");

    // The upload named no parent, so this is the id of the account's root. The move below needs
    // it, and so does the attempt to put a folder inside itself.
    const std::string oldParent = call("GET", drivePath + "/" + id + "?fields=parents", owner).body["parents"][0];
    // Adding and removing go in one request because a file has exactly one parent; the body is
    // empty since only the address carries the change.
    const StandinReply moved = call("PATCH",
                                    drivePath + "/" + id + "?addParents=" + backups.at("id").get<std::string>()
                                        + "&removeParents=" + oldParent + "&fields=id,parents,version",
                                    owner, "", "");
    ASSERT_EQ(moved.status, 200) << moved.text;
    EXPECT_EQ(moved.body, (Json{{"id", id}, {"parents", {backups.at("id")}}, {"version", "4"}}));

    const StandinReply trashed = call("PATCH", drivePath + "/" + id + "?fields=trashed,version", owner,
                                      R"({"trashed":true})", "application/json");
    EXPECT_EQ(trashed.body, (Json{{"trashed", true}, {"version", "5"}}));
    // Being in the trash does not hide a file from listings by itself. Only a query with trashed =
    // false leaves it out, as the next check shows by finding it without that condition.
    EXPECT_TRUE(
        names(list("q=" + cloud::vendor::percentEncode("name = 'Pelorin_Backup.json' and trashed = false"))).empty());
    EXPECT_EQ(names(list("q=" + cloud::vendor::percentEncode("name = 'Pelorin_Backup.json'"))).size(), 1u);

    // A file keeps one parent; parents change only through addParents and removeParents.
    const Json other = createFolder("Reminders");
    EXPECT_EQ(call("PATCH", drivePath + "/" + id + "?addParents=" + other.at("id").get<std::string>(), owner).status,
              403);
    // Parents and version cannot be written through the metadata body, whatever the value.
    EXPECT_EQ(call("PATCH", drivePath + "/" + id, owner, R"({"parents":["x"]})", "application/json").status, 403);
    EXPECT_EQ(call("PATCH", drivePath + "/" + id, owner, R"({"version":"9"})", "application/json").status, 403);
    // Still 5: the three refused requests before this left the version alone.
    EXPECT_EQ(call("GET", drivePath + "/" + id + "?fields=version", owner).body, (Json{{"version", "5"}}));
    // A folder cannot go inside itself.
    const Json inner = createFolder("Inner", backups.at("id"));
    // Inner lies in Backups, so this move would make Backups its own descendant. The old parent is
    // removed in the same request, so the one-parent rule is not what refuses it.
    EXPECT_EQ(call("PATCH",
                   drivePath + "/" + backups.at("id").get<std::string>()
                       + "?addParents=" + inner.at("id").get<std::string>() + "&removeParents=" + oldParent,
                   owner)
                  .status,
              400);

    // Deleting a folder takes its contents with it, the trashed file moved there earlier as well
    // as the inner folder.
    EXPECT_EQ(call("DELETE", drivePath + "/" + backups.at("id").get<std::string>(), owner).status, 204);
    EXPECT_EQ(call("GET", drivePath + "/" + id, owner).status, 404);
    EXPECT_EQ(call("GET", drivePath + "/" + inner.at("id").get<std::string>(), owner).status, 404);
}

TEST_F(DriveStandinTest, EachAccountSeesOnlyItsOwnFiles)
{
    const std::string stranger = googleTokens(server->port(), "stranger@example.com").accessToken;
    const Json file = upload(Json{{"name", "mine.json"}}, "secret");
    const std::string id = file.at("id");

    // Reading, downloading, updating, uploading and deleting must all give the same 404 with the
    // id in the message, not a 403. The same body is sent with each request, since the methods
    // share one call.
    for (const auto& [method, path] :
         std::vector<std::pair<std::string, std::string>>{{"GET", drivePath + "/" + id},
                                                          {"GET", drivePath + "/" + id + "?alt=media"},
                                                          {"PATCH", drivePath + "/" + id},
                                                          {"PATCH", uploadPath + "/" + id + "?uploadType=media"},
                                                          {"DELETE", drivePath + "/" + id}}) {
        SCOPED_TRACE(method + " " + path);
        const StandinReply reply = call(method, path, stranger, R"({"name":"taken"})", "application/json");
        EXPECT_EQ(reply.status, 404);
        EXPECT_EQ(reply.body["error"]["message"], "File not found: " + id + ".");
    }
    EXPECT_TRUE(names(list("q=" + cloud::vendor::percentEncode("name = 'mine.json'"), stranger)).empty());
    // The parent asked for is the owner's root. A folder of another account is treated as not
    // found, so nothing can be placed in it by knowing its id.
    const StandinReply intoOthersFolder = call(
        "POST", drivePath, stranger,
        Json{{"name", "x"},
             {"parents", {call("GET", drivePath + "/" + id + "?fields=parents", owner).body["parents"][0]}}}
            .dump(),
        "application/json");
    EXPECT_EQ(intoOthersFolder.status, 404);
    // Checked last, after the stranger's upload and delete attempts, to show that neither had an
    // effect behind its 404.
    EXPECT_EQ(call("GET", drivePath + "/" + id + "?alt=media", owner).text, "secret");
    EXPECT_EQ(call("GET", "/www.googleapis.com/drive/v3/about?fields=user(emailAddress)", stranger)
                  .body["user"]["emailAddress"],
              "stranger@example.com");
}

TEST_F(DriveStandinTest, RequestsNeedAValidTokenWithTheDriveScope)
{
    // No Authorization header at all, hence the direct call instead of the fixture's helper.
    EXPECT_EQ(standinRequest(server->port(), "GET", drivePath).status, 401);
    const StandinReply forged = call("GET", drivePath, "ya29.forged");
    EXPECT_EQ(forged.status, 401);
    EXPECT_NE(forged.header("WWW-Authenticate").find("invalid_token"), std::string::npos);
    // A genuine token for the same account but without a Drive scope: the caller is known and the
    // permission is missing, so 403 where a missing or forged token gives 401.
    const std::string withoutDrive = googleTokens(server->port(), "owner@example.com", "openid email").accessToken;
    EXPECT_EQ(call("GET", drivePath, withoutDrive).status, 403);
    // The about endpoint has no default selection and requires fields, unlike the file listing.
    EXPECT_EQ(call("GET", "/www.googleapis.com/drive/v3/about", owner).status, 400);
    EXPECT_EQ(call("GET", drivePath + "?fields=files(id", owner).status, 400);
}

TEST_F(DriveStandinTest, FoldersAndPropertiesAsCreated)
{
    const Json folder = createFolder("Βιογραφικό");
    EXPECT_EQ(folder.at("version"), "1");
    const Json cv = upload(Json{{"name", "Pelorin_MaritimeCV.json"},
                                {"parents", {folder.at("id")}},
                                {"appProperties", {{"maritimeCvUid", "uid-7"}}}},
                           "{}");
    EXPECT_EQ(cv.at("parents"), Json::array({folder.at("id")}));
    EXPECT_EQ(cv.at("appProperties"), (Json{{"maritimeCvUid", "uid-7"}}));
    EXPECT_EQ(cv.at("mimeType"), "application/json");

    // A property is removed with null; the 124-byte limit of key and value holds.
    const std::string id = cv.at("id");
    // Removing the only property leaves nothing to report, so appProperties is absent from the
    // reply instead of being an empty object.
    EXPECT_EQ(call("PATCH", drivePath + "/" + id + "?fields=appProperties", owner,
                   R"({"appProperties":{"maritimeCvUid":null}})", "application/json")
                  .body,
              Json::object());
    // The key of 1 byte and the value of 124 make 125, one over the limit for the pair.
    EXPECT_EQ(call("PATCH", drivePath + "/" + id, owner, Json{{"appProperties", {{"k", std::string(124, 'v')}}}}.dump(),
                   "application/json")
                  .status,
              400);
    // Folders carry no content.
    EXPECT_EQ(call("GET", drivePath + "/" + folder.at("id").get<std::string>() + "?alt=media", owner).status, 403);
    // Only the upload type is at fault here; the next request has a known type but a body in which
    // the boundary does not occur.
    EXPECT_EQ(call("POST", uploadPath + "?uploadType=resumable", owner).status, 400);
    EXPECT_EQ(
        call("POST", uploadPath + "?uploadType=multipart", owner, "not multipart", "multipart/related; boundary=q")
            .status,
        400);
}

TEST_F(DriveStandinTest, AnUnknownFieldSelectionIsRefusedBeforeAnythingChanges)
{
    const std::string id = upload(Json{{"name", "a.json"}}, "{}").at("id");
    const std::string file = drivePath + "/" + id;
    // Unknown names are looked for inside parentheses too, and the message gives just the unknown
    // part: sizes, not files(id,sizes).
    const struct {
        std::string method;
        std::string path;
        std::string unknown;
    } refused[] = {
        {"GET", file + "?fields=id,bogus", "bogus"},
        {"GET", drivePath + "?fields=files(id,sizes)", "sizes"},
        {"GET", drivePath + "?fields=nextPageToken,items", "items"},
        {"GET", "/www.googleapis.com/drive/v3/about?fields=user,quota", "quota"},
        {"PATCH", file + "?fields=nme", "nme"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.method + " " + c.path);
        // The rename in the body matters for the PATCH row: had the update run before the
        // selection was checked, the name and version read after the loop would differ.
        const StandinReply reply = call(c.method, c.path, owner, R"({"name":"renamed.json"})", "application/json");
        EXPECT_EQ(reply.status, 400);
        const Json& error = reply.body["error"];
        EXPECT_EQ(error.value("message", ""), "Invalid field selection " + c.unknown) << reply.text;
        EXPECT_EQ(error["errors"][0].value("reason", ""), "invalidParameter");
        EXPECT_EQ(error["errors"][0].value("location", ""), "fields");
    }
    // The refused update changed nothing; a field that is known but unset is simply left out.
    EXPECT_EQ(call("GET", file + "?fields=name,version,starred", owner).body,
              (Json{{"name", "a.json"}, {"version", "1"}}));
    EXPECT_EQ(list("fields=files(id,starred)").status, 200);
}

// Needs the test environment but no server, because its test works on a store file directly.
class DriveStoreTest : public TestEnvironment { };

TEST_F(DriveStoreTest, AStoreFromBeforeTheContentTableKeepsItsFiles)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cloud.db"));
    {
        // The table as stores kept it when the content lived beside the metadata, in a file
        // without a layout version.
        Database old = Database::open(path);
        // X'7B7D' is the two bytes {}, in line with the size of 2. Version 3 and change_seq 7 are
        // distinctive values that the checks below look for after the move to the new layout. The
        // enclosing block closes this connection before the store opens the same file.
        old.executeScript(QStringLiteral(
            "CREATE TABLE drive_files (id TEXT PRIMARY KEY, owner TEXT NOT NULL, is_root INTEGER NOT NULL DEFAULT 0, name TEXT NOT NULL,"
            " mime_type TEXT NOT NULL, parent TEXT, app_properties TEXT NOT NULL DEFAULT '{}', properties TEXT NOT NULL DEFAULT '{}',"
            " description TEXT, version INTEGER NOT NULL, created_ms INTEGER NOT NULL, modified_ms INTEGER NOT NULL,"
            " trashed INTEGER NOT NULL DEFAULT 0, content BLOB, size INTEGER NOT NULL DEFAULT 0, md5 TEXT NOT NULL DEFAULT '',"
            " change_seq INTEGER NOT NULL);"
            "INSERT INTO drive_files (id, owner, is_root, name, mime_type, version, created_ms, modified_ms, change_seq)"
            " VALUES ('root-1', 'sub-1', 1, 'My Drive', 'application/vnd.google-apps.folder', 1, 1, 1, 1);"
            "INSERT INTO drive_files (id, owner, name, mime_type, parent, version, created_ms, modified_ms, content, size, md5, change_seq)"
            " VALUES ('file-1', 'sub-1', 'a.json', 'application/json', 'root-1', 3, 2, 2, X'7B7D', 2, '99914b932bd37a50b983c5e7c90ae93b', 7);"));
    }
    cloud::CloudStore store(path);
    cloud::DriveFiles files(store);
    // The content column must be gone from the file table, and the next check shows that its bytes
    // were carried over and not just dropped with it.
    EXPECT_FALSE(store.withDatabase(
                          [](Database& db) {
        return db.tableColumns(QStringLiteral("drive_files"));
    }).contains(QStringLiteral("content")));
    EXPECT_EQ(files.content(QStringLiteral("sub-1"), QStringLiteral("file-1")), QByteArray("{}"));
    // A single row is expected although the table has two: the root folder is not part of the
    // listing.
    const std::unique_ptr<cloud::DriveFileRows> listed = files.rows(QStringLiteral("sub-1"));
    ASSERT_TRUE(listed->next());
    EXPECT_EQ(listed->file().name, QStringLiteral("a.json"));
    EXPECT_EQ(listed->file().version, 3);
    EXPECT_EQ(listed->file().size, 2);
    EXPECT_FALSE(listed->next());

    // Writes go on from where the old store left off; a removed file takes its content along.
    cloud::DriveFile next;
    // No id is set; create returns a record with the one assigned, and the content is read back by
    // that id.
    next.owner = QStringLiteral("sub-1");
    next.name = QStringLiteral("b.bin");
    next.mimeType = QStringLiteral("application/octet-stream");
    next.parent = QStringLiteral("root-1");
    const cloud::DriveFile created = files.create(next, QByteArray("\x00\x01", 2));
    // The sequence must continue past the old store's highest value, 7. Starting over would give
    // new changes numbers that lie before old ones.
    EXPECT_GT(created.changeSeq, 7);
    EXPECT_EQ(files.content(QStringLiteral("sub-1"), created.id), QByteArray("\x00\x01", 2));
    // Removing the root removes both files below it, the migrated one and the new one, so no row
    // may be left in the table of contents.
    files.remove(QStringLiteral("sub-1"), QStringLiteral("root-1"));
    EXPECT_EQ(store.withDatabase([](Database& db) {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM drive_contents")).toInt();
    }),
              0);
}

} // namespace pelorin::test

namespace pelorin::test {

// 2,500 files, half of them in the trash: pages of up to 1,000 whose tokens walk them whole, in
// the order they were made, by name and under a query.
TEST_F(DriveStandinTest, AListingFarLargerThanAPageWalksEveryFileOnce)
{
    // This single upload is the row that the SQL below copies, so it has to come first. It is
    // number 0 in the order of making and stays out of the trash.
    upload(Json{{"name", "n2499"}}, "x");
    // Copies made later have names earlier in the alphabet; every other one is in the trash.
    server->service().store().inTransaction([](Database& db) {
        // Only one row is not a root, so the join yields one copy for each n from 1 to 2499. Times
        // and change_seq grow with n while names fall, from n2498 for the first copy to n0000 for
        // the last, so order by making and order by name are exact opposites. Odd n go into the
        // trash.
        db.execute(QStringLiteral(
            "WITH RECURSIVE copies(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM copies WHERE n < 2499)"
            " INSERT INTO drive_files (id, owner, name, mime_type, parent, version, created_ms, modified_ms, trashed,"
            " size, md5, change_seq) SELECT 'copy' || n, owner, printf('n%04d', 2499 - n), mime_type, parent, version,"
            " created_ms + n, modified_ms + n, n % 2, size, md5, change_seq + n FROM drive_files, copies"
            " WHERE is_root = 0"));
    });
    // Returns the names in the order they came and the size of every page. The limit of 100 pages
    // keeps a token chain without an end from hanging the test.
    const auto walk = [&](const std::string& query) {
        std::pair<std::vector<std::string>, std::vector<size_t>> walked;
        std::string token;
        for (int page = 0; page < 100; ++page) {
            // The query is repeated with the token on each request, because a token is valid only
            // for the listing that issued it.
            const StandinReply reply = list("pageSize=1000&fields=nextPageToken,files(name)" + query
                                            + (token.empty() ? "" : "&pageToken=" + token));
            EXPECT_EQ(reply.status, 200) << reply.text.substr(0, 200);
            const std::vector<std::string> found = names(reply);
            walked.first.insert(walked.first.end(), found.begin(), found.end());
            walked.second.push_back(found.size());
            token = reply.body.value("nextPageToken", "");
            if (token.empty())
                break;
        }
        return walked;
    };
    // Position in this list equals the copy number n, with the upload at 0. The padding to four
    // digits must match the SQL's printf, or names would neither match nor sort alike.
    std::vector<std::string> made;
    for (int i = 2499; i >= 0; --i)
        made.push_back(QStringLiteral("n%1").arg(i, 4, 10, QLatin1Char('0')).toStdString());
    const std::vector<std::string> byName(made.rbegin(), made.rend());
    std::vector<std::string> kept;
    // Even positions are the files not in the trash: 0, 2, up to 2498, which makes 1,250.
    for (size_t i = 0; i < made.size(); i += 2)
        kept.push_back(made[i]);

    EXPECT_EQ(walk(""), std::pair(made, std::vector<size_t>{1000, 1000, 500}));
    EXPECT_EQ(walk("&orderBy=name"), std::pair(byName, std::vector<size_t>{1000, 1000, 500}));
    // Pages are filled with matches, not with rows looked at: 1,250 files give pages of 1000 and
    // 250. Filtering after cutting the page would give about 500 on the first.
    EXPECT_EQ(walk("&q=" + cloud::vendor::percentEncode("trashed = false")),
              std::pair(kept, std::vector<size_t>{1000, 250}));
    // The times rise in the order of making, so newest first is that order reversed. The
    // comparison of the complete list would show a file skipped or repeated at a page break.
    const auto newestFirst = walk("&orderBy=modifiedTime%20desc&q=" + cloud::vendor::percentEncode("trashed = false"));
    EXPECT_EQ(newestFirst.first, std::vector<std::string>(kept.rbegin(), kept.rend()));
}

// A file's description, media type and properties have bounds, and its metadata counts with its
// content in the account's quota: on every path that writes it, a refused write keeps nothing.
TEST_F(DriveStandinTest, MetadataIsBoundedAndCountedOnEveryPathThatWritesIt)
{
    const std::string id = upload(Json{{"name", "kept.json"}}, "{}").at("id");
    const std::string multipart = "multipart/related; boundary=\"b-1\"";
    // Sends the same metadata through four writing paths: creation with and without content, and
    // an update of the kept file with and without content. All four requests are done before the
    // caller looks at a reply, so one that got through would show in the listing taken afterwards.
    const auto everyPath = [&](const Json& metadata) {
        const std::string body = multipartBody(metadata, "{}", "application/json", "b-1");
        return std::vector<StandinReply>{
            call("POST", drivePath, owner, metadata.dump(), "application/json"),
            call("POST", uploadPath + "?uploadType=multipart", owner, body, multipart),
            call("PATCH", drivePath + "/" + id, owner, metadata.dump(), "application/json"),
            call("PATCH", uploadPath + "/" + id + "?uploadType=multipart", owner, body, multipart),
        };
    };
    // A snapshot of what is stored, compared before and after refused writes. It covers new files
    // as well as changes to the selected fields of the existing one.
    const auto files = [&] { return list("fields=files(name,description,appProperties,mimeType)").body.at("files"); };
    const Json before = files();
    Json manyProperties = Json::object();
    // Keys and values are a few bytes each, far below the limit for a pair, so only their number
    // can cause the refusal.
    for (int i = 0; i < 31; ++i)
        manyProperties[std::string("p").append(std::to_string(i))] = "v";
    // Each row goes over just one bound. The media type has 5 bytes for "text/" and 251 more, 256
    // together.
    const struct {
        const char* label;
        Json metadata;
    } bounded[] = {
        {"a description past 32 KiB", {{"description", std::string(32 * 1024 + 1, 'd')}}},
        {"31 appProperties", {{"appProperties", manyProperties}}},
        {"31 properties", {{"properties", manyProperties}}},
        {"a media type of 256 bytes", {{"mimeType", "text/" + std::string(251, 't')}}},
    };
    for (const auto& row : bounded) {
        SCOPED_TRACE(row.label);
        for (const StandinReply& reply : everyPath(row.metadata))
            EXPECT_EQ(reply.status, 400) << reply.text.substr(0, 200);
        EXPECT_EQ(files(), before);
    }
    // A media upload has no metadata part; its type comes from the Content-Type header, which is a
    // further way in for an overlong one.
    EXPECT_EQ(call("POST", uploadPath + "?uploadType=media", owner, "x", "text/" + std::string(251, 't')).status, 400);
    EXPECT_EQ(files(), before);
    // Exactly 32 KiB is accepted, one byte less than the refused description above.
    const StandinReply longest = call("PATCH", drivePath + "/" + id + "?fields=description", owner,
                                      Json{{"description", std::string(32 * 1024, 'd')}}.dump(), "application/json");
    ASSERT_EQ(longest.status, 200) << longest.text.substr(0, 200);
    // Takes the description away again, so the usage measured next is that of the small file
    // alone.
    ASSERT_EQ(call("PATCH", drivePath + "/" + id, owner, R"({"description":null})", "application/json").status, 200);

    // The quota is what the drive holds now: one more byte of metadata anywhere is refused.
    cloud::StoreQuotas quotas;
    // The owner is the only account this test signs in, so reading a single value from drive_usage
    // is enough.
    quotas.driveBytesPerAccount = server->service().store().withDatabase(
        [](Database& db) { return db.scalar(QStringLiteral("SELECT bytes FROM drive_usage")).toInt(); });
    server->service().store().setQuotas(quotas);
    const Json atQuota = files();
    // The updates send the content {} that the file already has, so the description's one byte is
    // the whole increase. The creations would add a complete file.
    for (const StandinReply& reply : everyPath(Json{{"description", "d"}})) {
        EXPECT_EQ(reply.status, 403) << reply.text.substr(0, 200);
        EXPECT_EQ(reply.body.at("error").at("errors").at(0).value("reason", ""), "storageQuotaExceeded");
    }
    // A folder has no content, so its refusal shows that metadata alone counts against the quota.
    EXPECT_EQ(call("POST", drivePath, owner,
                   Json{{"name", "f"}, {"mimeType", "application/vnd.google-apps.folder"}}.dump(), "application/json")
                  .status,
              403);
    EXPECT_EQ(files(), atQuota);
    // A name three bytes shorter leaves room for a description of three.
    ASSERT_EQ(call("PATCH", drivePath + "/" + id, owner, R"({"name":"k.json"})", "application/json").status, 200);
    // Shortening kept.json to k.json freed three bytes. Four are one too many, and because that
    // refusal leaves usage as it was, three still fit afterwards.
    EXPECT_EQ(call("PATCH", drivePath + "/" + id, owner, R"({"description":"dddd"})", "application/json").status, 403);
    EXPECT_EQ(call("PATCH", drivePath + "/" + id, owner, R"({"description":"ddd"})", "application/json").status, 200);
}

} // namespace pelorin::test
