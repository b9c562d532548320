/*
 * Checks that the stored Drive backup account is read back only when it matches the signed-in
 * user, and that setting it after a sign-out pause lets automatic backup run again.
 */
#include "app/backup/drive_backup_account.h"
#include "app/account/current_user.h"
#include "app/backup/auto_backup_scheduler.h"
#include "app/store/account_database.h"
#include "tests/app/store/record_test.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

class BackupAccountTest : public test::RecordTest { };

} // namespace

TEST_F(BackupAccountTest, ADriveAccountIsKeptOnlyForTheSignedInUser)
{
    EXPECT_EQ(DriveBackupAccount::current(), std::nullopt);
    DriveBackupAccount::set(QStringLiteral(" Skipper@Example.com "));
    EXPECT_EQ(DriveBackupAccount::current(), QStringLiteral("skipper@example.com"));
    CurrentUser::instance().setSignedIn(QStringLiteral("uid-other"), QStringLiteral("other@example.com"));
    EXPECT_EQ(DriveBackupAccount::current(), std::nullopt);
    DriveBackupAccount::set(QStringLiteral("skipper@example.com"));
    EXPECT_EQ(DriveBackupAccount::current(), std::nullopt);
    // A matching account goes in first, so the empty answer below comes from the clearing and not
    // from a mismatch.
    DriveBackupAccount::set(QStringLiteral("other@example.com"));
    DriveBackupAccount::clearSignedOut();
    EXPECT_EQ(DriveBackupAccount::current(), std::nullopt);
}

TEST_F(BackupAccountTest, SignInAfterASignOutPauseResumesAutomaticBackup)
{
    AccountDatabase& db = service();
    test::taskResult(AutoBackupScheduler::instance().pauseForSignOut());
    // A request made during the pause is dropped, not kept for later: the final count is one, not
    // two.
    db.requestBackup();
    EXPECT_EQ(backupsAfterDebounce(), 0);
    DriveBackupAccount::set(std::nullopt); // what the welcome screen passes after sign-in
    db.requestBackup();
    EXPECT_EQ(backupsAfterDebounce(), 1);
    EXPECT_EQ(test::taskResult(AutoBackupScheduler::instance().backupAndWait()), QStringLiteral("file"));
}
