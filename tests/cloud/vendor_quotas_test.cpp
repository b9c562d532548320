#include "app/store/database.h"
#include "cloud/store_quotas.h"
#include "tests/cloud/standin_test_client.h"
#include "tests/support/cloud_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

namespace pelorin::test {

using cloud::Json;

namespace {

// The vendor's host is the first part of the path, since one local server answers for all of them.
const std::string quotaDrivePath = "/www.googleapis.com/drive/v3/files";
const std::string quotaUploadPath = "/www.googleapis.com/upload/drive/v3/files";

// The database wants each value wrapped in its type: the text "1" becomes {"fields": {"text":
// {"stringValue": "1"}}}.
Json quotaFields(const std::string& text)
{
    return Json{{"fields", {{"text", {{"stringValue", text}}}}}};
}

} // namespace

// The document database and the drive under small quotas, refused in the vendors' own words.
class VendorQuotasTest : public TestEnvironment {
protected:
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
    void setQuotas(const cloud::StoreQuotas& quotas) { server->service().store().setQuotas(quotas); }

    std::string documents() const
    {
        return "/firestore.googleapis.com/v1/projects/pelorin-local/databases/(default)/documents";
    }
    // A null body sends neither content nor a content type, as the GET and DELETE calls need.
    StandinReply firestore(const std::string& method, const std::string& rest, const Json& body,
                           const std::string& token)
    {
        return standinRequest(server->port(), method, documents() + rest, body.is_null() ? std::string() : body.dump(),
                              body.is_null() ? std::string() : "application/json", bearer(token));
    }
    // Reduces each document to its id and text, so ".../snapshots/a" holding "1" is listed as
    // "a=1". A reply without documents gives an empty list.
    std::vector<std::string> listed(const std::string& collection, const std::string& token)
    {
        std::vector<std::string> names;
        for (const Json& document :
             firestore("GET", collection, nullptr, token).body.value("documents", Json::array())) {
            const std::string name = document.at("name");
            names.push_back(name.substr(name.rfind('/') + 1) + "="
                            + document.at("fields").at("text").value("stringValue", ""));
        }
        return names;
    }

    StandinReply drive(const std::string& method, const std::string& path, const std::string& token,
                       const std::string& body = {})
    {
        return standinRequest(server->port(), method, path, body,
                              body.empty() ? std::string() : "application/octet-stream", bearer(token));
    }
    // A file uploaded whole; its id, or the refusal's status and reason.
    std::string upload(const std::string& token, size_t bytes)
    {
        // Asks for the id alone, the one field needed on success. A refusal comes back as text in
        // its place, so callers can compare the result with the expected error.
        const StandinReply reply = drive("POST", quotaUploadPath + "?uploadType=media&fields=id", token,
                                         std::string(bytes, 'd'));
        return reply.status == 200 ? reply.body.at("id").get<std::string>() : refusal(reply);
    }
    // Gives one line such as "403 storageQuotaExceeded: ..." from the status, the first reason and
    // the message. The defaults keep a reply without those members readable in a failed comparison
    // instead of throwing.
    static std::string refusal(const StandinReply& reply)
    {
        const Json& error = reply.body.value("error", Json::object());
        return std::to_string(reply.status) + " "
            + error.value("errors", Json::array({Json::object()})).at(0).value("reason", "") + ": "
            + error.value("message", "");
    }
    // Sizes are compared as text, the way the drive sends them, and oldest file first, so the
    // order of uploads is the order expected.
    std::vector<std::string> sizes(const std::string& token)
    {
        std::vector<std::string> found;
        for (const Json& file : drive("GET", quotaDrivePath + "?fields=files(id,size)&orderBy=createdTime", token)
                                    .body.value("files", Json::array()))
            found.push_back(file.value("size", ""));
        return found;
    }

    // What the drive counts of the one account that has used it: its content and metadata.
    std::int64_t usedDriveBytes()
    {
        // The query names no account, so it gives the right figure only while drive_usage has a
        // single row. It has to be called before a second account uploads anything.
        return server->service().store().withDatabase(
            [](Database& db) { return db.scalar(QStringLiteral("SELECT bytes FROM drive_usage")).toInt(); });
    }

    std::unique_ptr<CloudServer> server;
};

TEST_F(VendorQuotasTest, DocumentsStopAtTheAccountsCountAndARefusedCommitKeepsNothing)
{
    cloud::StoreQuotas quotas;
    quotas.documentsPerAccount = 3;
    setQuotas(quotas);
    const std::string owner
        = server->issueIdToken(QStringLiteral("owner-uid"), QStringLiteral("owner@example.com")).toStdString();
    const std::string other
        = server->issueIdToken(QStringLiteral("other-uid"), QStringLiteral("other@example.com")).toStdString();
    const std::string snapshots = "/account_backups/owner-uid/snapshots";
    const std::string exhausted = "429 RESOURCE_EXHAUSTED: Quota exceeded.";
    // Folds a reply into "OK" or a line like "429 RESOURCE_EXHAUSTED: Quota exceeded.", so status,
    // code and message are checked in one comparison.
    const auto outcome = [](const StandinReply& reply) {
        return reply.status == 200 ? std::string("OK")
                                   : std::to_string(reply.status) + " " + reply.body.at("error").value("status", "")
                + ": " + reply.body.at("error").value("message", "");
    };
    ASSERT_EQ(outcome(firestore("PATCH", snapshots + "/a", quotaFields("1"), owner)), "OK");
    // The CV copy counts with the backups: the account's own documents, wherever they are.
    ASSERT_EQ(outcome(firestore("PATCH", "/maritime_cv_backups/owner-uid", quotaFields("cv"), owner)), "OK");
    // One write of a commit. The document is named by its full resource name here, without the
    // host that request paths begin with.
    const auto update = [&](const std::string& id, const std::string& text) {
        return Json{{"update",
                     {{"name", "projects/pelorin-local/databases/(default)/documents" + snapshots + "/" + id},
                      {"fields", quotaFields(text).at("fields")}}}};
    };
    // Two documents exist, and the commit would add two more for a total of 4 against a quota of
    // 3. The first write alone would fit, but the listing below must not show it: a commit is kept
    // whole or not at all.
    EXPECT_EQ(outcome(firestore("POST", ":commit", Json{{"writes", {update("b", "2"), update("c", "3")}}}, owner)),
              exhausted);
    EXPECT_EQ(listed(snapshots, owner), (std::vector<std::string>{"a=1"}));
    // The third document, which brings the account exactly to its quota.
    ASSERT_EQ(outcome(firestore("POST", snapshots + "?documentId=b", quotaFields("2"), owner)), "OK");
    // Every way of adding a fourth document. The commit also changes an existing one, which would
    // be allowed alone, so "a=1" in the listing proves that this change was dropped together with
    // the refused write.
    const struct {
        const char* label;
        std::string method;
        std::string rest;
        Json body;
    } refused[] = {
        {"a patch", "PATCH", snapshots + "/c", quotaFields("3")},
        {"a create", "POST", snapshots + "?documentId=c", quotaFields("3")},
        {"a commit", "POST", ":commit", Json{{"writes", {update("a", "changed"), update("c", "3")}}}},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(outcome(firestore(row.method, row.rest, row.body, owner)), exhausted);
        EXPECT_EQ(listed(snapshots, owner), (std::vector<std::string>{"a=1", "b=2"}));
    }
    // At its quota an account still changes what it has, and a delete makes room.
    EXPECT_EQ(outcome(firestore("PATCH", snapshots + "/a", quotaFields("changed"), owner)), "OK");
    EXPECT_EQ(outcome(firestore("DELETE", snapshots + "/b", nullptr, owner)), "OK");
    // The delete brought the count down to 2, so the document refused three times above now fits
    // as the third.
    EXPECT_EQ(outcome(firestore("PATCH", snapshots + "/c", quotaFields("3"), owner)), "OK");
    EXPECT_EQ(listed(snapshots, owner), (std::vector<std::string>{"a=changed", "c=3"}));
    // Another account's documents are counted apart.
    EXPECT_EQ(outcome(firestore("PATCH", "/account_backups/other-uid/snapshots/a", quotaFields("1"), other)), "OK");
}

TEST_F(VendorQuotasTest, DriveBytesStopAtTheAccountsQuotaAndARefusedUploadKeepsTheFileAsItWas)
{
    const std::string owner = googleTokens(server->port(), "owner@example.com").accessToken;
    const std::string other = googleTokens(server->port(), "other@example.com").accessToken;
    ASSERT_FALSE(owner.empty());
    const std::string full = "403 storageQuotaExceeded: The user's Drive storage quota has been exceeded.";
    const std::string first = upload(owner, 600);
    const std::string second = upload(owner, 400);
    // The ids are printed on failure because upload() puts the text of a refusal in their place.
    ASSERT_EQ(sizes(owner), (std::vector<std::string>{"600", "400"})) << first << " " << second;
    // The quota is what the owner's drive holds now: 1,000 bytes of content and the metadata of
    // the two files and the root folder.
    cloud::StoreQuotas quotas;
    // The limit equals the present use, so there is no room for a single byte more.
    quotas.driveBytesPerAccount = usedDriveBytes();
    // Above 1000 means that metadata is counted too, not just the 600 + 400 bytes of content.
    ASSERT_GT(quotas.driveBytesPerAccount, 1000);
    setQuotas(quotas);
    EXPECT_EQ(upload(owner, 1), full);
    // Replaces 400 bytes by 401, so the growth of one byte is what goes over. The different letter
    // would reveal new content that had been written in spite of the refusal.
    const StandinReply grown = drive("PATCH", quotaUploadPath + "/" + second + "?uploadType=media", owner,
                                     std::string(401, 'e'));
    EXPECT_EQ(refusal(grown), full);
    // Reads the content back, since a correct size alone would not show that the old bytes
    // survived.
    EXPECT_EQ(drive("GET", quotaDrivePath + "/" + second + "?alt=media", owner).text, std::string(400, 'd'));
    EXPECT_EQ(sizes(owner), (std::vector<std::string>{"600", "400"}));
    // A smaller content frees what it no longer needs; another account has room of its own.
    const StandinReply shrunk = drive("PATCH", quotaUploadPath + "/" + second + "?uploadType=media", owner,
                                      std::string(100, 'f'));
    EXPECT_EQ(shrunk.status, 200) << shrunk.text;
    // Shrinking the file from 400 to 100 bytes freed 300. The new file takes 250 of them and
    // leaves 50 for its metadata.
    EXPECT_NE(upload(owner, 250), full);
    EXPECT_EQ(sizes(owner), (std::vector<std::string>{"600", "100", "250"}));
    // The quota covers 1,000 bytes of content plus the metadata of two files and a root folder, so
    // one file of 1,000 bytes fits in an empty drive.
    EXPECT_NE(upload(other, 1000), full);
    EXPECT_EQ(sizes(other), (std::vector<std::string>{"1000"}));
}

} // namespace pelorin::test
