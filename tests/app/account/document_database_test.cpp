/*
 * Exercises the document database against the local server, from plain writes, reads, queries and
 * deletions to refused access, malformed paths and an expired ID token. Each test signs in first,
 * because the documents lie under the account's uid and the server checks who owns them. Time is
 * the fixture's fake clock, so server timestamps can be compared exactly and tokens expire on
 * demand. Successful tasks are unwrapped with taskResult, while expected failures are caught or
 * observed through a probe.
 */
#include "app/account/cloud_authentication.h"
#include "app/account/cloud_service_error.h"
#include "app/account/document_database.h"
#include "app/core/clock.h"
#include "app/core/errors.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

class DocumentDatabaseTest : public test::CloudFixture {
protected:
    // Three segments, so this names a collection; one more segment, as in
    // account_backups/u/snapshots/1000, makes it a document.
    static QString snapshots(const QString& uid) { return QStringLiteral("account_backups/%1/snapshots").arg(uid); }

    // A manifest as the backup copy writes it: the server's time, then plain fields.
    static DocumentValue::Fields manifest(qint64 chunks)
    {
        // createdAt carries a marker instead of a time: the server fills it in on writing, and the
        // tests order the snapshots by it.
        return {
            {QStringLiteral("state"), DocumentValue("complete")},
            {QStringLiteral("createdAt"), DocumentValue::serverTimestamp()},
            {QStringLiteral("schemaVersion"), DocumentValue(13)},
            {QStringLiteral("backupReport"),
             DocumentValue::fromJson(JsonValue::parse(R"({"boats":2,"ratio":0.5,"names":["a"]})"))},
            {QStringLiteral("chunkCount"), DocumentValue(chunks)},
            {QStringLiteral("source"), DocumentValue("google_drive_backup")},
        };
    }

    DocumentDatabase database;
};

} // namespace

TEST_F(DocumentDatabaseTest, WritesReadsQueriesAndDeletesTheAccountsDocuments)
{
    const QString uid = signIn(QStringLiteral("ann@example.com")).user->uid;
    const QString older = snapshots(uid) + QStringLiteral("/1000");
    const QString newer = snapshots(uid) + QStringLiteral("/2000");
    test::taskResult(database.set(older, manifest(1)));
    // Without this step both manifests would bear the same server time and the descending query
    // would have no defined newest one.
    time().advance(std::chrono::minutes(5));
    test::taskResult(database.set(newer, manifest(2)));
    const QString chunk = newer + QStringLiteral("/chunks/000000");
    test::taskResult(database.set(
        chunk,
        {{QStringLiteral("index"), DocumentValue(0)}, {QStringLiteral("bytes"), DocumentValue("eyJhIjoxfQ==")}}));

    const DocumentSnapshot read = test::taskResult(database.get(newer));
    ASSERT_TRUE(read.exists);
    EXPECT_EQ(read.id, QStringLiteral("2000"));
    EXPECT_EQ(read.path, newer);
    EXPECT_EQ(read.field(QStringLiteral("state"))->toString(), QStringLiteral("complete"));
    EXPECT_EQ(read.field(QStringLiteral("chunkCount"))->toInt(), 2);
    EXPECT_EQ(read.field(QStringLiteral("backupReport"))->field(QStringLiteral("ratio"))->toDouble(), 0.5);
    // The service put its own time of the write there.
    EXPECT_EQ(read.field(QStringLiteral("createdAt"))->toTimestamp(), Clock::instance().nowUtc());

    // A limit of 1 must return the later write, 2000; the limit of 10 below exceeds the two stored
    // documents and returns both.
    const std::vector<DocumentSnapshot> newest = test::taskResult(
        database.queryDescending(snapshots(uid), QStringLiteral("createdAt"), 1));
    ASSERT_EQ(newest.size(), 1u);
    EXPECT_EQ(newest[0].id, QStringLiteral("2000"));
    EXPECT_EQ(test::taskResult(database.queryDescending(snapshots(uid), QStringLiteral("createdAt"), 10)).size(), 2u);

    // A whole-document write replaces every field.
    test::taskResult(database.set(older, {{QStringLiteral("state"), DocumentValue("partial")}}));
    // The manifest had six fields. One is left, so the write did not merge, and createdAt is gone
    // from this document too.
    EXPECT_EQ(test::taskResult(database.get(older)).fields.size(), 1u);

    // One call deletes a document and a chunk stored beneath it; both are read back to show that
    // each path was handled.
    test::taskResult(database.removeAll({chunk, newer}));
    EXPECT_FALSE(test::taskResult(database.get(chunk)).exists);
    EXPECT_FALSE(test::taskResult(database.get(newer)).exists);
    test::taskResult(database.remove(older));
    // Reading an absent document is not an error: the snapshot says exists is false and still
    // takes its id from the path.
    const DocumentSnapshot gone = test::taskResult(database.get(older));
    EXPECT_FALSE(gone.exists);
    EXPECT_EQ(gone.id, QStringLiteral("1000"));
    EXPECT_TRUE(test::taskResult(database.queryDescending(snapshots(uid), QStringLiteral("createdAt"), 1)).empty());
}

TEST_F(DocumentDatabaseTest, OnlyTheOwnerReachesTheAccountsDocumentsAndOnlyWhenSignedIn)
{
    const QString annUid = signIn(QStringLiteral("ann@example.com")).user->uid;
    test::taskResult(database.set(snapshots(annUid) + QStringLiteral("/1"), manifest(1)));

    // signIn signs Ann out first, so the same database object now makes its calls as Bob.
    signIn(QStringLiteral("bob@example.com"));
    try {
        test::taskResult(database.get(snapshots(annUid) + QStringLiteral("/1")));
        FAIL() << "Bob read Ann's copy";
    } catch (const CloudServiceError& error) {
        EXPECT_EQ(error.status(), 403);
        EXPECT_EQ(error.reason(), QStringLiteral("PERMISSION_DENIED"));
        // The English text ends with the service's own message, while the Greek one below puts a
        // translated sentence in its place and keeps the service name and status.
        EXPECT_EQ(error.text(),
                  QStringLiteral("Cloud Firestore error (HTTP 403): Missing or insufficient permissions."));
        // The service's English detail stays out of a Greek screen.
        EXPECT_EQ(error.text(QStringLiteral("el")),
                  QString::fromUtf8("Cloud Firestore (HTTP 403): Δεν υπάρχει άδεια για αυτή την ενέργεια."));
    }

    CloudAuthentication::instance().signOut();
    // With nobody signed in the error is a StateError text without an HTTP status, unlike the 403
    // that Bob received.
    auto probe = test::startTask(database.get(snapshots(annUid) + QStringLiteral("/1")));
    ASSERT_TRUE(test::waitUntil([&] { return probe->done; }));
    EXPECT_EQ(test::errorTextOf(probe->error), QStringLiteral("Bad state: Sign in first."));
}

TEST_F(DocumentDatabaseTest, PathsMustNameADocumentOrACollection)
{
    signIn(QStringLiteral("ann@example.com"));
    // A document path needs an even number of non-empty segments. The list has no segment, one, an
    // empty one in the middle, three, and five with a parent reference among them.
    for (const char* bad : {"", "account_backups", "a//b", "a/b/c", "a/../b/c/d"}) {
        auto probe = test::startTask(database.get(QString::fromLatin1(bad)));
        ASSERT_TRUE(test::waitUntil([&] { return probe->done; }));
        EXPECT_EQ(test::errorTextOf(probe->error), QStringLiteral("Invalid document path: %1").arg(QLatin1String(bad)))
            << bad;
    }
}

TEST_F(DocumentDatabaseTest, AnExpiredIdTokenIsRenewedBeforeTheCall)
{
    const QString uid = signIn(QStringLiteral("ann@example.com")).user->uid;
    // Two hours outlast the ID token, but the session itself can still renew it.
    time().advance(std::chrono::hours(2));
    test::taskResult(database.set(snapshots(uid) + QStringLiteral("/1"), manifest(1)));
    // The fixture starts a new server for each test, so this log covers this test alone: one
    // successful renewal, and the sign-in did not use this endpoint.
    EXPECT_EQ(server().requestLog().filter(QStringLiteral("POST /securetoken.googleapis.com/v1/token 200")).size(), 1);
}
