/*
 * Checks on fake time when automatic backups start, when they are dropped and what the explicit
 * backups refuse. The fixture signs a user in and connects the drive port to a fake that counts
 * its runs, so a test triggers the scheduler, advances the clock and compares the counts. Two
 * durations shape the numbers: a request waits two seconds after the last trigger, and a fake
 * backup then lasts five. Outcomes the scheduler does not return are read from the captured debug
 * lines.
 */
#include "app/account/web_auth_token_store.h"
#include "app/account/current_user.h"
#include "app/backup/auto_backup_scheduler.h"
#include "app/core/timer_source.h"
#include "app/store/drive_backup_port.h"
#include "tests/app/store/task_outcome.h"
#include "tests/support/debug_capture.h"
#include "tests/support/test_environment.h"

using namespace pelorin;
using namespace std::chrono_literals;

namespace {

// The drive backup queue: each backup takes five seconds of fake time.
struct FakeDriveBackups {
    // Raised before the delay, while finished is raised after it, so a difference between the two
    // means a backup is still running.
    int started = 0;
    int finished = 0;
    QStringList emails;
    // Looked at only after the delay: a failing backup lasts as long as a good one and still
    // counts as finished.
    std::optional<QString> failWith;
    QString answer = QStringLiteral("file-");

    QCoro::Task<QString> run(std::optional<QString> email)
    {
        ++started;
        emails << email.value_or(QStringLiteral("<none>"));
        co_await TimerSource::instance().delay(5s);
        ++finished;
        if (failWith)
            throw StateError(*failWith);
        // The number is the count of finished runs, failed ones included: a success after one
        // failure answers "file-2". An empty answer stays empty, without a number.
        co_return answer.isEmpty() ? QString() : answer + QString::number(finished);
    }
};

class AutoBackupSchedulerTest : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        signIn(QStringLiteral("uid-ann"), QStringLiteral("Ann@Example.com"));
        DriveBackupPort::instance().connect(
            [this](std::optional<QString> email) { return drive.run(std::move(email)); });
    }
    void TearDown() override
    {
        // The connected function holds a pointer to this fixture, so it must be gone before the
        // fixture is.
        DriveBackupPort::instance().disconnect();
        CurrentUser::instance().setSignedOut();
        WebAuthTokenStore::instance().clear();
        TestEnvironment::TearDown();
    }
    static void signIn(const QString& uid, const QString& email)
    {
        CurrentUser::instance().setSignedIn(uid, email);
        WebAuthTokenStore::instance().setEmail(QStringLiteral("  ") + email.toUpper() + QStringLiteral(" "));
        WebAuthTokenStore::instance().setAccessToken(QStringLiteral("token"));
    }

    FakeDriveBackups drive;
};

} // namespace

TEST_F(AutoBackupSchedulerTest, TenChangesWithinTwoSecondsStartOneBackupTwoSecondsAfterTheLast)
{
    test::DebugCapture lines;
    AutoBackupScheduler scheduler(false);
    // The last trigger falls at 1350 ms and the loop ends at 1500 ms. Another 1849 ms makes 1999
    // ms since that trigger, one short of the delay.
    for (int i = 0; i < 10; ++i) {
        scheduler.trigger();
        time().advance(150ms);
    }
    time().advance(1849ms);
    EXPECT_EQ(drive.started, 0);
    time().advance(1ms);
    EXPECT_EQ(drive.started, 1);
    EXPECT_EQ(drive.emails, QStringList{"ann@example.com"});
    time().advance(5s);
    EXPECT_EQ(drive.finished, 1);
    EXPECT_TRUE(lines.lines().contains(QStringLiteral("Auto-backup done")));
    // Nine of the ten triggers must leave nothing behind that could start a second run.
    time().advance(10s);
    EXPECT_EQ(drive.started, 1);
}

TEST_F(AutoBackupSchedulerTest, ChangesDuringARunningBackupLeadToOneMoreAfterIt)
{
    AutoBackupScheduler scheduler(false);
    scheduler.trigger();
    time().advance(2s);
    ASSERT_TRUE(scheduler.isRunning());
    // Due at 4 s, but the trigger at 3 s moves it to 5 s. Both times lie inside the first backup,
    // which runs from 2 s to 7 s.
    scheduler.trigger();
    time().advance(1s);
    scheduler.trigger(); // replaces the request before it
    time().advance(2s); // its timer fires while the first backup still runs, and waits
    EXPECT_EQ(drive.started, 1);
    time().advance(2s); // the first ends at 7 s; the newest request starts right after
    EXPECT_EQ(drive.finished, 1);
    EXPECT_EQ(drive.started, 2);
    time().advance(5s);
    EXPECT_EQ(drive.finished, 2);
    time().advance(10s);
    EXPECT_EQ(drive.started, 2);
}

TEST_F(AutoBackupSchedulerTest, NothingIsScheduledWhereNothingMayBeBackedUp)
{
    struct Case {
        const char* name;
        bool shared;
        bool paused;
        bool signedIn;
    };
    const Case cases[] = {
        {"shared boat", true, false, true},
        {"paused for sign-out", false, true, true},
        {"nobody signed in", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Signing in again and building a new scheduler keeps one row's sign-out or pause from
        // reaching the next.
        signIn(QStringLiteral("uid-ann"), QStringLiteral("ann@example.com"));
        AutoBackupScheduler scheduler(c.shared);
        test::TaskOutcome<void> paused;
        if (c.paused)
            test::start(scheduler.pauseForSignOut(), paused);
        if (!c.signedIn)
            CurrentUser::instance().setSignedOut();
        scheduler.trigger();
        EXPECT_FALSE(scheduler.hasPendingRequest());
        // Three seconds is past the two-second delay, so a request that was taken by mistake would
        // have run by now.
        time().advance(3s);
        EXPECT_EQ(drive.started, 0);
    }
}

TEST_F(AutoBackupSchedulerTest, AnAccountChangeBeforeTheRunMakesItDoNothing)
{
    test::DebugCapture lines;
    AutoBackupScheduler scheduler(false);
    scheduler.trigger();
    time().advance(1s);
    CurrentUser::instance().setSignedOut(); // also drops the token
    // Bob's token matches Bob, so authorization alone would let the run through. It has to notice
    // that the request was made under another account.
    signIn(QStringLiteral("uid-bob"), QStringLiteral("bob@example.com"));
    time().advance(5s);
    EXPECT_EQ(drive.started, 0);
    // The dropped run is silent: neither a success nor a failure is reported.
    EXPECT_TRUE(lines.lines().isEmpty());
}

TEST_F(AutoBackupSchedulerTest, AMismatchedDriveTokenFailsTheRunWithADiagnosticOnly)
{
    test::DebugCapture lines;
    AutoBackupScheduler scheduler(false);
    WebAuthTokenStore::instance().setEmail(QStringLiteral("someone@else.com"));
    scheduler.trigger();
    time().advance(2s);
    // The mismatch is found before the drive port is called. The error ends as a debug line and
    // does not leave the scheduler marked as running.
    EXPECT_EQ(drive.started, 0);
    EXPECT_TRUE(lines.lines().contains(
        QStringLiteral("Auto-backup failed: Bad state: Google Drive authorization is missing or mismatched.")));
    EXPECT_FALSE(scheduler.isRunning());
}

TEST_F(AutoBackupSchedulerTest, PauseBackupBeforeSignOutAndResume)
{
    test::DebugCapture lines;
    AutoBackupScheduler scheduler(false);

    // Without the pause the final backup is refused and nothing starts.
    test::TaskOutcome<QString> early;
    test::start(scheduler.backupBeforeSignOut(), early);
    EXPECT_EQ(early.error, QStringLiteral("Bad state: Pause automatic backup before signing out."));
    EXPECT_EQ(drive.started, 0);

    // A running backup that fails is waited for and reported; a pending request is dropped.
    drive.failWith = QStringLiteral("Backup failed: offline");
    scheduler.trigger();
    time().advance(2s);
    // The first backup runs from 2 s to 7 s, and this second request would be due at 4 s. The
    // pause has to wait for the one and drop the other.
    scheduler.trigger();
    test::TaskOutcome<void> paused;
    test::start(scheduler.pauseForSignOut(), paused);
    EXPECT_FALSE(paused.done);
    time().advance(5s);
    // The pause itself succeeds even though the backup it waited for failed, so a failing drive
    // does not block the sign-out.
    EXPECT_TRUE(paused.succeeded());
    EXPECT_TRUE(lines.lines().contains(
        QStringLiteral("Pending automatic backup failed before sign-out: Bad state: Backup failed: offline")));
    time().advance(5s);
    EXPECT_EQ(drive.started, 1);

    scheduler.trigger(); // ignored while paused
    EXPECT_FALSE(scheduler.hasPendingRequest());

    drive.failWith.reset();
    test::TaskOutcome<QString> final;
    test::start(scheduler.backupBeforeSignOut(), final);
    time().advance(5s);
    // The failed run was the first to finish, so this one is number two.
    EXPECT_EQ(final.value, QStringLiteral("file-2"));

    scheduler.resume();
    scheduler.trigger();
    time().advance(2s);
    // The failed run, the final backup and the one after resuming make three.
    EXPECT_EQ(drive.started, 3);
}

TEST_F(AutoBackupSchedulerTest, ExplicitBackupsCheckIdentityInOrder)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString backupAndWaitError;
        QString beforeSignOutError;
    };
    // Only the first row has different words for the two calls. Signing out also drops the token,
    // so that row shows that the user is checked before the authorization.
    const Case cases[] = {
        {"nobody signed in", [] { CurrentUser::instance().setSignedOut(); }, "Bad state: No signed-in Firebase user.",
         "Bad state: No signed-in user."},
        {"another drive account", [] { WebAuthTokenStore::instance().setEmail(QStringLiteral("bob@example.com")); },
         "Bad state: Drive account does not match the signed-in user.",
         "Bad state: Drive account does not match the signed-in user."},
        {"no token e-mail", [] { WebAuthTokenStore::instance().setEmail(QStringLiteral("  ")); },
         "Bad state: Drive account does not match the signed-in user.",
         "Bad state: Drive account does not match the signed-in user."},
        {"empty token", [] { WebAuthTokenStore::instance().setAccessToken(QString()); },
         "Bad state: Google Drive authorization is missing.", "Bad state: Google Drive authorization is missing."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signIn(QStringLiteral("uid-ann"), QStringLiteral("ann@example.com"));
        c.arrange();
        AutoBackupScheduler scheduler(false);
        test::TaskOutcome<QString> now;
        test::start(scheduler.backupAndWait(), now);
        // No time has been advanced: the refusal comes at once, before anything waits.
        EXPECT_EQ(now.error, c.backupAndWaitError);
        test::TaskOutcome<void> paused;
        // Without the pause the final backup would be refused for that reason, which would hide
        // the identity error.
        test::start(scheduler.pauseForSignOut(), paused);
        test::TaskOutcome<QString> final;
        test::start(scheduler.backupBeforeSignOut(), final);
        EXPECT_EQ(final.error, c.beforeSignOutError);
    }
    EXPECT_EQ(drive.started, 0);
}

TEST_F(AutoBackupSchedulerTest, BackupAndWaitReplacesAPendingRequestAndChecksTheResult)
{
    test::DebugCapture lines;
    AutoBackupScheduler scheduler(false);
    scheduler.trigger();
    test::TaskOutcome<QString> now;
    test::start(scheduler.backupAndWait(), now);
    // The waiting request is taken away as soon as the explicit backup begins, and the single
    // start counted ten seconds later confirms it.
    EXPECT_FALSE(scheduler.hasPendingRequest());
    time().advance(5s);
    EXPECT_EQ(now.value, QStringLiteral("file-1"));
    EXPECT_TRUE(lines.lines().contains(QStringLiteral("Manual backup (synchronous)...")));
    EXPECT_TRUE(lines.lines().contains(QStringLiteral("Backup verified: file-1")));
    time().advance(5s);
    EXPECT_EQ(drive.started, 1);

    // An empty answer, or another account when it ends, is not a verified backup.
    drive.answer.clear();
    test::TaskOutcome<QString> empty;
    test::start(scheduler.backupAndWait(), empty);
    time().advance(5s);
    EXPECT_EQ(empty.error, QStringLiteral("Bad state: Backup verification or account check failed."));

    drive.answer = QStringLiteral("file-");
    test::TaskOutcome<QString> switched;
    test::start(scheduler.backupAndWait(), switched);
    // The uid changes while the e-mail stays the same, so comparing addresses alone would miss the
    // switch.
    CurrentUser::instance().setSignedIn(QStringLiteral("uid-bob"), QStringLiteral("ann@example.com"));
    time().advance(5s);
    EXPECT_EQ(switched.error, QStringLiteral("Bad state: Backup verification or account check failed."));

    // A shared boat's service backs nothing up, not even when asked to wait for it.
    AutoBackupScheduler shared(true);
    test::TaskOutcome<QString> sharedOutcome;
    test::start(shared.backupAndWait(), sharedOutcome);
    EXPECT_EQ(sharedOutcome.value, QString());
    // The verified, the empty and the switched backup each reached the drive; the shared one did
    // not.
    EXPECT_EQ(drive.started, 3);
}
