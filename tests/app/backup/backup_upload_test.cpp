/*
 * Runs whole backups against the fixture's drive server and checks what is left on the drive and
 * on the machine. prepareRestoredMachine seeds a current backup with a matching baseline; a test
 * then stages a disturbance, runs the backup and looks at the current file, the previous file, the
 * stored baseline and the pending upload entry. Disturbances are tied to the number of requests
 * already made, so these tests depend on the order in which a backup sends its GETs. Drive files
 * and preferences outlive a single backup, so tests that loop over cases clear them between cases.
 */
#include "app/account/current_user.h"
#include "app/backup/backup_content_proof.h"
#include "app/backup/backup_sync_state.h"
#include "app/backup/google_drive_service.h"
#include "app/core/json_value.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/store/drive_backup_port.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/support/task_result.h"

#include <QDir>
#include <QFile>

using namespace pelorin;

namespace {

// Only the start of the message: the version found on the drive and the advice on how to resolve
// the conflict follow it.
const QString kConflictPrefix = QStringLiteral(
    "Bad state: Backup conflict: remote changed since last sync. Remote version: ");
// One text for several causes, so a test that expects it proves the refusal but not the reason;
// the staging has to make the reason plain.
const QString kGateRefusal = QStringLiteral(
    "Bad state: Backup failed: Windows backup blocked: verified matching Drive baseline required.");

class BackupUploadTest : public test::DriveBackupFixture {
protected:
    // Runs one backup to its end and gives the text of the exception, or an empty text when it
    // succeeded. The service is made anew on each call, so nothing held in that object passes from
    // one attempt to the next.
    QString backupError(std::optional<QString> email = std::nullopt, bool force = false)
    {
        GoogleDriveService service;
        try {
            test::taskResult(service.backupToDrive(std::nullopt, email, force));
        } catch (const std::exception& error) {
            return errorText(error);
        }
        return {};
    }

    // Without a stored baseline this parses an empty text, which throws, so a missing baseline
    // fails the test instead of reading as an empty record.
    JsonValue baselineRecord() { return JsonValue::parse(storedBaseline().value_or(QString()).toUtf8()); }

    // Looks under the key of kOwner, so it tells nothing about an upload made for another account.
    bool pendingUploadRecorded() const
    {
        return Preferences::instance().contains(PendingDriveUpload::key(kOwner).name);
    }

    // The metadata read and the download of a file both match this target, so both count when a
    // fault is placed after the nth call.
    cloud::FaultTarget currentFileGets(const QString& id) const
    {
        return {"www.googleapis.com", ("/drive/v3/files/" + id).toStdString(), "GET"};
    }
};

} // namespace

TEST_F(BackupUploadTest, AVerifiedUploadRotatesTheOldContentIntoThePreviousFileAndAdvancesTheBaseline)
{
    const DriveFile seeded = prepareRestoredMachine();
    GoogleDriveService service;

    time().advance(std::chrono::seconds(1)); // a document of a later moment
    // The id stays that of the seeded file: the content is replaced in place and no second current
    // file is made.
    EXPECT_EQ(test::taskResult(service.backupToDrive()), seeded.id);

    // No previous file existed: it was created in "Backups" with the content the current file held.
    const std::vector<DriveFile> previous = filesNamed(GoogleDriveService::kPreviousBackupFileName);
    ASSERT_EQ(previous.size(), 1u);
    EXPECT_EQ(driveContent(previous[0].id), m_seededBytes);
    const QByteArray uploaded = driveContent(seeded.id);
    EXPECT_NE(uploaded, m_seededBytes);
    EXPECT_EQ(JsonValue::parse(uploaded).value(QStringLiteral("schemaVersion")), JsonValue(13));
    // The current file was moved into "Backups" beside it.
    const DriveFile current = driveMetadata(seeded.id);
    EXPECT_EQ(current.parents, previous[0].parents);
    EXPECT_EQ(driveMetadata(previous[0].parents.value(0)).name, DriveFolders::kBackupsFolderName);

    // The three values must describe the same state of the file: its id, the version it has after
    // the move, and the hash of the bytes now on the drive.
    const JsonValue baseline = baselineRecord();
    EXPECT_EQ(baseline.value(QStringLiteral("fileId")).toString(), seeded.id);
    EXPECT_EQ(baseline.value(QStringLiteral("version")).toString(), current.version);
    EXPECT_EQ(baseline.value(QStringLiteral("contentHash")).toString(), backupContentHash(uploaded));
    EXPECT_FALSE(pendingUploadRecorded());

    // The move into "Backups" gave the file a new version, which the baseline followed: the
    // next backup is not refused, and replaces the previous file in place.
    time().advance(std::chrono::seconds(5));
    EXPECT_EQ(test::taskResult(service.backupToDrive()), seeded.id);
    const std::vector<DriveFile> rotated = filesNamed(GoogleDriveService::kPreviousBackupFileName);
    ASSERT_EQ(rotated.size(), 1u);
    EXPECT_EQ(rotated[0].id, previous[0].id);
    // The previous file has moved on by one backup: it held the seeded bytes after the first run
    // and holds the first upload after the second.
    EXPECT_EQ(driveContent(rotated[0].id), uploaded);
    EXPECT_EQ(filesNamed(GoogleDriveService::kBackupFileName).size(), 1u);
}

TEST_F(BackupUploadTest, TheGateRefusesEveryBackupThatCouldOverwriteAnotherDevicesWork)
{
    // stage runs after the machine has been prepared and spoils one condition; force is passed on
    // to the backup.
    struct Case {
        const char* name;
        std::function<void(BackupUploadTest&, const DriveFile&)> stage;
        bool force;
    };
    const Case cases[] = {
        {"machine not marked restored",
         [](BackupUploadTest&, const DriveFile&) {
             Preferences::instance().set(PreferenceKeys::driveDatabaseReady(CurrentUser::instance().uid()), false);
         },
         false},
        {"another device changed the drive backup",
         [](BackupUploadTest& t, const DriveFile& seeded) { t.changeDriveFile(seeded.id); }, false},
        {"no baseline for this e-mail",
         [](BackupUploadTest&, const DriveFile&) { Preferences::instance().remove(BackupSyncState::key(kOwner)); },
         false},
        {"forced overwrite", [](BackupUploadTest&, const DriveFile&) {}, true},
    };
    // The clean-up in the loop uses the drive before prepareRestoredMachine has run for the first
    // time, so the sign-in has to come first.
    signIn(kOwner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the file seeded by the case before, so that each case has a single backup of
        // that name on the drive.
        for (const DriveFile& file : filesNamed(GoogleDriveService::kBackupFileName))
            test::taskResult(drive().remove(file.id));
        const DriveFile seeded = prepareRestoredMachine();
        c.stage(*this, seeded);
        // Read after the staging, because the case with another device raises the version itself;
        // what is checked is that the refused backup adds no change.
        const QString versionBefore = driveMetadata(seeded.id).version;

        // The forced case has nothing staged at all and is still refused, so force is no way past
        // the gate.
        EXPECT_EQ(backupError(std::nullopt, c.force), kGateRefusal);
        EXPECT_EQ(driveMetadata(seeded.id).version, versionBefore);
        // Holds even for the case where another device changed the file, as changeDriveFile gives
        // it a new version but leaves its bytes alone.
        EXPECT_EQ(driveContent(seeded.id), m_seededBytes);
        EXPECT_TRUE(filesNamed(GoogleDriveService::kPreviousBackupFileName).empty());
    }
}

TEST_F(BackupUploadTest, WithoutADriveBackupNothingIsCreated)
{
    prepareRestoredMachine();
    // The baseline from the preparation stays in place while the file it describes is removed. The
    // backup must refuse instead of taking the empty drive as a first upload.
    for (const DriveFile& file : filesNamed(GoogleDriveService::kBackupFileName))
        test::taskResult(drive().remove(file.id));
    EXPECT_EQ(backupError(), kGateRefusal);
    EXPECT_TRUE(filesNamed(GoogleDriveService::kBackupFileName).empty());
}

struct ConflictPoint {
    const char* message;
    // Which GET of the current file is followed by another device's change (0: the backup
    // search before any of them).
    int changedAfterCall;
    // Whether the previous file holds the old content afterwards.
    bool previousWritten;
};

// Runs the same test body once for each moment at which the other device's change can arrive.
class BackupConflictTest : public BackupUploadTest, public ::testing::WithParamInterface<ConflictPoint> { };

TEST_P(BackupConflictTest, AChangeOfTheCurrentFileStopsTheAttemptAndLeavesCurrentFileAndBaseline)
{
    const ConflictPoint point = GetParam();
    const DriveFile seeded = prepareRestoredMachine();
    const std::optional<QString> baselineBefore = storedBaseline();
    // Takes the id by value, because it runs later, in the middle of the backup.
    const auto change = [this, id = seeded.id] { changeDriveFile(id); };
    // The search goes to the files path without an id, so it needs a target of its own; the other
    // points count the GETs of the one file.
    if (point.changedAfterCall == 0)
        afterCall({"www.googleapis.com", "/drive/v3/files", "GET"}, 1, change);
    else
        afterCall(currentFileGets(seeded.id), point.changedAfterCall, change);

    GoogleDriveService service;
    // The safe variant reports the conflict as a result with a status, a file id and a version,
    // where backupToDrive throws.
    const BackupResult result = test::taskResult(service.backupToDriveSafe(std::nullopt, kOwner, false));
    EXPECT_EQ(result.status, BackupStatus::conflict);
    EXPECT_EQ(result.message, QString::fromUtf8(point.message));
    EXPECT_EQ(result.fileId, seeded.id);
    // The staged change raises the version by one: a file seeded at version 7 would be reported as
    // 8.
    EXPECT_EQ(result.version, QString::number(seeded.version.toLongLong() + 1));

    EXPECT_EQ(driveContent(seeded.id), m_seededBytes);
    EXPECT_EQ(storedBaseline(), baselineBefore);
    EXPECT_FALSE(pendingUploadRecorded());
    const std::vector<DriveFile> previous = filesNamed(GoogleDriveService::kPreviousBackupFileName);
    // When the change arrives during rotation, the old content has already been copied. That copy
    // may stay, since it equals what the current file still holds.
    if (point.previousWritten) {
        ASSERT_EQ(previous.size(), 1u);
        EXPECT_EQ(driveContent(previous[0].id), m_seededBytes);
    } else {
        EXPECT_TRUE(previous.empty());
    }
}

// Each change is seen by the GET that follows it. After the search, that is the first metadata
// read; after call 2, the download, it is the metadata read before rotation; after call 3 it is
// the one made once the previous file has been written. A request added to or taken from the
// backup shifts these numbers.
INSTANTIATE_TEST_SUITE_P(ThreeChecks, BackupConflictTest,
                         ::testing::Values(ConflictPoint{"Drive backup changed during preparation.", 0, false},
                                           ConflictPoint{"Drive backup changed before rotation.", 2, false},
                                           ConflictPoint{"Current backup changed during rotation.", 3, true}));

TEST_F(BackupUploadTest, TheQueueReportsAConflictWithTheVersionItSaw)
{
    const DriveFile seeded = prepareRestoredMachine();
    // The same moment as the second conflict point, between the download and the check before
    // rotation, seen here through the call that throws.
    afterCall(currentFileGets(seeded.id), 2, [this, id = seeded.id] { changeDriveFile(id); });
    const QString changedVersion = QString::number(seeded.version.toLongLong() + 1);
    EXPECT_EQ(backupError(),
              kConflictPrefix + changedVersion + QStringLiteral(". Open \"Restore from Drive\" to resolve."));
    // Every later attempt is judged against the same baseline, which no longer matches.
    EXPECT_EQ(backupError(), kGateRefusal);
}

TEST_F(BackupUploadTest, ACorruptedReadBackIsDetected)
{
    // currentFile picks which read-back is spoiled, that of the new upload or that of the previous
    // file, and with it what must be left behind.
    struct Case {
        const char* message;
        bool currentFile;
        int corruptedCall; // the download among the GETs of the target
    };
    // GETs of the current file: metadata, download, metadata, metadata, then the read-back's
    // metadata and download. Of any file: the previous file's read-back comes after three.
    const Case cases[] = {
        {"Upload completed but content/version verification failed. Sync state was not advanced.", true, 6},
        {"Previous backup verification failed; Current was not replaced.", false, 5},
    };
    signIn(kOwner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Both names are cleared: a previous file left by the first case would otherwise still be
        // there for the second.
        for (const QString& name : {GoogleDriveService::kBackupFileName, GoogleDriveService::kPreviousBackupFileName})
            for (const DriveFile& file : filesNamed(name))
                test::taskResult(drive().remove(file.id));
        const DriveFile seeded = prepareRestoredMachine();
        time().advance(std::chrono::seconds(1));
        Preferences::instance().remove(PendingDriveUpload::key(kOwner)); // left by the case before
        const std::optional<QString> baselineBefore = storedBaseline();
        // For the previous file the path stops before the id, since that file does not exist yet
        // and its id cannot be known; GETs of every file are counted instead.
        const cloud::FaultTarget target = c.currentFile
            ? currentFileGets(seeded.id)
            : cloud::FaultTarget{"www.googleapis.com", "/drive/v3/files/", "GET"};
        // The fault is armed right after the call before the one to spoil: for call 6, once 5 have
        // been answered. Arming it at the start would spoil the first GET.
        afterCall(target, c.corruptedCall - 1, [this, target] {
            // The answer has status 200 and is well-formed JSON, so it takes a comparison with
            // what was sent to notice it.
            server().service().faults().answerNext(target, 200, R"({"boats":[],"tampered":true})");
        });

        EXPECT_EQ(backupError(), QStringLiteral("Bad state: Backup failed: ") + QString::fromUtf8(c.message));
        EXPECT_EQ(storedBaseline(), baselineBefore);
        if (c.currentFile) {
            // The drive holds the new bytes, but nothing vouches for them: the upload stays pending.
            EXPECT_NE(driveContent(seeded.id), m_seededBytes);
            EXPECT_TRUE(pendingUploadRecorded());
        } else {
            // The failure comes before the current file is touched, so it keeps the seeded bytes
            // and no pending upload is left.
            EXPECT_EQ(driveContent(seeded.id), m_seededBytes);
            EXPECT_FALSE(pendingUploadRecorded());
        }
    }
}

TEST_F(BackupUploadTest, ADriveBackupThatCannotBeRotatedIsLeftInPlace)
{
    struct Case {
        const char* downloaded; // what the download of the current file answers
        const char* error;
    };
    // The first three parse but lack the shape a previous backup needs: no object, no boatConfigs,
    // documentRecords not a list. The last one is cut off after its 10 characters, so the parser's
    // own message comes through with byte 10 as the place.
    const Case cases[] = {
        {R"([])", "Bad state: Backup failed: Existing backup is invalid; current backup was not replaced."},
        {R"({"boats":[],"documentRecords":[]})",
         "Bad state: Backup failed: Existing backup is invalid; current backup was not replaced."},
        {R"({"boats":[],"boatConfigs":[],"documentRecords":{}})",
         "Bad state: Backup failed: Existing backup is invalid; current backup was not replaced."},
        {R"({"boats":[)", "Bad state: Backup failed: Invalid JSON at byte 10: unexpected end of text"},
    };
    signIn(kOwner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.downloaded);
        for (const DriveFile& file : filesNamed(GoogleDriveService::kBackupFileName))
            test::taskResult(drive().remove(file.id));
        const DriveFile seeded = prepareRestoredMachine();
        time().advance(std::chrono::seconds(1));
        const std::optional<QString> baselineBefore = storedBaseline();
        // GETs of the current file: its metadata, then its download.
        const cloud::FaultTarget target = currentFileGets(seeded.id);
        // Armed after the metadata read so that the download gets the body. The body is copied
        // into a string held by the callback, which runs later.
        afterCall(target, 1, [this, target, body = std::string(c.downloaded)] {
            server().service().faults().answerNext(target, 200, body);
        });

        EXPECT_EQ(backupError(), QString::fromUtf8(c.error));
        EXPECT_EQ(driveContent(seeded.id), m_seededBytes);
        // The version is checked beside the content, as a rewrite with the same bytes would show
        // only there.
        EXPECT_EQ(driveMetadata(seeded.id).version, seeded.version);
        EXPECT_TRUE(filesNamed(GoogleDriveService::kPreviousBackupFileName).empty());
        EXPECT_EQ(storedBaseline(), baselineBefore);
        EXPECT_FALSE(pendingUploadRecorded());
    }
}

// The document waits in a temporary file among the working files: where none can be made, the backup fails with the
// reason before anything is sent, and the drive and the baseline stay as they were.
TEST_F(BackupUploadTest, ABackupWithNowhereToWriteItsDocumentSendsNothing)
{
    const DriveFile seeded = prepareRestoredMachine();
    time().advance(std::chrono::seconds(1));
    const std::optional<QString> baselineBefore = storedBaseline();
    // A plain file is put where the folder should be, so the folder cannot be made again. The
    // parent path is ensured first, because the blocking file could not be opened without it.
    QDir(AppPaths::workingFiles()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(AppPaths::workingFiles()).path()));
    QFile blocking(AppPaths::workingFiles());
    ASSERT_TRUE(blocking.open(QIODevice::WriteOnly));
    blocking.close();

    // "Bad state" appears twice because the folder's own error text is carried whole inside the
    // backup's message.
    EXPECT_EQ(backupError(),
              QStringLiteral("Bad state: Backup failed: Bad state: Cannot create folder: ") + AppPaths::workingFiles());
    EXPECT_EQ(driveContent(seeded.id), m_seededBytes);
    EXPECT_EQ(driveMetadata(seeded.id).version, seeded.version);
    EXPECT_TRUE(filesNamed(GoogleDriveService::kPreviousBackupFileName).empty());
    EXPECT_EQ(storedBaseline(), baselineBefore);
    EXPECT_FALSE(pendingUploadRecorded());

    // With the folder back, the next backup goes through.
    QFile::remove(AppPaths::workingFiles());
    EXPECT_EQ(test::taskResult(GoogleDriveService().backupToDrive()), seeded.id);
}

TEST_F(BackupUploadTest, AReadBackThatGetsNoAnswerIsRetriedAfterOneAndTwoSeconds)
{
    const DriveFile seeded = prepareRestoredMachine();
    time().advance(std::chrono::seconds(1));
    // Only this test's backup runs, however far time moves.
    DriveBackupPort::instance().disconnect();
    // The read-back of the uploaded file: its first metadata read gets no answer in time.
    afterCall(currentFileGets(seeded.id), 4, [this, id = seeded.id] {
        // The four GETs before this are metadata, download and two metadata reads, so the held one
        // is the fifth. Ten minutes is far beyond the 30-second time-out, so the time-out is what
        // ends the request.
        server().service().faults().delayNext(currentFileGets(id), std::chrono::minutes(10));
    });
    GoogleDriveService service;
    // Started without waiting for it, since the test itself must move the time while the backup is
    // under way.
    auto probe = test::startTask(service.backupToDrive());
    // The time may move only once the request is being held; moved earlier, the 30 seconds could
    // pass before the time-out had begun to count.
    ASSERT_TRUE(test::waitUntil([this] { return server().service().faults().heldCount() == 1; }, 20000));
    time().advance(std::chrono::seconds(30)); // the request's time-out
    server().service().faults().releaseHeld();
    // The retry waits one second on the timer source.
    ASSERT_FALSE(test::waitUntil([&] { return probe->done; }, 300));
    time().advance(std::chrono::seconds(1));
    ASSERT_TRUE(test::waitUntil([&] { return probe->done; }, 20000));
    EXPECT_EQ(test::errorTextOf(probe->error), QString());
    EXPECT_EQ(probe->value, seeded.id);
    // The retried read-back must still lead to an advanced baseline, not just to a backup without
    // an error.
    EXPECT_EQ(baselineRecord().value(QStringLiteral("version")).toString(), driveMetadata(seeded.id).version);
}

TEST(BackupContentHasher, BytesInPiecesHashAsTheWholeDoes)
{
    // 12 bytes of JSON and 70000 of filler, 70012 in all.
    const QByteArray whole = QByteArray("{\"boats\":[]}") + QByteArray(70000, 'Q');
    // The cuts are ascending offsets into the whole, not lengths: {5, 6, 65536} gives pieces of 5,
    // 1, 65530 and 4476 bytes. No cuts means a single piece, a cut at 0 an empty first piece, and
    // a cut at the full size an empty last one.
    for (const QList<qsizetype>& cuts : QList<QList<qsizetype>>{{}, {0}, {1}, {5, 6, 65536}, {whole.size()}}) {
        SCOPED_TRACE(cuts.size());
        BackupContentHasher hasher;
        qsizetype from = 0;
        for (const qsizetype cut : cuts) {
            hasher.addData(QByteArrayView(whole).sliced(from, cut - from));
            from = cut;
        }
        hasher.addData(QByteArrayView(whole).sliced(from));
        EXPECT_EQ(hasher.result(), backupContentHash(whole));
    }
    // A hasher that was given nothing must agree with the hash of empty content.
    EXPECT_EQ(BackupContentHasher().result(), backupContentHash(QByteArray()));
}
