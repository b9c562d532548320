#include "app/account/document_database.h"
#include "app/backup/firestore_backup_copy.h"
#include "app/core/clock.h"
#include "app/account/current_user.h"
#include "app/core/errors.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/store/database.h"
#include "cloud/standins/firestore_standin.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/support/debug_capture.h"
#include "tests/support/task_result.h"

#include <QCryptographicHash>

using namespace pelorin;

namespace {

// Taken from the class under test, so the boundary sizes below follow the real chunk size if it
// changes.
constexpr qsizetype kChunk = FirestoreBackupCopy::kChunkBytes;
using cloud::FirestoreStandin;

// Signs in one account per test and offers views of what that account stores: manifests as a
// client sees them, and raw document counts that also show chunks whose snapshot has no manifest.
class FirestoreBackupCopyTest : public test::CloudFixture {
protected:
    void SetUp() override
    {
        // The base comes first because signIn, time and server, used from here on, belong to what
        // it sets up.
        test::CloudFixture::SetUp();
        // The copy object outlives a single test. Clearing it before the sign-in keeps a pending
        // backup or a begun reset of an earlier test out of this one.
        FirestoreBackupCopy::resetForTesting();
        uid = signIn(QStringLiteral("ann@example.com")).user->uid;
        // Counted after the sign-in, so that retryTimers reports just the timers added since then.
        baseTimers = time().pendingTimers();
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT can leave a delayed request held. It is let go
        // before the copy object and the service are taken down.
        server().service().faults().releaseHeld();
        FirestoreBackupCopy::resetForTesting();
        test::CloudFixture::TearDown();
    }

    static FirestoreBackupCopy& copy() { return FirestoreBackupCopy::instance(); }

    // A backup document of exactly `size` bytes; `tag` tells documents apart.
    static QByteArray backupOfSize(qsizetype size, const QString& tag = QStringLiteral("a"))
    {
        // Head and tail take 84 bytes with the one-letter tag, so a size of 1000 gets 916 bytes of
        // padding. The size must not be below head plus tail: no padding can shorten the result,
        // and it would come out longer than asked.
        const QByteArray head = R"({"schemaVersion":13,"backupReport":{"status":"snapshot_created","tag":")"
            + tag.toUtf8() + R"("},"pad":")";
        const QByteArray tail = R"("})";
        return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
    }
    static QString hashOf(const QByteArray& bytes)
    {
        // Lower-case hex of the SHA-256 over the raw backup bytes, the same text the manifest must
        // carry as contentHash.
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }

    // Built from the uid of the first sign-in, so it keeps pointing at that account after a test
    // signs in as someone else.
    QString snapshots() const { return QStringLiteral("account_backups/%1/snapshots").arg(uid); }
    // The id the next write takes: the fake time in microseconds.
    QString nextSnapshotId() { return QString::number(Clock::instance().nowUtc().toMSecsSinceEpoch() * 1000); }
    std::vector<DocumentSnapshot> manifests()
    {
        // Newest first by createdAt, up to 100. Chunks lie in a collection below each snapshot, so
        // a copy that stopped before its manifest does not show up here; use chunksOf or
        // storedDocuments to see it.
        return test::taskResult(database.queryDescending(snapshots(), QStringLiteral("createdAt"), 100));
    }
    std::vector<QString> manifestHashes()
    {
        // Reads contentHash without checking that it is there, so this suits tests whose documents
        // are all finished copies. Where other documents are mixed in, completeHashes is the one
        // to use.
        std::vector<QString> hashes;
        for (const DocumentSnapshot& manifest : manifests())
            hashes.push_back(manifest.field(QStringLiteral("contentHash"))->toString());
        return hashes;
    }
    // The stand-in's address of a document, for faults aimed at it.
    std::string vendorPath(const QString& path) const
    {
        // Faults are matched against the path of the HTTP request, which has the project and
        // database in front of the document path that the client code uses.
        return ("/v1/projects/" + server().project() + "/databases/(default)/documents/" + path).toStdString();
    }
    // The stand-in's answer for a read of this document with these fields (service JSON form).
    std::string restDocument(const QString& path, const QByteArray& fields) const
    {
        // The fields are pasted in as they are, so they must already be valid JSON in the
        // service's typed form, where an integer is written as text: {"integerValue":"0"}. The two
        // times are fixed and have no link to the fake clock.
        return (R"({"name":"projects/)" + server().project().toUtf8() + "/databases/(default)/documents/"
                + path.toUtf8() + R"(","fields":)" + fields
                + R"(,"createTime":"2026-12-16T10:00:00Z","updateTime":"2026-12-16T10:00:00Z"})")
            .toStdString();
    }
    cloud::FaultTarget firestore(const std::string& prefix = {}, const std::string& method = {}) const
    {
        // Without a prefix or method the target stays open in that respect: firestore({}, "PATCH")
        // catches the next chunk write whatever its snapshot id, while a full path aims at one
        // document.
        return cloud::FaultTarget(FirestoreStandin::host, prefix, method);
    }
    QStringList retryLines(const test::DebugCapture& capture) const
    {
        // The filter includes "scheduled in", so the line that reports a stopped retry is not
        // counted.
        return capture.lines().filter(QStringLiteral("FIRESTORE BACKUP RETRY scheduled in "));
    }
    void waitForLine(const test::DebugCapture& capture, const QString& text, int count = 1)
    {
        // A copy started by a timer belongs to no task the test holds, so its log line is what
        // shows that it got there. The count covers the whole capture, earlier lines included. A
        // failed ASSERT here leaves this helper but not the calling test, which goes on with its
        // next line.
        ASSERT_TRUE(test::waitUntil([&] { return capture.lines().filter(text).size() >= count; }))
            << text.toStdString();
    }

    // The hashes of the complete backup copies, newest first.
    std::vector<QString> completeHashes()
    {
        std::vector<QString> hashes;
        for (const DocumentSnapshot& manifest : manifests()) {
            // A document may lack the state or the hash, as another feature's does, so both are
            // checked before use. Everything that is not a finished copy is passed over.
            const DocumentValue* state = manifest.field(QStringLiteral("state"));
            if (state && state->toString() == QStringLiteral("complete")
                && manifest.field(QStringLiteral("contentHash")))
                hashes.push_back(manifest.field(QStringLiteral("contentHash"))->toString());
        }
        return hashes;
    }
    // What the account keeps in the document database, as the server counts it for its quota.
    std::int64_t storedDocuments()
    {
        // Counts at every depth below the account: manifests, chunks and foreign documents alike.
        // Chunks left without a manifest are therefore included, which a query of the snapshots
        // collection would miss.
        return server().service().store().withDatabase([&](Database& db) {
            return db
                .scalar(QStringLiteral("SELECT COUNT(*) FROM firestore_documents WHERE path LIKE ?"),
                        {QStringLiteral("account_backups/%1/%").arg(uid)})
                .toInt();
        });
    }
    void setDocumentQuota(std::int64_t documents)
    {
        // Starts from the default quotas and replaces the whole set, so a limit other than the
        // document count does not carry over from an earlier call.
        cloud::StoreQuotas quotas;
        quotas.documentsPerAccount = documents;
        server().service().store().setQuotas(quotas);
    }

    // Timers of the sign-in itself.
    int retryTimers() { return time().pendingTimers() - baseTimers; }

    QString chunkPath(const QString& snapshot, int index) const
    {
        // Padding to six digits makes the order of names the order of numbers: 2 becomes 000002
        // and sorts before 000010, where plain "2" would sort after "10".
        return snapshot + QStringLiteral("/chunks/") + QString::number(index).rightJustified(6, QLatin1Char('0'));
    }
    // Documents written straight into the stand-in's store, as earlier runs or other computers
    // left them; fields in the service's JSON form.
    void seedDocument(const QString& path, const char* fields = "{}")
    {
        // The write goes to the store and not through a request, so it uses up no fault that a
        // test has set. The service times are fixed; a test that needs a document of a certain age
        // has to express it in the snapshot id.
        cloud::FirestoreDocuments& documents = server().service().standins().documents();
        documents.store().withDatabase([&](pelorin::Database& db) {
            documents.put(
                db, {path.toStdString(), cloud::Json::parse(fields), "2026-12-16T10:00:00Z", "2026-12-16T10:00:00Z"});
        });
    }
    void seedChunks(const QString& snapshot, int count)
    {
        // Each of these chunks claims index 0 and has no bytes. That is enough for tests that
        // count and delete chunks, but such a snapshot could not be downloaded. No manifest is
        // written here.
        for (int i = 0; i < count; ++i)
            seedDocument(chunkPath(snapshot, i), R"({"index":{"integerValue":"0"}})");
    }
    qint64 chunksOf(const QString& snapshot)
    {
        // Matches the chunk collection itself, so the result does not depend on whether the
        // snapshot's manifest exists.
        return server().service().store().withDatabase([&](Database& db) {
            return db
                .scalar(QStringLiteral("SELECT COUNT(*) FROM firestore_documents WHERE collection = ?"),
                        {snapshot + QStringLiteral("/chunks")})
                .toInt();
        });
    }
    // What the program knows after it was ended and started again: the copy state of the process
    // is gone, the preferences file stays.
    static void restartProgram()
    {
        // The stored documents and the signed-in user are left alone, so the next copy runs for
        // the same account and can learn about earlier attempts from the preferences file or from
        // the service.
        FirestoreBackupCopy::resetForTesting();
        Preferences::resetForTesting();
    }

    // The account signed in by SetUp. Later signIn calls in a test do not change it.
    QString uid;
    // Number of timers pending right after the sign-in, subtracted by retryTimers.
    int baseTimers = 0;
    // The tests' own client. Its requests go to the same service as those of the code under test,
    // so a helper that reads through it should run before a fault is set or after the fault is
    // used up, or it may take the fault itself.
    DocumentDatabase database;
};

} // namespace

// Follows one backup from its bytes to chunks, manifest, log and back again, for sizes on both
// sides of the chunk limit.
TEST_F(FirestoreBackupCopyTest, CutsTheBackupIntoChunksAndWritesTheManifestLast)
{
    struct Case {
        qsizetype size;
        std::vector<qsizetype> chunkSizes;
    };
    // A backup of exactly kChunk bytes must stay one chunk, with no empty second one, and a single
    // byte more must open a second chunk that holds just that byte.
    const Case cases[] = {
        {1000, {1000}},
        {kChunk, {kChunk}},
        {kChunk + 1, {kChunk, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The fake clock stands still unless moved. Without this step the cases would share one
        // snapshot id and overwrite each other.
        time().advance(std::chrono::minutes(1));
        const QByteArray bytes = backupOfSize(c.size);
        const QString id = nextSnapshotId();
        test::DebugCapture capture;
        test::taskResult(copy()._queueFirestoreBackup(bytes));

        const QString snapshot = snapshots() + QLatin1Char('/') + id;
        QByteArray reassembled;
        // Runs one step past the expected count on purpose. With two expected chunks it reads
        // 000000, 000001 and 000002, and the last of these must not exist.
        for (size_t index = 0; index <= c.chunkSizes.size(); ++index) {
            const DocumentSnapshot chunk = test::taskResult(database.get(
                snapshot + QStringLiteral("/chunks/") + QString::number(index).rightJustified(6, QLatin1Char('0'))));
            if (index == c.chunkSizes.size()) {
                EXPECT_FALSE(chunk.exists) << "a chunk past the count";
                break;
            }
            ASSERT_TRUE(chunk.exists) << index;
            // Exactly two fields, the index first. The index is stored as an integer although the
            // document's name already holds it, because the read-back compares it with the chunk's
            // place.
            ASSERT_EQ(chunk.fields.size(), 2u);
            EXPECT_EQ(chunk.fields[0].first, QStringLiteral("index"));
            EXPECT_EQ(chunk.fields[0].second, DocumentValue(qint64(index)));
            // The bytes are stored as base64 text, so the size is compared after decoding: the
            // chunk limit applies to the raw backup bytes, not to the longer text.
            const QByteArray piece = QByteArray::fromBase64(
                chunk.field(QStringLiteral("bytes"))->toString().toLatin1());
            EXPECT_EQ(piece.size(), c.chunkSizes[index]);
            reassembled += piece;
        }
        EXPECT_EQ(reassembled, bytes);

        const DocumentSnapshot manifest = test::taskResult(database.get(snapshot));
        ASSERT_TRUE(manifest.exists);
        // The names are sorted because their order does not matter here, while the set must match
        // exactly. A field added to the manifest has to be added to this list too.
        QStringList names;
        for (const auto& [name, value] : manifest.fields)
            names.append(name);
        names.sort();
        EXPECT_EQ(names,
                  (QStringList{"backupReport", "byteLength", "chunkCount", "contentHash", "createdAt", "schemaVersion",
                               "source", "state"}));
        EXPECT_EQ(manifest.field(QStringLiteral("state"))->toString(), QStringLiteral("complete"));
        // Exact equality works because the clock has not moved since the copy was queued.
        EXPECT_EQ(manifest.field(QStringLiteral("createdAt"))->toTimestamp(), Clock::instance().nowUtc());
        // The version and the report below come out of the backup's own JSON: 13 and the report
        // with tag "a" are what backupOfSize wrote into it.
        EXPECT_EQ(manifest.field(QStringLiteral("schemaVersion"))->toInt(), 13);
        EXPECT_EQ(*manifest.field(QStringLiteral("backupReport")),
                  DocumentValue::fromJson(JsonValue::parse(R"({"status":"snapshot_created","tag":"a"})")));
        EXPECT_EQ(manifest.field(QStringLiteral("chunkCount"))->toInt(), qint64(c.chunkSizes.size()));
        // Length and hash describe the raw backup, so a download can check the joined chunks
        // against both.
        EXPECT_EQ(manifest.field(QStringLiteral("byteLength"))->toInt(), c.size);
        EXPECT_EQ(manifest.field(QStringLiteral("contentHash"))->toString(), hashOf(bytes));
        EXPECT_EQ(manifest.field(QStringLiteral("source"))->toString(), QStringLiteral("google_drive_backup"));

        EXPECT_TRUE(
            capture.contains(QStringLiteral("FIRESTORE BACKUP VERIFIED: uid=%1 snapshot=%2 chunks=%3 bytes=%4 hash=%5")
                                 .arg(uid, id)
                                 .arg(c.chunkSizes.size())
                                 .arg(c.size)
                                 .arg(hashOf(bytes))));
        EXPECT_TRUE(
            capture.contains(QStringLiteral(R"(FIRESTORE BACKUP REPORT: {"status":"snapshot_created","tag":"a"})")));
        // Done: nothing pending, no retry.
        EXPECT_EQ(retryTimers(), 0);

        // The snapshots of the earlier cases are still stored, so getting these bytes back also
        // shows that the newest one is chosen.
        const std::optional<RestorePreview::Backup> downloaded = test::taskResult(copy().downloadFirestoreBackup());
        ASSERT_TRUE(downloaded);
        EXPECT_EQ(downloaded->text.toByteArray(), bytes);
    }
}

// In each case the service stores the right data but answers one read-back wrongly, so the copy
// has to judge by what it reads and not by the success of its writes. The retry must then succeed
// under a new id.
TEST_F(FirestoreBackupCopyTest, ACorruptedReadBackFailsTheCopyAndTheRetryWritesItAgain)
{
    // One chunk is enough here: full-size chunks are slow to move and their cutting is covered above.
    const QByteArray bytes = backupOfSize(1000);
    struct Case {
        const char* name;
        QString chunk; // the chunk whose read is answered, or empty for the manifest
        QByteArray readBack; // the fields that read answers
        QString failure;
    };
    // As long as the real backup, so that the altered chunk differs in content alone.
    const QByteArray otherBytes = QByteArray(1000, 'y').toBase64();
    // The first two cases send the same bytes and differ in the index: with 0 the comparison of
    // content fails, with 1 the chunk is refused as invalid before its content counts. In the
    // third the value has the wrong field type, which is refused even though the index is right.
    const Case cases[] = {
        {"altered chunk", QStringLiteral("000000"),
         R"({"index":{"integerValue":"0"},"bytes":{"stringValue":")" + otherBytes + R"("}})",
         QStringLiteral("Bad state: Firestore backup verification mismatch.")},
        {"chunk out of place", QStringLiteral("000000"),
         R"({"index":{"integerValue":"1"},"bytes":{"stringValue":")" + otherBytes + R"("}})",
         QStringLiteral("Bad state: Firestore chunk 0 missing or invalid.")},
        {"chunk bytes not a text", QStringLiteral("000000"),
         R"({"index":{"integerValue":"0"},"bytes":{"bytesValue":"eHg="}})",
         QStringLiteral("Bad state: Firestore chunk 0 missing or invalid.")},
        {"manifest in another state", QString(),
         R"({"state":{"stringValue":"pending"},"contentHash":{"stringValue":")" + hashOf(bytes).toLatin1() + R"("}})",
         QStringLiteral("Bad state: Firestore backup manifest verification failed.")},
        {"manifest with another hash", QString(),
         R"({"state":{"stringValue":"complete"},"contentHash":{"stringValue":")" + hashOf("other").toLatin1()
             + R"("}})",
         QStringLiteral("Bad state: Firestore backup manifest verification failed.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        time().advance(std::chrono::minutes(10));
        // Documents of earlier cases stay stored, so the counts below are relative to this one.
        const size_t before = manifests().size();
        const QString snapshot = snapshots() + QLatin1Char('/') + nextSnapshotId();
        auto& faults = server().service().faults();
        if (!c.chunk.isEmpty()) {
            const QString chunk = snapshot + QStringLiteral("/chunks/") + c.chunk;
            // Aimed at one chunk of this snapshot id and used once. The retry reads a different
            // path and gets the true answer.
            faults.answerNext(firestore(vendorPath(chunk), "GET"), 200, restDocument(chunk, c.readBack));
        } else {
            // The manifest is read right after its write, which is the one commit.
            const std::string answer = restDocument(snapshot, c.readBack);
            // The answer is armed once the commit has gone through, so the chunk reads before it
            // cannot use it up. Target and answer are copied into the callback because this block
            // has ended by the time the commit happens.
            faults.afterNext(firestore({}, "POST"), [&faults, target = firestore(vendorPath(snapshot), "GET"), answer] {
                faults.answerNext(target, 200, answer);
            });
        }
        // A new capture per case, so that the lines of the previous case do not count as this
        // one's failure, retry or success.
        test::DebugCapture capture;
        // The backup that queued it never sees the failure.
        test::taskResult(copy()._queueFirestoreBackup(bytes));
        EXPECT_TRUE(capture.contains(QStringLiteral("FIRESTORE BACKUP FAILED: ") + c.failure));
        EXPECT_EQ(retryLines(capture), QStringList{QStringLiteral("FIRESTORE BACKUP RETRY scheduled in 30s")});
        // A bad chunk stops the copy before its manifest.
        const bool manifestWritten = c.chunk.isEmpty();
        // In the manifest cases the commit really took place and just its read-back was replaced,
        // so the document exists although the attempt counts as failed.
        EXPECT_EQ(test::taskResult(database.get(snapshot)).exists, manifestWritten);
        EXPECT_EQ(manifests().size(), before + (manifestWritten ? 1 : 0));

        time().advance(std::chrono::seconds(30));
        waitForLine(capture, QStringLiteral("FIRESTORE BACKUP VERIFIED: "));
        // The retry writes a new snapshot and leaves a manifest of the failed attempt in place. A
        // bad chunk therefore adds one manifest in total, a bad manifest adds two.
        EXPECT_EQ(manifests().size(), before + (manifestWritten ? 2 : 1));
        EXPECT_EQ(retryTimers(), 0);
    }
}

// There is one place for a waiting backup, and a newer backup takes it over. Both ways of waiting
// are covered: behind a copy that is still being written, and for the retry after a failure.
TEST_F(FirestoreBackupCopyTest, TheNewestBackupReplacesACopyThatWasNotWrittenYet)
{
    const QByteArray first = backupOfSize(500, QStringLiteral("first"));
    const QByteArray second = backupOfSize(500, QStringLiteral("second"));
    const QByteArray third = backupOfSize(500, QStringLiteral("third"));
    test::DebugCapture capture;

    // The first copy's write is held; the two queued meanwhile wait for the retry timer, and
    // the third replaces the second.
    server().service().faults().delayNext(firestore({}, "PATCH"), std::chrono::seconds(20));
    // Started without waiting for its end, since the write is held until the test releases it.
    auto writing = test::startTask(copy()._queueFirestoreBackup(first));
    // Makes sure that the first copy is in the middle of its write. Queueing the second any
    // earlier would not test the overlap.
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));
    // Queueing behind a running copy returns at once: the backup is kept for the timer and the
    // caller does not wait for the first write.
    auto queued = test::startTask(copy()._queueFirestoreBackup(second));
    ASSERT_TRUE(queued->done);
    auto newest = test::startTask(copy()._queueFirestoreBackup(third));
    ASSERT_TRUE(newest->done);
    EXPECT_FALSE(writing->done);
    // Both queued backups logged a schedule, yet a single timer is left further down, so the later
    // schedule took the place of the earlier one.
    EXPECT_EQ(retryLines(capture).size(), 2);

    server().service().faults().releaseHeld();
    ASSERT_TRUE(test::waitUntil([&] { return writing->done; }));
    EXPECT_FALSE(writing->error);
    // The first copy's success leaves the newer one pending for its timer.
    EXPECT_EQ(manifestHashes(), std::vector<QString>{hashOf(first)});
    // The timer belongs to the third backup. A success that cleared the pending state without
    // looking at whose it was would lose that backup.
    EXPECT_EQ(retryTimers(), 1);

    time().advance(std::chrono::seconds(30));
    waitForLine(capture, QStringLiteral("FIRESTORE BACKUP VERIFIED: "), 2);
    EXPECT_EQ(manifestHashes(), (std::vector<QString>{hashOf(third), hashOf(first)}));
    EXPECT_EQ(retryTimers(), 0);

    // A copy waiting for its retry is replaced as well, and the newer one is written at once.
    server().service().faults().failNext(firestore({}, "PATCH"), 503);
    // The fault hits a chunk write, as chunks are written with PATCH and the manifest with a POST
    // commit. The call still ends normally, with the backup kept for its timer.
    test::taskResult(copy()._queueFirestoreBackup(first));
    EXPECT_EQ(retryTimers(), 1);
    // One second is far short of the 30 second retry, and enough to give the next copy its own id
    // and a later createdAt.
    time().advance(std::chrono::seconds(1));
    test::taskResult(copy()._queueFirestoreBackup(second));
    EXPECT_EQ(retryTimers(), 0);
    // Well past the delay of the replaced retry. If the older backup were still pending, its hash
    // would now appear a second time at the front of the list.
    time().advance(std::chrono::minutes(10));
    EXPECT_EQ(manifestHashes(), (std::vector<QString>{hashOf(second), hashOf(third), hashOf(first)}));
}

// Each failure needs one fault set by the test, so the test decides how often the copy fails and
// can check the delay after every single failure.
TEST_F(FirestoreBackupCopyTest, AFailingCopyIsRetriedWithoutLimitOnTheTimer)
{
    test::DebugCapture capture;
    server().service().faults().failNext(firestore({}, "PATCH"), 503);
    test::taskResult(copy()._queueFirestoreBackup(backupOfSize(300)));
    EXPECT_EQ(capture.lines().filter(QStringLiteral("FIRESTORE BACKUP FAILED: ")).size(), 1);

    // Each retry fails once more; the delays grow to 300 s and stay there.
    const int delays[] = {30, 120, 300, 300, 300};
    // Round n starts with n + 1 failures logged. Round 0 finds "30s", moves 29 seconds and sees
    // still one failure, sets the next fault, moves the last second and waits for failure two,
    // after which round 1 expects "120s".
    for (size_t attempt = 0; attempt < std::size(delays); ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_EQ(retryLines(capture).size(), int(attempt + 1));
        EXPECT_EQ(retryLines(capture).last(),
                  QStringLiteral("FIRESTORE BACKUP RETRY scheduled in %1s").arg(delays[attempt]));
        time().advance(std::chrono::seconds(delays[attempt] - 1));
        EXPECT_EQ(capture.lines().filter(QStringLiteral("FIRESTORE BACKUP FAILED: ")).size(), int(attempt + 1));
        // The last round sets no fault, so that retry succeeds and the checks after the loop find
        // one verified copy.
        if (attempt + 1 < std::size(delays))
            server().service().faults().failNext(firestore({}, "PATCH"), 503);
        time().advance(std::chrono::seconds(1));
        if (attempt + 1 < std::size(delays))
            waitForLine(capture, QStringLiteral("FIRESTORE BACKUP FAILED: "), int(attempt + 2));
    }
    waitForLine(capture, QStringLiteral("FIRESTORE BACKUP VERIFIED: "));
    EXPECT_EQ(manifests().size(), 1u);
    EXPECT_EQ(retryTimers(), 0);
}

// A backup belongs to the account that was signed in when it was queued. A retry that wrote to
// whoever is signed in later would put one person's data into another's account.
TEST_F(FirestoreBackupCopyTest, AnotherAccountDropsThePendingCopy)
{
    test::DebugCapture capture;
    server().service().faults().failNext(firestore({}, "PATCH"), 503);
    test::taskResult(copy()._queueFirestoreBackup(backupOfSize(300)));
    ASSERT_EQ(retryTimers(), 1);

    // The timer is not cancelled by the change of account. The account is compared when the timer
    // fires, which is why the stop is logged after the 30 seconds.
    signIn(QStringLiteral("bob@example.com"));
    time().advance(std::chrono::seconds(30));
    waitForLine(capture, QStringLiteral("FIRESTORE BACKUP RETRY STOPPED: account changed"));
    time().advance(std::chrono::hours(1));
    // One line for the schedule and one for the stop. A third within the hour would mean that the
    // copy was scheduled again.
    EXPECT_EQ(capture.lines().filter(QStringLiteral("FIRESTORE BACKUP RETRY")).size(), 2);

    // Neither account got the copy, and coming back does not revive it.
    EXPECT_FALSE(test::taskResult(copy().downloadFirestoreBackup()));
    // Back to the account that uid names, so manifests below looks where the dropped copy would
    // have been written.
    signIn(QStringLiteral("ann@example.com"));
    time().advance(std::chrono::hours(1));
    EXPECT_TRUE(manifests().empty());
    EXPECT_TRUE(capture.lines().filter(QStringLiteral("FIRESTORE BACKUP VERIFIED: ")).isEmpty());
}

// Without a user the two entry points differ: queueing logs that it skipped and ends normally,
// while a download ends with an error that its caller gets to see.
TEST_F(FirestoreBackupCopyTest, NoCopyWithoutASignedInUser)
{
    CurrentUser::instance().setSignedOut();
    test::DebugCapture capture;
    test::taskResult(copy()._queueFirestoreBackup(backupOfSize(300)));
    EXPECT_TRUE(capture.contains(QStringLiteral("FIRESTORE BACKUP SKIPPED: no Firebase user")));
    EXPECT_EQ(retryTimers(), 0);
    EXPECT_EQ(test::errorTextOf(test::startTask(copy().downloadFirestoreBackup())->error),
              QStringLiteral("Bad state: Firebase sign-in required."));
}

// During a reset nothing may write into the account's backups, or the data being removed would
// come back. The test covers a waiting copy, a new one and one that is already under way.
TEST_F(FirestoreBackupCopyTest, AResetOfTheAccountsCloudBackupsBlocksAndDropsCopies)
{
    test::DebugCapture capture;
    // A copy waiting for its retry is dropped when the reset begins.
    server().service().faults().failNext(firestore({}, "PATCH"), 503);
    test::taskResult(copy()._queueFirestoreBackup(backupOfSize(300)));
    copy().beginAccountReset(uid);
    EXPECT_EQ(retryTimers(), 0);
    // Unlike a failed write, a backup queued during a reset gives its error to the caller.
    EXPECT_EQ(test::errorTextOf(test::startTask(copy()._queueFirestoreBackup(backupOfSize(300)))->error),
              QStringLiteral("Bad state: Backup blocked during account reset."));
    // Resets do not nest: a second begin throws until endAccountReset is called, so every begin
    // needs its matching end.
    EXPECT_THROW(copy().beginAccountReset(uid), StateError);
    copy().endAccountReset();

    // A reset that begins while the chunks are read back leaves no manifest behind.
    server().service().faults().delayNext(firestore({}, "GET"), std::chrono::seconds(20));
    auto writing = test::startTask(copy()._queueFirestoreBackup(backupOfSize(300)));
    // The copy is now waiting for a read. Its chunk is stored and its manifest is not, which is
    // the moment the reset has to catch.
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));
    copy().beginAccountReset(uid);
    server().service().faults().releaseHeld();
    ASSERT_TRUE(test::waitUntil([&] { return writing->done; }));
    // The backup was accepted before the reset began, so its caller sees no error and the
    // cancellation appears in the log alone.
    EXPECT_FALSE(writing->error);
    EXPECT_TRUE(
        capture.contains(QStringLiteral("FIRESTORE BACKUP FAILED: Bad state: Backup cancelled during account reset.")));
    // An ordinary failure would have scheduled a retry. A cancelled copy must not, since its timer
    // could fire after the reset and bring the old backup back.
    EXPECT_EQ(retryTimers(), 0);
    EXPECT_TRUE(manifests().empty());
    copy().endAccountReset();

    // After the reset copying works again, and the single manifest shows that neither of the
    // dropped backups was written along with this one.
    test::taskResult(copy()._queueFirestoreBackup(backupOfSize(300)));
    EXPECT_EQ(manifests().size(), 1u);
}

// First the choice among several snapshots, then the refusal of a damaged one. A complete older
// copy is stored the whole time, so each failure shows that the download does not quietly return
// older data.
TEST_F(FirestoreBackupCopyTest, DownloadTakesTheNewestCompleteSnapshot)
{
    const QByteArray older = backupOfSize(300, QStringLiteral("older"));
    // Two chunks: 000000 with kChunk bytes and 000001 with the remaining 50. The damage cases
    // below work on the second.
    const QByteArray newer = backupOfSize(kChunk + 50, QStringLiteral("newer"));
    // With nothing stored the result is empty and not an error.
    EXPECT_FALSE(test::taskResult(copy().downloadFirestoreBackup()));

    test::taskResult(copy()._queueFirestoreBackup(older));
    time().advance(std::chrono::minutes(1));
    const QString newerPath = snapshots() + QLatin1Char('/') + nextSnapshotId();
    test::taskResult(copy()._queueFirestoreBackup(newer));
    EXPECT_EQ(test::taskResult(copy().downloadFirestoreBackup())->text.toByteArray(), newer);

    // Newer documents that are no usable copy: an unfinished one and one of another feature.
    time().advance(std::chrono::minutes(1));
    test::taskResult(database.set(snapshots() + QStringLiteral("/99999999999999999"),
                                  {{QStringLiteral("state"), DocumentValue("writing")},
                                   {QStringLiteral("createdAt"), DocumentValue::serverTimestamp()}}));
    time().advance(std::chrono::minutes(1));
    // Says "complete" and has a chunk count, but no hash and no length. The state alone must not
    // make a document a copy.
    test::taskResult(database.set(snapshots() + QStringLiteral("/onboarding"),
                                  {{QStringLiteral("state"), DocumentValue("complete")},
                                   {QStringLiteral("createdAt"), DocumentValue::serverTimestamp()},
                                   {QStringLiteral("chunkCount"), DocumentValue(1)}}));
    test::DebugCapture capture;
    EXPECT_EQ(test::taskResult(copy().downloadFirestoreBackup())->text.toByteArray(), newer);
    EXPECT_TRUE(capture.contains(QStringLiteral("FIRESTORE RESTORE PREVIEW VERIFIED: snapshot=%1 bytes=%2")
                                     .arg(newerPath.section(QLatin1Char('/'), -1))
                                     .arg(newer.size())));

    // A damaged newest copy fails the download instead of falling back.
    struct Case {
        const char* name;
        std::function<void()> damage;
        QString failure;
    };
    const QString lastChunk = newerPath + QStringLiteral("/chunks/000001");
    // Manifest and last chunk are kept as they were, so that each case can be undone.
    const DocumentSnapshot goodManifest = test::taskResult(database.get(newerPath));
    // Writes the good manifest back with one value changed. It replaces a field that is already
    // there; a name the manifest does not have would change nothing and leave the case without
    // damage.
    const auto manifestWith = [&](const char* field, DocumentValue value) {
        DocumentValue::Fields fields = goodManifest.fields;
        for (auto& [name, current] : fields)
            if (name == QLatin1String(field))
                current = value;
        test::taskResult(database.set(newerPath, fields));
    };
    const DocumentSnapshot goodChunk = test::taskResult(database.get(lastChunk));
    // Three kinds of failure: a missing chunk is named by its index, a wrong hash or length fails
    // the check of the joined content, and a manifest value of the wrong type or out of range is
    // refused as invalid. Both 0 and 10001 lie outside the accepted chunk counts.
    const Case cases[] = {
        {"second chunk missing", [&] { test::taskResult(database.remove(lastChunk)); },
         QStringLiteral("Bad state: Firestore backup chunk 1 missing.")},
        {"bytes altered",
         [&] {
             // Fifty bytes, just like the original second chunk. Index and total length still fit,
             // so the hash is what has to notice the change.
             test::taskResult(database.set(lastChunk, {{QStringLiteral("index"), DocumentValue(1)},
                                                    {QStringLiteral("bytes"), DocumentValue(QString::fromLatin1(QByteArray(50, 'z').toBase64()))}}));
         },
         QStringLiteral("Bad state: Firestore backup content verification failed.")},
        {"length differs", [&] { manifestWith("byteLength", DocumentValue(qint64(newer.size() + 1))); },
         QStringLiteral("Bad state: Firestore backup content verification failed.")},
        {"no chunks", [&] { manifestWith("chunkCount", DocumentValue(0)); }, QStringLiteral("Invalid Firestore backup manifest.")},
        {"too many chunks", [&] { manifestWith("chunkCount", DocumentValue(10001)); }, QStringLiteral("Invalid Firestore backup manifest.")},
        {"length as text", [&] { manifestWith("byteLength", DocumentValue("5")); }, QStringLiteral("Invalid Firestore backup manifest.")},
        {"no hash", [&] { manifestWith("contentHash", DocumentValue(nullptr)); }, QStringLiteral("Invalid Firestore backup manifest.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        // The error is the expected result, so the task is watched until it is done and its error
        // read.
        auto probe = test::startTask(copy().downloadFirestoreBackup());
        ASSERT_TRUE(test::waitUntil([&] { return probe->done; }));
        EXPECT_EQ(test::errorTextOf(probe->error), c.failure);
        // Setting the chunk also brings it back after the case that removed it. With the manifest
        // restored as well, the next case starts from a good copy.
        test::taskResult(database.set(lastChunk, goodChunk.fields));
        test::taskResult(database.set(newerPath, goodManifest.fields));
    }
}

// Every new copy has to be paid for by deleting an old one. Deleting too little would run into the
// quota, deleting too much would cost a kept copy or a foreign document.
TEST_F(FirestoreBackupCopyTest, ManyBackupsKeepOnlyTheNewestCopiesWithinTheAccountsQuota)
{
    // Each copy here is one chunk and its manifest. The quota holds the kept copies, the one
    // being written and the documents of others, far fewer than the copies made.
    constexpr int kept = FirestoreBackupCopy::kKeptSnapshots;
    // Two documents for each kept copy, two for the one being written and two for the foreign
    // documents. If kept were 3, that would be 2 * 4 + 2 = 10.
    const std::int64_t quota = 2 * (kept + 1) + 2;
    setDocumentQuota(quota);
    // Documents that are no complete copy are never deleted: another feature's, and a manifest
    // another device is still writing.
    const QString onboarding = snapshots() + QStringLiteral("/community_onboarding");
    const QString unfinished = snapshots() + QStringLiteral("/1000");
    test::taskResult(database.set(onboarding, {{QStringLiteral("answered"), DocumentValue(true)}}));
    test::taskResult(database.set(unfinished,
                                  {{QStringLiteral("state"), DocumentValue("writing")},
                                   {QStringLiteral("createdAt"), DocumentValue::serverTimestamp()}}));

    test::DebugCapture capture;
    std::vector<QString> newestFirst;
    // The first "kept" rounds fill the account and each later round has to remove one copy, which
    // gives the 2 * kept pruned lines expected after the loop.
    for (int i = 0; i < 3 * kept; ++i) {
        SCOPED_TRACE(i);
        time().advance(std::chrono::minutes(5));
        const QByteArray bytes = backupOfSize(1000, QString::number(i));
        test::taskResult(copy()._queueFirestoreBackup(bytes));
        // A write refused for the quota would not make the queue call fail, so the log is checked
        // in each round, with all its lines shown if something went wrong.
        ASSERT_TRUE(capture.lines().filter(QStringLiteral("FIRESTORE BACKUP FAILED: ")).isEmpty())
            << capture.lines().join('\n').toStdString();
        // The expected list is kept alongside: the new hash goes to the front and the oldest drops
        // off once there are more than "kept".
        newestFirst.insert(newestFirst.begin(), hashOf(bytes));
        if (newestFirst.size() > size_t(kept))
            newestFirst.pop_back();
        EXPECT_EQ(completeHashes(), newestFirst);
        EXPECT_LE(storedDocuments(), quota);
        EXPECT_EQ(test::taskResult(copy().downloadFirestoreBackup())->text.toByteArray(), bytes);
    }
    EXPECT_EQ(retryTimers(), 0);
    EXPECT_EQ(capture.lines().filter(QStringLiteral("FIRESTORE BACKUP PRUNED: snapshot=")).size(), 2 * kept);
    // The pruned copies' chunks went with their manifests.
    EXPECT_EQ(storedDocuments(), 2 * kept + 2);
    EXPECT_TRUE(test::taskResult(database.get(onboarding)).exists);
    EXPECT_TRUE(test::taskResult(database.get(unfinished)).exists);
}

TEST_F(FirestoreBackupCopyTest, AnAccountFullOfEarlierCopiesGetsRoomAndAFailedAttemptsChunksGo)
{
    // Copies written before older ones were deleted fill the account to its quota.
    constexpr int kept = FirestoreBackupCopy::kKeptSnapshots;
    const int earlier = kept + 3;
    // Exactly as many documents as the earlier copies take, so that not even one more chunk fits
    // until something is deleted.
    setDocumentQuota(2 * earlier);
    for (int i = 0; i < earlier; ++i) {
        time().advance(std::chrono::minutes(1));
        const QString path = snapshots() + QLatin1Char('/') + nextSnapshotId();
        test::taskResult(database.set(
            path + QStringLiteral("/chunks/000000"),
            {{QStringLiteral("index"), DocumentValue(0)}, {QStringLiteral("bytes"), DocumentValue("eA==")}}));
        // The hash is a plain label. It is enough to recognise these copies in completeHashes, as
        // they are listed and deleted here but not downloaded.
        test::taskResult(
            database.set(path,
                         {{QStringLiteral("state"), DocumentValue("complete")},
                          {QStringLiteral("createdAt"), DocumentValue::serverTimestamp()},
                          {QStringLiteral("contentHash"), DocumentValue(QStringLiteral("earlier-%1").arg(i))}}));
    }
    // The account must really be full, or the next step would prove nothing about making room.
    ASSERT_EQ(storedDocuments(), 2 * earlier);

    // The next copy makes room before it is written.
    test::DebugCapture capture;
    time().advance(std::chrono::minutes(1));
    const QByteArray bytes = backupOfSize(1000, QStringLiteral("new"));
    test::taskResult(copy()._queueFirestoreBackup(bytes));
    EXPECT_TRUE(capture.lines().filter(QStringLiteral("FIRESTORE BACKUP FAILED: ")).isEmpty())
        << capture.lines().join('\n').toStdString();
    EXPECT_EQ(test::taskResult(copy().downloadFirestoreBackup())->text.toByteArray(), bytes);
    std::vector<QString> expected{hashOf(bytes)};
    // After the new copy come the youngest of the earlier ones, counted down from the last. If
    // kept were 3, earlier would be 6 and the list would be the new hash, earlier-5, earlier-4.
    for (int i = earlier - 1; expected.size() < size_t(kept); --i)
        expected.push_back(QStringLiteral("earlier-%1").arg(i));
    EXPECT_EQ(completeHashes(), expected);
    EXPECT_EQ(storedDocuments(), 2 * kept);

    // An attempt that fails after its chunks are written leaves them until its retry, which
    // takes them away and writes the copy under a new id.
    time().advance(std::chrono::minutes(1));
    const QString failed = snapshots() + QLatin1Char('/') + nextSnapshotId();
    const QString failedChunk = failed + QStringLiteral("/chunks/000000");
    // The answer has a valid form and the right index but other content than was stored. The
    // attempt therefore fails after the chunk is written and before there is a manifest.
    server().service().faults().answerNext(
        firestore(vendorPath(failedChunk), "GET"), 200,
        restDocument(failedChunk, R"({"index":{"integerValue":"0"},"bytes":{"stringValue":"eHg="}})"));
    const QByteArray next = backupOfSize(1000, QStringLiteral("next"));
    test::taskResult(copy()._queueFirestoreBackup(next));
    EXPECT_TRUE(capture.contains(
        QStringLiteral("FIRESTORE BACKUP FAILED: Bad state: Firestore backup verification mismatch.")));
    EXPECT_EQ(test::taskResult(database.listPage(failed + QStringLiteral("/chunks"), 10)).documents.size(), 1u);
    time().advance(std::chrono::seconds(30));
    // Two, because the same capture already holds the line of the copy verified earlier in this
    // test.
    waitForLine(capture, QStringLiteral("FIRESTORE BACKUP VERIFIED: "), 2);
    EXPECT_TRUE(capture.contains(QStringLiteral("FIRESTORE BACKUP PRUNED: unfinished snapshot=")
                                 + failed.section(QLatin1Char('/'), -1)));
    EXPECT_TRUE(test::taskResult(database.listPage(failed + QStringLiteral("/chunks"), 10)).documents.empty());
    EXPECT_EQ(test::taskResult(copy().downloadFirestoreBackup())->text.toByteArray(), next);
    EXPECT_EQ(completeHashes().front(), hashOf(next));
    EXPECT_EQ(completeHashes().size(), size_t(kept));
    // Both the leftover chunk and the oldest complete copy are gone, so the account is back to two
    // documents for each kept copy.
    EXPECT_EQ(storedDocuments(), 2 * kept);
}

// Without a manifest a cut-off attempt cannot be found among the complete copies. What links it to
// the next run is the note in the preferences, which survives the restart and lets its chunk be
// removed before new ones are written.
TEST_F(FirestoreBackupCopyTest, ACopyCutOffWhileItWritesItsChunksLeavesNothingOnceTheProgramRunsAgain)
{
    // A quota that holds one complete copy of two chunks, and one leftover chunk beside it: the
    // cut-off attempts below would fill it by the third.
    setDocumentQuota(5);
    test::DebugCapture capture;
    QString cutOff;
    for (int attempt = 0; attempt < 8; ++attempt) {
        SCOPED_TRACE(attempt);
        time().advance(std::chrono::minutes(3));
        const QString snapshot = snapshots() + QLatin1Char('/') + nextSnapshotId();
        // The program ends while the second chunk is on its way: only the first one was written.
        server().service().faults().failNext(firestore(vendorPath(chunkPath(snapshot, 1)), "PATCH"), 503);
        // The first chunk is stored and the second is refused, so the attempt stops with one chunk
        // and no manifest.
        test::taskResult(copy()._queueFirestoreBackup(backupOfSize(kChunk + 100, QString::number(attempt))));
        // The retry scheduled by the failure would have cleaned up by itself. Dropping the process
        // state leaves that work to the next copy, which has just the stored preferences to go by.
        restartProgram();
        ASSERT_TRUE(capture.lines().filter(QStringLiteral("Quota exceeded")).isEmpty())
            << capture.lines().join('\n').toStdString();
        EXPECT_EQ(chunksOf(snapshot), 1);
        // The attempt before this one left its chunk, which went before this one wrote.
        if (!cutOff.isEmpty()) {
            EXPECT_EQ(chunksOf(cutOff), 0);
        }
        // One chunk in every round, from the attempt just made, so leftovers do not add up over
        // the eight attempts.
        EXPECT_EQ(storedDocuments(), 1);
        cutOff = snapshot;
    }

    time().advance(std::chrono::minutes(3));
    const QByteArray bytes = backupOfSize(kChunk + 100, QStringLiteral("whole"));
    test::taskResult(copy()._queueFirestoreBackup(bytes));
    EXPECT_TRUE(capture.contains(QStringLiteral("FIRESTORE BACKUP PRUNED: unfinished snapshot=")
                                 + cutOff.section(QLatin1Char('/'), -1)));
    EXPECT_EQ(test::taskResult(copy().downloadFirestoreBackup())->text.toByteArray(), bytes);
    // Two chunks and their manifest, with the last leftover gone.
    EXPECT_EQ(storedDocuments(), 3);
    // Nothing is left unfinished, so nothing stays remembered.
    EXPECT_FALSE(Preferences::instance().get(PreferenceKeys::unfinishedCloudCopies(uid)));
}

// These leftovers are not noted on this computer, so another one might still be writing them. The
// age decides: a day after they began they are removed, before that they stay. A snapshot with a
// manifest of any state is left alone.
TEST_F(FirestoreBackupCopyTest, ChunksWithoutAManifestThatThisComputerDidNotBeginGoADayAfterTheyBegan)
{
    // Makes the id of a copy begun that long ago, in microseconds like nextSnapshotId. The age has
    // to come from the id because seeded documents carry fixed service times.
    const auto idAgo = [this](std::chrono::hours age) {
        return QString::number((Clock::instance().nowUtc().toMSecsSinceEpoch()
                                - std::chrono::duration_cast<std::chrono::milliseconds>(age).count())
                               * 1000);
    };
    // 25 and 23 hours, one hour on either side of the limit of a day.
    const QString older = snapshots() + QLatin1Char('/') + idAgo(std::chrono::hours(25));
    const QString recent = snapshots() + QLatin1Char('/') + idAgo(std::chrono::hours(23));
    seedChunks(older, 3);
    seedChunks(recent, 2);
    // Another computer's copy that wrote a manifest of its own state stays with its chunks, and
    // so many of them sort before the leftovers that these are listed on a later page.
    for (int i = 0; i < 320; ++i)
        seedDocument(snapshots() + QStringLiteral("/%1").arg(1000 + i), R"({"state":{"stringValue":"writing"}})");
    // The first of the documents seeded above, so it has a manifest. Read as a time its id is far
    // older than a day, so the manifest is what protects its chunks.
    const QString writing = snapshots() + QStringLiteral("/1000");
    seedChunks(writing, 2);
    const QString onboarding = snapshots() + QStringLiteral("/community_onboarding");
    seedDocument(onboarding);

    test::DebugCapture capture;
    test::taskResult(copy()._queueFirestoreBackup(backupOfSize(500)));
    EXPECT_EQ(chunksOf(older), 0);
    EXPECT_EQ(chunksOf(recent), 2);
    EXPECT_EQ(capture.lines().filter(QStringLiteral("FIRESTORE BACKUP PRUNED: unfinished snapshot=")),
              QStringList{QStringLiteral("FIRESTORE BACKUP PRUNED: unfinished snapshot=")
                          + older.section(QLatin1Char('/'), -1)});

    // The recent leftover is now 25 hours old, past the limit, and the next copy removes it.
    time().advance(std::chrono::hours(2));
    test::taskResult(copy()._queueFirestoreBackup(backupOfSize(500, QStringLiteral("b"))));
    EXPECT_EQ(chunksOf(recent), 0);
    EXPECT_EQ(chunksOf(writing), 2);
    EXPECT_TRUE(test::taskResult(database.get(writing)).exists);
    EXPECT_TRUE(test::taskResult(database.get(onboarding)).exists);
    EXPECT_EQ(completeHashes().size(), 2u);
}

// The order of deletion matters because the manifest is what leads to the chunks. Were it deleted
// first, a failure in between would leave chunks that no listing of complete copies could find.
TEST_F(FirestoreBackupCopyTest, APrunedCopyLosesEveryChunkBeforeItsManifest)
{
    // The oldest copy has more chunks than one page of their removal takes.
    const QString large = snapshots() + QLatin1Char('/') + nextSnapshotId();
    seedChunks(large, 250);
    test::taskResult(database.set(large,
                                  {{QStringLiteral("state"), DocumentValue("complete")},
                                   {QStringLiteral("createdAt"), DocumentValue::serverTimestamp()},
                                   {QStringLiteral("contentHash"), DocumentValue("large")}}));
    constexpr int kept = FirestoreBackupCopy::kKeptSnapshots;
    // Starts at 1 because the large copy already counts as one. Together they make exactly "kept"
    // copies, so nothing is pruned yet, as the check of the 250 chunks confirms.
    for (int i = 1; i < kept; ++i) {
        time().advance(std::chrono::minutes(5));
        test::taskResult(copy()._queueFirestoreBackup(backupOfSize(500, QString::number(i))));
    }
    ASSERT_EQ(chunksOf(large), 250);

    // The manifest's deletion fails: by then every one of its chunks is gone, and the manifest
    // still leads the next copy to what is left.
    test::DebugCapture capture;
    // Aimed at the path of the manifest itself, and used up by one failed deletion.
    server().service().faults().failNext(firestore(vendorPath(large), "DELETE"), 503);
    time().advance(std::chrono::minutes(5));
    test::taskResult(copy()._queueFirestoreBackup(backupOfSize(500, QStringLiteral("next"))));
    // A failed removal has its own log line. The new backup was stored before the older copy was
    // due to go.
    EXPECT_TRUE(capture.contains(QStringLiteral("FIRESTORE BACKUP PRUNE FAILED: ")));
    EXPECT_EQ(chunksOf(large), 0);
    EXPECT_TRUE(test::taskResult(database.get(large)).exists);

    time().advance(std::chrono::minutes(5));
    test::taskResult(copy()._queueFirestoreBackup(backupOfSize(500, QStringLiteral("last"))));
    // The manifest left behind still counted as a complete copy, the oldest one, so this run
    // selected it again. With two copies over the limit, the large one and the oldest small one
    // both go, which leaves "kept" copies of two documents each.
    EXPECT_FALSE(test::taskResult(database.get(large)).exists);
    EXPECT_EQ(completeHashes().size(), size_t(kept));
    EXPECT_EQ(storedDocuments(), 2 * kept);
}
