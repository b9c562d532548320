/*
 * Checks how the one current backup is found and filed on Drive, how folders are looked up or
 * created by name, and how upload state is kept in the preferences. Most tests sign in first, put
 * files straight into the account's Drive, call the service and read the result back as metadata.
 * A name that matches twice must end in an error and never in a choice between the two. The key
 * and baseline test makes no Drive call; it works on preferences stored per email and account.
 */
#include "app/account/account_storage.h"
#include "app/account/current_user.h"
#include "app/backup/backup_sync_state.h"
#include "app/account/drive_folders.h"
#include "app/backup/drive_restore.h"
#include "app/backup/google_drive_service.h"
#include "app/core/errors.h"
#include "app/core/preferences.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

class GoogleDriveServiceTest : public test::DriveBackupFixture {
protected:
    // Lists the folders of this name in the whole drive, whatever their parent, so nested ones
    // count too. The name goes through quoted() because it may hold quotes, and nextPageToken is
    // requested because Drive returns only the fields that are named.
    std::vector<DriveFile> foldersNamed(const QString& name)
    {
        DriveListRequest request;
        request.query = QStringLiteral(
                            "name = %1 and mimeType = 'application/vnd.google-apps.folder' and trashed = false")
                            .arg(DriveApi::quoted(name));
        request.fields = QStringLiteral("nextPageToken,files(id,name,parents)");
        DriveApi api = drive();
        return test::taskResult(api.listAll(request));
    }
};

} // namespace

TEST_F(GoogleDriveServiceTest, TheCurrentBackupIsTheOneFileOfItsNameOutsideTheTrash)
{
    signIn(kOwner);
    GoogleDriveService service;
    // With no backup on the drive the lookup gives an empty optional and the move gives false;
    // neither is an error.
    EXPECT_FALSE(test::taskResult(service.getRemoteBackupVersion()));
    EXPECT_FALSE(test::taskResult(service.organizeExistingBackup()));

    const DriveFile first = createDriveFile(GoogleDriveService::kBackupFileName, "{}");
    const auto found = test::taskResult(service.getRemoteBackupVersion());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, first.id);
    EXPECT_EQ(found->version, first.version);
    EXPECT_FALSE(found->modifiedTime.isEmpty());

    // A copy in the trash does not count; a second one outside it blocks every lookup.
    const DriveFile trashed = createDriveFile(GoogleDriveService::kBackupFileName, "{}");
    test::taskResult(drive().trash(trashed.id, QStringLiteral("id")));
    EXPECT_EQ(test::taskResult(service.getRemoteBackupVersion())->id, first.id);
    // Three files now bear the name, but one is in the trash, so two count and the lookup must
    // refuse.
    createDriveFile(GoogleDriveService::kBackupFileName, "{}");
    EXPECT_EQ(errorOf(service.getRemoteBackupVersion()),
              QStringLiteral("Bad state: Multiple backup files detected. Automatic selection blocked."));
    // The download takes the same stand, so a restore cannot pick one of the two by chance either.
    EXPECT_EQ(errorOf(DriveRestore::downloadCurrentBackup()),
              QStringLiteral("Bad state: Multiple backup files detected. Automatic selection blocked."));
}

TEST_F(GoogleDriveServiceTest, TheCurrentBackupMovesIntoBackupsOnce)
{
    signIn(kOwner);
    GoogleDriveService service;
    const DriveFile current = createDriveFile(GoogleDriveService::kBackupFileName, "{}");
    EXPECT_TRUE(test::taskResult(service.organizeExistingBackup()));
    const DriveFile moved = driveMetadata(current.id);
    // Exactly one parent means the file was moved: its old parent was taken away, not just a new
    // one added.
    ASSERT_EQ(moved.parents.size(), 1);
    const DriveFile backups = driveMetadata(moved.parents[0]);
    EXPECT_EQ(backups.name, DriveFolders::kBackupsFolderName);
    // The chain is checked upwards, from the file to the backups folder to the app folder.
    // value(0) gives an empty id if there is no parent, so a missing link ends in a failed lookup.
    EXPECT_EQ(driveMetadata(backups.parents.value(0)).name, DriveFolders::kAppFolderName);
    // Already there: nothing changes.
    EXPECT_TRUE(test::taskResult(service.organizeExistingBackup()));
    // Drive raises a file's version with each change, so an equal version shows that the second
    // call wrote nothing, not even the same parent again.
    EXPECT_EQ(driveMetadata(current.id).version, moved.version);
}

TEST_F(GoogleDriveServiceTest, AFolderIsFoundAgainByItsNameWhateverItHolds)
{
    signIn(kOwner);
    DriveApi api = drive();
    // The name holds single quotes and a backslash, the two characters that need escaping inside a
    // Drive query string.
    const QString name = QStringLiteral("O'Brien \\ 'quoted'");
    const QString created = test::taskResult(DriveFolders::findOrCreateFolder(api, name));
    EXPECT_EQ(test::taskResult(DriveFolders::findOrCreateFolder(api, name)), created);
    // With a parent given, the search covers that folder only, so the same name there makes a
    // second folder. The count of two below is the outer folder and this child.
    const QString child = test::taskResult(DriveFolders::findOrCreateFolder(api, name, created));
    EXPECT_NE(child, created);
    EXPECT_EQ(test::taskResult(DriveFolders::findOrCreateFolder(api, name, created)), child);
    EXPECT_EQ(foldersNamed(name).size(), 2u);

    createDriveFile(QStringLiteral("ignored"), "{}"); // files of other names change nothing
    // Creating the folder directly skips the lookup and so leaves two of this name in the root,
    // which the next lookup must report.
    test::taskResult(
        api.create(DriveNewFile{name, DriveApi::kFolderMimeType, QStringLiteral("root"), {}, std::nullopt}));
    EXPECT_EQ(errorOf(DriveFolders::findOrCreateFolder(api, name)),
              QStringLiteral("Bad state: Ambiguous Google Drive folder: ") + name);
}

TEST_F(GoogleDriveServiceTest, ConcurrentLookupsOfOneFolderCreateItOnce)
{
    signIn(kOwner);
    DriveApi first = drive();
    DriveApi second = drive();
    // All three tasks start before any is waited for, so each could find no folder and create its
    // own. The two backup lookups use separate DriveApi objects, so sharing one lookup cannot
    // depend on sharing a client. The reminders lookup needs the same app folder as its parent.
    auto a = test::startTask(DriveFolders::ensureBackupsFolder(first));
    auto b = test::startTask(DriveFolders::ensureBackupsFolder(second));
    auto c = test::startTask(DriveFolders::ensureRemindersFolder(first));
    ASSERT_TRUE(test::waitUntil([&] { return a->done && b->done && c->done; }, 20000));
    // Errors are ruled out first, because the values compared below mean nothing for a task that
    // failed.
    ASSERT_FALSE(a->error);
    ASSERT_FALSE(b->error);
    ASSERT_FALSE(c->error);
    EXPECT_EQ(a->value, b->value);
    EXPECT_EQ(foldersNamed(DriveFolders::kAppFolderName).size(), 1u);
    EXPECT_EQ(foldersNamed(DriveFolders::kBackupsFolderName).size(), 1u);
    EXPECT_EQ(foldersNamed(DriveFolders::kRemindersFolderName).size(), 1u);
}

TEST_F(GoogleDriveServiceTest, DriveCallsNeedTheBrowserSignIn)
{
    GoogleDriveService service;
    EXPECT_EQ(errorOf(service.getRemoteBackupVersion()), QStringLiteral("Google Drive authorization is required."));
    // The service object is the one that was just refused, so authorization has to be looked up at
    // each call and not fixed at construction.
    signIn(kOwner);
    EXPECT_EQ(test::taskResult(service.getAuthorizedDriveEmail()), kOwner);
}

TEST_F(GoogleDriveServiceTest, BaselineAndPendingUploadKeysFollowTheirOwnEncodingRules)
{
    CurrentUser::instance().setSignedIn(QStringLiteral("uid-1"), QStringLiteral("bo@example.com"));
    const QString account = AccountStorage(QStringLiteral("uid-1")).storageKey();
    // "bo@example.com" encodes with one "=" of padding.
    EXPECT_EQ(BackupSyncState::key(QStringLiteral(" Bo@Example.COM ")).name,
              QStringLiteral("backup_sync_state_v1_Ym9AZXhhbXBsZS5jb20_") + account);
    EXPECT_EQ(PendingDriveUpload::key(QStringLiteral("bo@example.com")).name,
              QStringLiteral("drive_pending_upload_Ym9AZXhhbXBsZS5jb20=_") + account);

    EXPECT_FALSE(test::taskResult(BackupSyncState::read(QStringLiteral("bo@example.com"))));
    test::taskResult(BackupSyncState::saveVerified(QStringLiteral("BO@example.com"), QStringLiteral(" file-1 "),
                                                   QStringLiteral(" 7 "), QStringLiteral("ab")));
    EXPECT_EQ(Preferences::instance().get(BackupSyncState::key(QStringLiteral("bo@example.com"))),
              QStringLiteral(R"({"fileId":"file-1","version":"7","contentHash":"ab"})"));
    const auto record = test::taskResult(BackupSyncState::read(QStringLiteral("bo@example.com")));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->fileId, QStringLiteral("file-1"));
    EXPECT_EQ(record->version, QStringLiteral("7"));
    // Saving without a hash writes null over the earlier "ab"; keeping it would tie the hash of
    // version 7 to version 8.
    test::taskResult(
        BackupSyncState::saveVerified(QStringLiteral("bo@example.com"), QStringLiteral("file-1"), QStringLiteral("8")));
    EXPECT_EQ(Preferences::instance().get(BackupSyncState::key(QStringLiteral("bo@example.com"))),
              QStringLiteral(R"({"fileId":"file-1","version":"8","contentHash":null})"));

    struct Case {
        const char* stored;
        const char* error;
    };
    // The first two are not JSON objects, though "[1]" is valid JSON. The last two are objects
    // without a usable version, and an empty string counts as missing.
    const Case cases[] = {
        {"[1]", "Invalid backup sync state."},
        {"not json", "Invalid backup sync state."},
        {R"({"fileId":"f"})", "Incomplete backup sync state."},
        {R"({"fileId":"f","version":""})", "Incomplete backup sync state."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Preferences::instance().set(BackupSyncState::key(QStringLiteral("bo@example.com")),
                                    QString::fromUtf8(c.stored));
        EXPECT_EQ(errorOf(BackupSyncState::read(QStringLiteral("bo@example.com"))), QString::fromUtf8(c.error));
    }
    // Blank input is trimmed to nothing and refused, for the email here and for the file ID below,
    // so no record is kept under an empty identity.
    EXPECT_EQ(errorOf(BackupSyncState::read(QStringLiteral("  "))),
              QStringLiteral("Drive account identity is required."));
    EXPECT_EQ(errorOf(BackupSyncState::saveVerified(QStringLiteral("bo@example.com"), QStringLiteral(" "),
                                                    QStringLiteral("1"))),
              QStringLiteral("File ID and version are required."));
}
