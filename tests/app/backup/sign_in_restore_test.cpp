/*
 * Checks when signing in has to restore the user's data from Drive and what is left behind when
 * that cannot be done. The decision rests on three things: the account's database file, the
 * preference that marks it as ready, and the saved baseline of the last verified backup.
 * SignInRestore::isRequired reads them and SignInRestore::ensure runs the restore. The singletons
 * involved hold state across tests, so they are reset around each one.
 */
#include "app/account/current_user.h"
#include "app/backup/backup_sync_state.h"
#include "app/backup/google_drive_service.h"
#include "app/backup/sign_in_restore.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/backup/auto_backup_scheduler.h"
#include "app/store/account_database.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

class SignInRestoreTest : public test::CloudFixture {
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        signIn(QStringLiteral("ann@example.com"));
        // Read after signIn, since the uid belongs to the signed-in user; it is part of the key of
        // the ready mark.
        m_uid = CurrentUser::instance().uid();
    }

    void TearDown() override
    {
        AccountDatabase::resetForTesting();
        AutoBackupScheduler::resetForTesting();
        GoogleDriveService::resetForTesting();
        CloudFixture::TearDown();
    }

    QString m_uid;
};

} // namespace

TEST_F(SignInRestoreTest, ARestoreIsRequiredUnlessFileMarkAndBaselineAreAllThere)
{
    // The mark is optional because absent and false are separate states, and both require a
    // restore. Only the last row, with all three in place, does without one.
    const struct {
        const char* name;
        bool file;
        std::optional<bool> mark;
        bool baseline;
        bool required;
    } cases[] = {
        {"new machine", false, std::nullopt, false, true},
        {"no file, stale mark and baseline", false, true, true, true},
        {"file without mark", true, std::nullopt, true, true},
        {"file marked false", true, false, true, true},
        {"baseline lost", true, true, false, true},
        {"all there", true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The database and scheduler singletons are reset before the file is removed, so that no
        // instance from the case before goes on using it. The file and both preferences then start
        // out absent, and the case adds back what it names.
        AccountDatabase::resetForTesting();
        AutoBackupScheduler::resetForTesting();
        QFile::remove(test::taskResult(AccountDatabase::windowsDatabasePath()));
        Preferences::instance().remove(PreferenceKeys::driveDatabaseReady(m_uid));
        Preferences::instance().remove(BackupSyncState::key(QStringLiteral("ann@example.com")));
        // Asking for the database is what creates the file.
        if (c.file)
            test::taskResult(AccountDatabase::instance().databaseForTesting());
        if (c.mark)
            Preferences::instance().set(PreferenceKeys::driveDatabaseReady(m_uid), *c.mark);
        if (c.baseline)
            test::taskResult(BackupSyncState::saveVerified(QStringLiteral("ann@example.com"), QStringLiteral("file-1"),
                                                           QStringLiteral("7")));
        EXPECT_EQ(test::taskResult(SignInRestore::isRequired(m_uid, QStringLiteral("ann@example.com"))), c.required);
    }
}

TEST_F(SignInRestoreTest, AnEmptyDriveStopsTheRestoreAndLeavesTheMarkAbsent)
{
    // The mark is set beforehand so that its absence at the end proves the failed restore removed
    // it. Had it stayed, the next sign-in could take an unfinished database for a ready one.
    Preferences::instance().set(PreferenceKeys::driveDatabaseReady(m_uid), true);
    auto restore = test::startTask(SignInRestore::ensure(m_uid, QStringLiteral("ann@example.com")));
    ASSERT_TRUE(test::waitUntil([&] { return restore->done; }, 20000));
    EXPECT_EQ(test::errorTextOf(restore->error),
              QStringLiteral("Bad state: No accessible Drive backup. Windows restore not completed."));
    EXPECT_FALSE(Preferences::instance().contains(PreferenceKeys::driveDatabaseReady(m_uid).name));
}
