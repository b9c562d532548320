/*
 * Exercises the Drive client against the local server: the life of a file, paging, name searches,
 * token refresh and its failures, and answers the JSON reader must refuse. Each Drive test signs
 * in through the fixture and then builds a client from the current session, so the client is tied
 * to the account signed in at that moment. Token behaviour is steered by moving the fake clock,
 * expiring access tokens on the server or planning the next answer of an endpoint, and is checked
 * by counting lines in the request log. The last test covers the normalising of account e-mails
 * and needs no server.
 */
#include "app/account/cloud_service_error.h"
#include "app/account/google_token_refresher.h"
#include "app/account/web_auth_token_store.h"
#include "app/backup/drive_account_identity.h"
#include "app/account/drive_api.h"
#include "app/core/errors.h"
#include "app/core/preferences.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/support/debug_capture.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

class DriveApiTest : public test::CloudFixture {
protected:
    // Must be called after signIn: without a session forSession returns no client and this throws
    // StateError, which fails the test with a clear reason. Each call builds a client for the
    // session of that moment.
    DriveApi drive()
    {
        auto client = GoogleAuthClient::forSession();
        if (!client)
            throw StateError(QStringLiteral("no session"));
        return DriveApi(std::move(*client));
    }

    // Asks for the fields id, name, version and parents in the answer; a test that reads others
    // must request them itself.
    DriveFile createFile(DriveApi& api, const QString& name, const QString& parent, const QByteArray& bytes)
    {
        DriveNewFile file;
        file.name = name;
        file.mimeType = QStringLiteral("application/json");
        file.parentId = parent;
        file.content = DriveContent{bytes, QStringLiteral("application/json")};
        return test::taskResult(api.create(file, QStringLiteral("id, name, version, parents")));
    }

    // Successful answers of the token endpoint: the sign-in's code exchange, then refreshes.
    int tokenAnswers() const
    {
        // The log belongs to this test's own server, so the count starts from zero. After one
        // sign-in it is 1, and each successful refresh adds 1; refused refreshes are left out by
        // the status in the filter.
        return int(server().requestLog().filter(QStringLiteral("POST /oauth2.googleapis.com/token 200")).size());
    }
};

} // namespace

TEST_F(DriveApiTest, FilesFromCreationToDeletion)
{
    signIn(QStringLiteral("ann@example.com"));
    DriveApi api = drive();

    DriveNewFile folder;
    folder.name = QStringLiteral("Pelorin - DO NOT DELETE");
    folder.mimeType = DriveApi::kFolderMimeType;
    folder.parentId = QStringLiteral("root");
    const DriveFile app = test::taskResult(api.create(folder));
    ASSERT_FALSE(app.id.isEmpty());

    DriveNewFile backup;
    // The quote and the backslash both have a meaning in the query language, so this name tests
    // the escaping in the search below.
    backup.name = QStringLiteral("O'Brien \\ backup.json");
    backup.mimeType = QStringLiteral("application/json");
    backup.parentId = app.id;
    backup.appProperties.insert(QStringLiteral("maritimeCvUid"), QStringLiteral("u-1"));
    // The content has line breaks and a line shaped like a multipart boundary, so it comes back
    // whole only if the upload neither splits on such a line nor changes line endings.
    backup.content = DriveContent{QByteArray("{\"a\":1}\r\n--x--\r\n"), QStringLiteral("application/json")};
    const DriveFile created = test::taskResult(
        api.create(backup, QStringLiteral("id, name, version, parents, appProperties")));
    EXPECT_EQ(created.name, backup.name);
    EXPECT_EQ(created.parents, QStringList{app.id});
    EXPECT_EQ(created.appProperties.value(QStringLiteral("maritimeCvUid")), QStringLiteral("u-1"));
    EXPECT_EQ(test::taskResult(api.download(created.id)), backup.content->bytes.toByteArray());
    // The same answer gathered in a file as it arrives.
    const DocumentText gathered = test::taskResult(api.downloadText(created.id));
    // The text must lie in a file and still equal the bytes that were uploaded.
    EXPECT_TRUE(gathered.inFile());
    EXPECT_EQ(gathered.toByteArray(), backup.content->bytes.toByteArray());

    // A name with a quote and a backslash is found by its escaped literal.
    DriveListRequest byName;
    byName.query = QStringLiteral("name = %1 and trashed = false").arg(DriveApi::quoted(backup.name));
    byName.fields = QStringLiteral("nextPageToken, files(id, name, version, modifiedTime, size, mimeType)");
    const DriveFileList found = test::taskResult(api.list(byName));
    ASSERT_EQ(found.files.size(), 1u);
    EXPECT_EQ(found.files[0].id, created.id);
    EXPECT_TRUE(found.nextPageToken.isEmpty());
    // The listed size is the byte count of the content, without any framing added for the upload.
    EXPECT_EQ(found.files[0].size, backup.content->bytes.size());

    const DriveFile replaced = test::taskResult(api.updateContent(
        created.id, backup.name, DriveContent{"{\"a\":2}", "application/json"}, QStringLiteral("id, version")));
    EXPECT_EQ(replaced.id, created.id);
    // New content keeps the file's id but changes its version, which is how a caller can notice
    // that a file was replaced.
    EXPECT_NE(replaced.version, created.version);
    EXPECT_EQ(test::taskResult(api.download(created.id)), QByteArray("{\"a\":2}"));
    const DriveFile read = test::taskResult(api.get(created.id, QStringLiteral("id, version, parents, trashed")));
    EXPECT_EQ(read.version, replaced.version);
    EXPECT_FALSE(read.trashed);

    // A copy of the first folder request, so the MIME type carries over and just the name and
    // parent change.
    DriveNewFile backupsFolder = folder;
    backupsFolder.name = QStringLiteral("Backups");
    backupsFolder.parentId = app.id;
    const DriveFile backups = test::taskResult(api.create(backupsFolder));
    // The new parent comes first and the one to leave second. The answer lists the new folder
    // alone, so the file was moved and not added to a second folder.
    const DriveFile moved = test::taskResult(api.move(created.id, backups.id, app.id, QStringLiteral("id, parents")));
    EXPECT_EQ(moved.parents, QStringList{backups.id});

    const DriveFile trashed = test::taskResult(api.trash(created.id, QStringLiteral("id, trashed")));
    EXPECT_TRUE(trashed.trashed);
    // The same request found the file before; its "trashed = false" condition now leaves it out,
    // although the file still exists until remove.
    EXPECT_TRUE(test::taskResult(api.list(byName)).files.empty());

    test::taskResult(api.remove(created.id));
    try {
        test::taskResult(api.get(created.id, QStringLiteral("id")));
        FAIL() << "the file is still there";
    } catch (const CloudServiceError& error) {
        EXPECT_EQ(error.status(), 404);
        EXPECT_EQ(error.reason(), QStringLiteral("NOT_FOUND"));
    }
    // The error answer is the error's, not a file's.
    try {
        // The text download writes its answer to a file, so a 404 body must not be handed over as
        // if it were the content.
        test::taskResult(api.downloadText(created.id));
        FAIL() << "a removed file was downloaded";
    } catch (const CloudServiceError& error) {
        EXPECT_EQ(error.status(), 404);
    }

    EXPECT_EQ(test::taskResult(api.userEmail()), QStringLiteral("ann@example.com"));
}

TEST_F(DriveApiTest, ListingGoesThroughEveryPage)
{
    signIn(QStringLiteral("ann@example.com"));
    DriveApi api = drive();
    for (int i = 0; i < 5; ++i)
        createFile(api, QStringLiteral("note-%1.json").arg(i), QStringLiteral("root"), "{}");
    DriveListRequest request;
    request.query = QStringLiteral("name contains 'note-' and trashed = false");
    // Five files at two per page make pages of 2, 2 and 1, so listAll has to follow two page
    // tokens to reach 5.
    request.pageSize = 2;
    const DriveFileList first = test::taskResult(api.list(request));
    EXPECT_EQ(first.files.size(), 2u);
    EXPECT_FALSE(first.nextPageToken.isEmpty());
    EXPECT_EQ(test::taskResult(api.listAll(request)).size(), 5u);
}

TEST_F(DriveApiTest, NamedFilesKeepToTheirFolderAndLeaveTheTrashOut)
{
    signIn(QStringLiteral("ann@example.com"));
    DriveApi api = drive();
    // The name goes to namedFiles as it is, quote and backslash included, so the escaping has to
    // happen in there.
    const QString name = QStringLiteral("Skipper's \\ log.json");
    const DriveFile inRoot = createFile(api, name, QStringLiteral("root"), "{}");
    DriveNewFile folder;
    folder.name = QStringLiteral("Folder");
    folder.mimeType = DriveApi::kFolderMimeType;
    folder.parentId = QStringLiteral("root");
    const DriveFile inside = test::taskResult(api.create(folder));
    const DriveFile inFolder = createFile(api, name, inside.id, "{}");
    // Same name and same folder as the file before it, so the trash state alone can keep it out of
    // the results.
    const DriveFile thrownAway = createFile(api, name, inside.id, "{}");
    test::taskResult(api.trash(thrownAway.id, QStringLiteral("id")));
    createFile(api, QStringLiteral("other.json"), inside.id, "{}");

    // Goes through listAll and sorts the ids, so the comparisons do not depend on the order in
    // which the drive lists files.
    const auto ids = [&](const DriveListRequest& request) {
        QStringList found;
        for (const DriveFile& file : test::taskResult(api.listAll(request)))
            found << file.id;
        found.sort();
        return found;
    };
    QStringList everywhere{inRoot.id, inFolder.id};
    everywhere.sort();
    // Without a parent the search covers all folders and finds two files. With a folder's id, or
    // the alias "root", it finds just the one directly inside.
    EXPECT_EQ(ids(DriveApi::namedFiles(name, QStringLiteral("nextPageToken,files(id)"))), everywhere);
    EXPECT_EQ(ids(DriveApi::namedFiles(name, QStringLiteral("nextPageToken,files(id)"), inside.id)),
              QStringList{inFolder.id});
    EXPECT_EQ(ids(DriveApi::namedFiles(name, QStringLiteral("nextPageToken,files(id)"), QStringLiteral("root"))),
              QStringList{inRoot.id});
}

TEST_F(DriveApiTest, AListingStopsWhenAPageTokenComesBack)
{
    signIn(QStringLiteral("ann@example.com"));
    auto pages = std::make_shared<test::TestHost>([](const test::ReceivedRequest& request) {
        // The first page -> "b" -> "c" -> "b" again, forever.
        const std::string next = request.query.find("pageToken=b") != std::string::npos ? "c" : "b";
        return test::TestHost::Answer{200, "application/json",
                                      R"({"nextPageToken":")" + next + R"(","files":[{"id":"f","name":"n"}]})", ""};
    });
    mountHost("looping-drive.test", pages);
    Preferences::instance().setString(QStringLiteral("cloud/endpoint/drive"),
                                      QStringLiteral("https://looping-drive.test/drive/v3"));
    test::DebugCapture capture;
    DriveApi api = drive();
    const std::vector<DriveFile> files = test::taskResult(api.listAll(DriveListRequest()));
    // The first page, "b", "c", then "b" again ends it.
    EXPECT_EQ(files.size(), 3u);
    // The third answer names b again, which was already followed, so a fourth request is not sent.
    // The files gathered so far are returned and the stop is logged, not thrown.
    EXPECT_EQ(pages->received().size(), 3u);
    EXPECT_TRUE(capture.contains(QStringLiteral("Drive listing stopped: the drive repeated a page token.")));
}

TEST_F(DriveApiTest, ACallAfterTheTokenExpiredSucceedsThroughTheRefresh)
{
    signIn(QStringLiteral("ann@example.com"));
    // Copied now, since the refresh replaces the stored token.
    const QString firstToken = *WebAuthTokenStore::instance().accessToken();

    // An hour later the access token has run out: it is refreshed before the call.
    time().advance(std::chrono::minutes(61));
    DriveApi api = drive();
    EXPECT_EQ(test::taskResult(api.userEmail()), QStringLiteral("ann@example.com"));
    const QString secondToken = *WebAuthTokenStore::instance().accessToken();
    EXPECT_NE(secondToken, firstToken);
    // The code exchange and one refresh. The client saw from the clock that the token had run out,
    // so this call did not need a 401 first.
    EXPECT_EQ(tokenAnswers(), 2);

    // The service drops every access token early: the 401 brings one refresh and one retry.
    server().service().standins().expireAccessTokens();
    EXPECT_EQ(test::taskResult(api.userEmail()), QStringLiteral("ann@example.com"));
    // The clock has not moved, so the client still held this token to be valid and learned of the
    // expiry from the answer alone.
    EXPECT_NE(*WebAuthTokenStore::instance().accessToken(), secondToken);
    EXPECT_EQ(tokenAnswers(), 3);
    // A single 401 over the whole test shows that the first refresh came before its call and that
    // the retry went through at once.
    EXPECT_EQ(server().requestLog().filter(QStringLiteral("GET /www.googleapis.com/drive/v3/about 401")).size(), 1);
}

TEST_F(DriveApiTest, ARefusedRefreshFailsTheCallAndARevokedGrantIsForgotten)
{
    signIn(QStringLiteral("ann@example.com"));
    DriveApi api = drive();
    server().service().standins().expireAccessTokens();
    // A server error says nothing about the grant, so the refresh token must survive it;
    // canRefresh below confirms that a later call may try again.
    server().service().faults().failNext({"oauth2.googleapis.com", "/token", "POST"}, 500);
    auto probe = test::startTask(api.userEmail());
    ASSERT_TRUE(test::waitUntil([&] { return probe->done; }));
    EXPECT_EQ(test::errorTextOf(probe->error), QStringLiteral("Bad state: Google token refresh failed (500)."));
    EXPECT_TRUE(GoogleTokenRefresher::instance().canRefresh());

    // invalid_grant is the OAuth answer for a refresh token that no longer works. Keeping it would
    // repeat the failure on each call, so it is dropped and the user is asked to sign in again.
    server().service().faults().answerNext(
        {"oauth2.googleapis.com", "/token", "POST"}, 400,
        R"({"error":"invalid_grant","error_description":"Token has been expired or revoked."})");
    // The access tokens are still expired, so this call has to try the refresh again and meets the
    // planned answer.
    probe = test::startTask(api.userEmail());
    ASSERT_TRUE(test::waitUntil([&] { return probe->done; }));
    EXPECT_EQ(test::errorTextOf(probe->error), QStringLiteral("Google access has expired. Sign in with Google again."));
    EXPECT_FALSE(GoogleTokenRefresher::instance().canRefresh());
}

TEST_F(DriveApiTest, SignOutForgetsTheRefreshTokenAndNoClientOutlivesTheAccount)
{
    signIn(QStringLiteral("ann@example.com"));
    ASSERT_TRUE(GoogleTokenRefresher::instance().canRefresh());
    // Clearing the store also takes away the ability to refresh, and with no tokens left there is
    // no session to build a client from.
    WebAuthTokenStore::instance().clear();
    EXPECT_FALSE(GoogleTokenRefresher::instance().canRefresh());
    EXPECT_FALSE(GoogleAuthClient::forSession().has_value());

    signIn(QStringLiteral("ann@example.com"));
    // Built while Ann is signed in and deliberately kept across the change of account.
    DriveApi annDrive = drive();
    signIn(QStringLiteral("bob@example.com"));
    // Ann's client keeps Ann's (now refused) token and never picks up Bob's.
    server().service().standins().expireAccessTokens();
    auto probe = test::startTask(annDrive.userEmail());
    ASSERT_TRUE(test::waitUntil([&] { return probe->done; }));
    try {
        std::rethrow_exception(probe->error);
    } catch (const CloudServiceError& error) {
        // A 401 is the right end here: a refresh would have used Bob's grant, and the call would
        // have succeeded with his e-mail address.
        EXPECT_EQ(error.status(), 401);
    } catch (...) {
        ADD_FAILURE() << test::errorTextOf(probe->error).toStdString();
    }
    // A fresh client belongs to Bob's session. His access token was expired as well, so this call
    // succeeds through a refresh.
    EXPECT_EQ(test::taskResult(drive().userEmail()), QStringLiteral("bob@example.com"));
}

TEST_F(DriveApiTest, AnAnswerNestedBeyondTheReadersCapIsRefusedAndTheNextCallWorks)
{
    signIn(QStringLiteral("ann@example.com"));
    DriveApi api = drive();
    // Well-formed JSON, 100,000 arrays deep, so the refusal is due to the depth and not to a
    // syntax error. A recursive reader without a limit could exhaust the stack on it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    server().service().faults().answerNext({"www.googleapis.com", "/drive/v3/about", "GET"}, 200, deep);
    auto probe = test::startTask(api.userEmail());
    ASSERT_TRUE(test::waitUntil([&] { return probe->done; }));
    // Offsets count from 0: the brackets at bytes 0 to 511 open the 512 allowed levels, and the
    // one at byte 512 would open the next.
    EXPECT_EQ(test::errorTextOf(probe->error),
              QStringLiteral("Invalid JSON at byte 512: nesting deeper than 512 levels"));
    // The planned answer served one request, so this one gets the normal reply and shows that the
    // client is still usable.
    EXPECT_EQ(test::taskResult(api.userEmail()), QStringLiteral("ann@example.com"));
}

TEST(DriveAccountIdentityTest, NormalisesOrRefuses)
{
    // Surrounding blanks and tabs are cut and letters lowered, so differently typed forms of one
    // address give the same identity.
    EXPECT_EQ(DriveAccountIdentity::fromEmail(QStringLiteral("  Ann.Skipper@Example.COM \t")),
              QStringLiteral("ann.skipper@example.com"));
    // Nothing at all, nothing after trimming, and text without an @ sign.
    for (const char* bad : {"", "   ", "ann.example.com"}) {
        try {
            DriveAccountIdentity::fromEmail(QString::fromLatin1(bad));
            ADD_FAILURE() << bad;
        } catch (const ArgumentError& error) {
            // The message is checked as well as the type, hence the catch instead of EXPECT_THROW.
            // An exception of another type leaves the loop and fails the test.
            EXPECT_EQ(error.text(), QStringLiteral("A verified Google Drive email is required."));
        }
    }
}
