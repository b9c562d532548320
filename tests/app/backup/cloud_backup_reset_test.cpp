/*
 * Checks that a backup reset removes the Firestore manifests, their chunks and the app's files on
 * Drive, and leaves other data alone. Documents are seeded straight in the server's store, while
 * the reset runs through the app's own clients; what is left is then counted in the store or asked
 * of Drive. Fault hooks on the server hold, answer or observe single requests, which lets a test
 * look into the middle of a reset. The last test checks the paged listings of both clients
 * instead.
 */
#include "app/account/current_user.h"
#include "app/account/document_database.h"
#include "app/backup/firestore_backup_copy.h"
#include "app/backup/cloud_backup_reset.h"
#include "app/backup/google_drive_service.h"
#include "app/backup/reminders_file_writer.h"
#include "cloud/standins/firestore_standin.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/support/debug_capture.h"
#include "tests/support/task_result.h"

#include <mutex>

using namespace pelorin;

namespace {

class CloudBackupResetTest : public test::DriveBackupFixture {
protected:
    void SetUp() override
    {
        test::DriveBackupFixture::SetUp();
        // The uid is kept from this sign-in, so snapshots() goes on naming the owner's collection
        // after a test switches CurrentUser to another account.
        uid = signIn(kOwner).user->uid;
    }

    QString snapshots() const { return QStringLiteral("account_backups/%1/snapshots").arg(uid); }

    // Documents written straight into the stand-in's store, as earlier backups left them.
    void seedDocument(const QString& path)
    {
        cloud::FirestoreDocuments& documents = server().service().standins().documents();
        documents.store().withDatabase([&](pelorin::Database& db) {
            documents.put(db,
                          {path.toStdString(), cloud::Json::object(), "2026-12-16T10:00:00Z", "2026-12-16T10:00:00Z"});
        });
    }
    void seedManifest(const QString& id, int chunks)
    {
        seedDocument(snapshots() + QLatin1Char('/') + id);
        for (int i = 0; i < chunks; ++i)
            seedDocument(QStringLiteral("%1/%2/chunks/%3").arg(snapshots(), id).arg(i, 5, 10, QLatin1Char('0')));
    }
    // Counts in the store itself and sends no request, so it can run inside a fault action without
    // setting off another one.
    size_t documentsIn(const QString& collection)
    {
        cloud::FirestoreDocuments& documents = server().service().standins().documents();
        return documents.store().withDatabase(
            [&](pelorin::Database& db) { return documents.collection(db, collection.toStdString()).size(); });
    }
    QStringList snapshotIds()
    {
        DocumentDatabase database;
        QStringList ids;
        for (const DocumentSnapshot& document : test::taskResult(database.listAll(snapshots())))
            ids.append(document.id);
        return ids;
    }
    cloud::FaultTarget firestore(const std::string& method = {}) const
    {
        return cloud::FaultTarget(cloud::FirestoreStandin::host, {}, method);
    }

    // After every committed batch, how many chunks of that manifest are left.
    void recordChunksAfterEachCommit(const QString& manifest)
    {
        // A hook set by afterNext serves one request, so the action arms the next one itself once
        // it has counted. Further POSTs to Firestore add further entries, so the list also shows
        // how many commits were made. One hook is still armed when the test ends; it holds this,
        // and TearDown drops it.
        server().service().faults().afterNext(firestore("POST"), [this, manifest] {
            {
                std::lock_guard lock(m_leftMutex);
                m_chunksLeft.push_back(
                    documentsIn(snapshots() + QLatin1Char('/') + manifest + QStringLiteral("/chunks")));
            }
            recordChunksAfterEachCommit(manifest);
        });
    }

    QString uid;
    // Guards m_chunksLeft, which the fault action fills and the test body reads.
    std::mutex m_leftMutex;
    std::vector<size_t> m_chunksLeft;
};

} // namespace

TEST_F(CloudBackupResetTest, ManifestsAndBackupFilesGoWhileTheOnboardingDocumentStays)
{
    seedDocument(snapshots() + QStringLiteral("/community_onboarding"));
    seedManifest(QStringLiteral("1765000000000001"), 450);
    seedManifest(QStringLiteral("1765000000000002"), 3);
    // Drive allows several files of one name. With two current backups, a reset that stopped at
    // the first match would leave the second behind.
    const DriveFile first = createDriveFile(GoogleDriveService::kBackupFileName, "{}");
    const DriveFile second = createDriveFile(GoogleDriveService::kBackupFileName, "{}");
    const DriveFile previous = createDriveFile(GoogleDriveService::kPreviousBackupFileName, "{}");
    const DriveFile reminders = createDriveFile(RemindersFileWriter::kFileName, "{}");
    const DriveFile unrelated = createDriveFile(QStringLiteral("Pelorin_Other.json"), "{}");
    recordChunksAfterEachCommit(QStringLiteral("1765000000000001"));

    test::DebugCapture debug;
    CloudBackupReset service;
    test::taskResult(service.clearOperationalCloudBackups());

    EXPECT_EQ(snapshotIds(), QStringList{QStringLiteral("community_onboarding")});
    {
        // The counts follow the first manifest only: 450 - 200 = 250, 250 - 200 = 50, 50 - 50 = 0.
        // The commit for the second manifest does not touch these chunks, so the last entry is 0
        // again.
        std::lock_guard lock(m_leftMutex);
        // Batches of 200, 200 and 50 chunks, then the other manifest's one batch of 3.
        EXPECT_EQ(m_chunksLeft, (std::vector<size_t>{250, 50, 0, 0}));
    }
    for (const DriveFile& file : {first, second, previous, reminders})
        EXPECT_TRUE(driveMetadata(file.id).trashed) << file.name.toStdString();
    EXPECT_FALSE(driveMetadata(unrelated.id).trashed);
    EXPECT_TRUE(debug.contains(QStringLiteral("RESET FIRESTORE: uid=%1 backups=2").arg(uid)));
    EXPECT_TRUE(debug.contains(QStringLiteral("RESET FIRESTORE: deleting chunks for 1765000000000001")));
    EXPECT_TRUE(debug.contains(QStringLiteral("RESET FIRESTORE: deleting manifest 1765000000000002")));
    EXPECT_TRUE(debug.contains(QStringLiteral("RESET FIRESTORE: verified no operational snapshots")));

    // Nothing left anywhere: a second reset completes at once.
    test::taskResult(service.clearOperationalCloudBackups());
}

// Firestore keeps a subcollection whose parent document does not exist, and a plain listing of the
// parent collection leaves such a parent out. The reset must still find 1765000000000002.
TEST_F(CloudBackupResetTest, ChunksOfACopyCutOffBeforeItsManifestGoToo)
{
    seedManifest(QStringLiteral("1765000000000001"), 2);
    // Chunks alone: the copy that wrote them ended before its manifest.
    for (int i = 0; i < 3; ++i)
        seedDocument(QStringLiteral("%1/1765000000000002/chunks/%2").arg(snapshots()).arg(i, 6, 10, QLatin1Char('0')));

    test::DebugCapture debug;
    test::taskResult(CloudBackupReset::clearOperationalCloudBackups());
    EXPECT_TRUE(debug.contains(QStringLiteral("RESET FIRESTORE: deleting chunks for 1765000000000002")));
    // Counted on its own, because chunks without a manifest do not show in the count of the
    // snapshots collection.
    EXPECT_EQ(documentsIn(snapshots() + QStringLiteral("/1765000000000002/chunks")), 0u);
    EXPECT_EQ(documentsIn(snapshots()), 0u);
    EXPECT_TRUE(debug.contains(QStringLiteral("RESET FIRESTORE: verified no operational snapshots")));
}

TEST_F(CloudBackupResetTest, OneResetAtATimeAndOnlyForTheSameAccount)
{
    seedManifest(QStringLiteral("17"), 2);
    CloudBackupReset service;

    // Holding the first GET keeps the reset in flight. The wait for heldCount makes sure that it
    // has reached the server before the next calls are made, so their errors do not depend on
    // timing.
    server().service().faults().delayNext(firestore("GET"), std::chrono::seconds(20));
    auto running = test::startTask(service.clearOperationalCloudBackups());
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));
    EXPECT_EQ(errorOf(service.clearOperationalCloudBackups()),
              QStringLiteral("Bad state: A backup reset is already running."));
    // A copy of a backup is refused while the reset runs.
    EXPECT_EQ(errorOf(FirestoreBackupCopy::instance()._queueFirestoreBackup("{}")),
              QStringLiteral("Bad state: Backup blocked during account reset."));

    // The address stays the owner's and only the uid changes, so the reset has to compare the uid.
    // The switch comes before releaseHeld, so the reset meets the new account as soon as its first
    // read is answered.
    CurrentUser::instance().setSignedIn(QStringLiteral("someone-else"), kOwner);
    server().service().faults().releaseHeld();
    ASSERT_TRUE(test::waitUntil([&] { return running->done; }));
    EXPECT_EQ(test::errorTextOf(running->error), QStringLiteral("Bad state: Account changed during reset."));
    EXPECT_EQ(documentsIn(snapshots()), 1u);

    // The failed reset let go of its guard.
    ASSERT_EQ(signIn(kOwner).user->uid, uid);
    test::taskResult(service.clearOperationalCloudBackups());
    EXPECT_EQ(documentsIn(snapshots()), 0u);
}

TEST_F(CloudBackupResetTest, TheDriveAccountMustBeTheSignedInOne)
{
    CloudBackupReset service;
    CurrentUser::instance().setSignedIn(uid, QStringLiteral("  ANN@Example.com "));
    test::taskResult(service.clearOperationalCloudBackups());

    CurrentUser::instance().setSignedIn(uid, QStringLiteral("bob@example.com"));
    EXPECT_EQ(errorOf(service.clearOperationalCloudBackups()),
              QStringLiteral("Bad state: Drive account does not match Firebase account."));
    CurrentUser::instance().setSignedOut();
    EXPECT_EQ(errorOf(service.clearOperationalCloudBackups()),
              QStringLiteral("Bad state: Sign in before resetting data."));
}

TEST_F(CloudBackupResetTest, ListingsEndWhenAPageTokenComesBack)
{
    // Each answer names a page token; the second names the first one again.
    const std::string page = R"({"nextPageToken":"again"})";
    // The first request carries no token and gets "again"; the second sends "again" and gets it
    // back, which ends the listing. Two answers are queued, one for each of these requests. The
    // pages hold no documents, so the result is empty.
    server().service().faults().answerNext(firestore("GET"), 200, page);
    server().service().faults().answerNext(firestore("GET"), 200, page);
    DocumentDatabase database;
    EXPECT_TRUE(test::taskResult(database.listAll(snapshots())).empty());

    const cloud::FaultTarget driveList("www.googleapis.com", "/drive/v3/files", "GET");
    const std::string files = R"({"files":[{"id":"a","name":"x"}],"nextPageToken":"again"})";
    server().service().faults().answerNext(driveList, 200, files);
    server().service().faults().answerNext(driveList, 200, files);
    DriveListRequest request;
    // One file from each of the two pages: the listing keeps both entries although they share the
    // id a.
    EXPECT_EQ(test::taskResult(drive().listAll(request)).size(), 2u);
}
