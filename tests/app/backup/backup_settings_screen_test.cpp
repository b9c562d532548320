/*
 * Runs the backup settings screen end to end on the drive fixture and compares three things after
 * an action: what the page shows, what the local database holds and what lies on the drive. A test
 * prepares the account first, then opens the page on the shared RootNavigator. Answers for
 * confirm, prompt and choice dialogs are queued before the action that asks for them, while the
 * restore preview and the orphan repair are real widgets that are looked up and clicked. Debounces
 * and delays pass by advancing the fixture's time, and results that arrive later are polled for
 * with waitUntil. Navigator, database and scheduler are process-wide singletons, so the fixture
 * resets them between tests.
 */
#include "app/account/current_user.h"
#include "app/account/document_database.h"
#include "app/account/web_auth_token_store.h"
#include "app/backup/auto_backup_scheduler.h"
#include "app/backup/backup_settings_screen.h"
#include "app/backup/google_drive_service.h"
#include "app/backup/sign_in_restore.h"
#include "app/boats/boat_records.h"
#include "app/core/timer_source.h"
#include "app/store/account_database.h"
#include "app/store/drive_backup_port.h"
#include "app/ui/app_theme.h"
#include "app/ui/dialogs.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/root_navigator.h"
#include "app/ui/transient_bar.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/app/store/record_test.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/support/debug_capture.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace pelorin;

namespace {

// Shared set-up and helpers for the tests below. The page under test belongs to the navigator, so
// tests hold plain pointers to it that are good only until it is popped.
class BackupSettingsScreenTest : public test::ScreenTest<test::DriveBackupFixture> {
protected:
    // The base set-up runs first, then the navigator gets a plain root page. The screen is pushed
    // above that root, so popping it leaves a page behind.
    void SetUp() override
    {
        ScreenTest::SetUp();
        auto& navigator = RootNavigator::instance();
        navigator.resize(900, 1400);
        navigator.setRoot(new QWidget);
        navigator.show();
    }
    // Undoes SetUp from the top down: pages are closed while the database and the scheduler they
    // use still exist, and the base fixture goes last.
    void TearDown() override
    {
        closeScreens();
        AccountDatabase::resetForTesting();
        AutoBackupScheduler::resetForTesting();
        ScreenTest::TearDown();
    }

    // Pushes a new screen and waits for its first loads. The wait uses EXPECT because gtest's
    // ASSERT macros cannot be used in a function that returns a value, so after a timeout the test
    // goes on with a page that is still loading.
    BackupSettingsScreen* open(const QString& language = QStringLiteral("en"))
    {
        // Stands in for the opener's reload. It counts the calls and notes the bar's text at that
        // moment, which lets a test tell whether the reload came before or after the final
        // message.
        auto* screen = new BackupSettingsScreen(language, [this]() -> QCoro::Task<> {
            ++m_reloads;
            m_messageAtReload = TransientBar::visibleText(&RootNavigator::instance());
            co_return;
        });
        RootNavigator::instance().push(screen);
        // The first loads start after the page is shown.
        EXPECT_TRUE(test::waitUntil([screen] { return !screen->isLoading(); }));
        return screen;
    }
    static QString message() { return TransientBar::visibleText(&RootNavigator::instance()); }
    // Waits on both flags because a reset is reported apart from the other operations. The ASSERT
    // ends only this helper, not the calling test, so the checks after a timeout still run.
    static void waitIdle(BackupSettingsScreen* screen)
    {
        ASSERT_TRUE(test::waitUntil([screen] { return !screen->isBusy() && !screen->isResetRunning(); }, 15000));
    }
    // The dialog with this object name once it is shown over the page.
    static QWidget* dialogShown(const QString& name)
    {
        // Set afresh on every poll, so a different dialog on top turns it back to null. After a
        // timeout the result is null, which callers must check before using it.
        QWidget* found = nullptr;
        test::waitUntil([&] {
            ModalOverlay* overlay = ModalOverlay::topmost(RootNavigator::instance().currentPage());
            found = overlay && overlay->content()->objectName() == name ? overlay->content() : nullptr;
            return found != nullptr;
        });
        return found;
    }
    // Checks that the button exists and is enabled before clicking. A disabled button ignores the
    // click, and the test would then fail much later in some unrelated wait.
    static void press(QWidget* dialog, const QString& button)
    {
        auto* pushButton = dialog->findChild<QPushButton*>(button);
        ASSERT_TRUE(pushButton);
        ASSERT_TRUE(pushButton->isEnabled());
        QTest::mouseClick(pushButton, Qt::LeftButton);
    }
    size_t boatCount() { return test::taskResult(BoatRecords::getBoats(AccountDatabase::instance())).size(); }
    // Counts the cloud snapshots of the signed-in user, whose uid is part of the path, so a user
    // must be signed in.
    size_t snapshotCount()
    {
        DocumentDatabase database;
        const QString path = QStringLiteral("account_backups/%1/snapshots").arg(CurrentUser::instance().uid());
        return test::taskResult(database.listAll(path)).size();
    }
    // Matches the GET requests for one drive file, so that a test can hook in after a given number
    // of them.
    cloud::FaultTarget currentFileGets(const QString& id) const
    {
        return {"www.googleapis.com", ("/drive/v3/files/" + id).toStdString(), "GET"};
    }

    int m_reloads = 0;
    // Bar text seen by the latest reload; empty if no message was showing then.
    QString m_messageAtReload;
};

} // namespace

TEST_F(BackupSettingsScreenTest, AConflictIsResolvedByRestoringFromDriveAfterWhichBackupsGoOn)
{
    const DriveFile seeded = prepareRestoredMachine();
    BackupSettingsScreen* screen = open();
    // The notice is waited for separately, since open() only waits for isLoading() to clear.
    ASSERT_TRUE(test::waitUntil([&] { return screen->findChild<QLabel*>(QStringLiteral("syncNotice")); }));
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("syncNotice"))->text(),
              QStringLiteral("Verified Drive version matches the local baseline."));

    // Another device replaces the drive backup while this one backs up.
    afterCall(currentFileGets(seeded.id), 2, [this, id = seeded.id] { changeDriveFile(id); });
    // Choices count from zero in the order of the options checked below: 0 is Cancel, 1 is
    // Overwrite with mine, 2 is Restore from Drive. The answer has to be queued before backupNow()
    // runs into the conflict.
    Dialogs::answerNextChoiceForTesting(2); // "Restore from Drive"
    time().advance(std::chrono::seconds(1));
    screen->backupNow();
    QWidget* preview = dialogShown(QStringLiteral("restorePreviewDialog"));
    ASSERT_TRUE(preview);
    // The preview is already open here, yet the last recorded request is still the conflict: the
    // preview is a widget of its own and does not go through the queued answers.
    const DialogRequest conflict = Dialogs::requestsForTesting().back();
    EXPECT_EQ(conflict.title, QStringLiteral("Data changed elsewhere"));
    EXPECT_EQ(conflict.options, (QStringList{"Cancel", "Overwrite with mine", "Restore from Drive"}));
    // The backup and the restore that follows from it count as one operation, so the page stays
    // busy while the preview waits for the user.
    EXPECT_TRUE(screen->isBusy());
    QStringList lines;
    for (QLabel* line : preview->findChildren<QLabel*>(QStringLiteral("restorePreviewLine")))
        lines << line->text();
    EXPECT_TRUE(lines.contains(QStringLiteral("Boats: 1")));
    // This device holds a boat: the warning is drawn in the error colour.
    EXPECT_EQ(
        preview->findChild<QLabel*>(QStringLiteral("restorePreviewWarning"))->property("warningColour").value<QColor>(),
        AppTheme::current().scheme.error);
    // The system may turn dark while the preview waits for an answer.
    test::switchTheme(ThemeMode::Dark);
    // An empty list means that no colour of the light theme was left behind in the open dialog.
    EXPECT_EQ(test::lightColoursShown(preview), QStringList());
    press(preview, QStringLiteral("restorePreviewRestore"));
    waitIdle(screen);
    EXPECT_FALSE(screen->errorLine()) << screen->errorLine()->toStdString();
    EXPECT_EQ(m_reloads, 1);
    EXPECT_EQ(message(), QStringLiteral("✅ Restore completed."));

    // The restore recorded the drive's version as this machine's baseline: the next backup passes.
    const QString restoredVersion = driveMetadata(seeded.id).version;
    time().advance(std::chrono::seconds(1));
    screen->backupNow();
    waitIdle(screen);
    EXPECT_FALSE(screen->errorLine()) << screen->errorLine()->toStdString();
    EXPECT_EQ(message(), QStringLiteral("Backup completed."));
    // Versions are strings and are compared as numbers, because as text "10" would sort before
    // "9".
    EXPECT_GT(driveMetadata(seeded.id).version.toLongLong(), restoredVersion.toLongLong());
    EXPECT_TRUE(screen->findChild<QLabel*>(QStringLiteral("backupStatusLine"))
                    ->text()
                    .startsWith(QStringLiteral("Successful backup this session: ")));
}

// The drive file changes while the preview is open, so the user has agreed to content that is no
// longer there. The restore has to notice this and stop before it touches local data, which is why
// the opener is not told to reload.
TEST_F(BackupSettingsScreenTest, TheDriveChangingBetweenPreviewAndRestoreRestoresNothing)
{
    const DriveFile seeded = prepareRestoredMachine();
    BackupSettingsScreen* screen = open();
    screen->previewAndRestore();
    QWidget* preview = dialogShown(QStringLiteral("restorePreviewDialog"));
    ASSERT_TRUE(preview);
    changeDriveFile(seeded.id);
    press(preview, QStringLiteral("restorePreviewRestore"));
    waitIdle(screen);
    // value_or keeps the comparison valid when there is no error line: the test then fails with an
    // empty string instead of reading an empty optional.
    EXPECT_EQ(screen->errorLine().value_or(QString()),
              QStringLiteral("Restore failed: Bad state: Drive changed during restore; retry."));
    EXPECT_EQ(m_reloads, 0);
}

TEST_F(BackupSettingsScreenTest, ALocalResetLeavesTheCloudCopiesAloneUntilTheNextSignInRestores)
{
    const DriveFile seeded = prepareRestoredMachine();
    time().advance(std::chrono::seconds(1));
    // A real backup first, so that there is a drive version and at least one snapshot for the
    // reset to leave alone.
    test::taskResult(GoogleDriveService().backupToDrive());
    const QString version = driveMetadata(seeded.id).version;
    const size_t snapshots = snapshotCount();
    // Without this guard the snapshot comparison further down could pass as 0 equals 0 and prove
    // nothing.
    ASSERT_GT(snapshots, 0u);
    BackupSettingsScreen* screen = open();

    Dialogs::answerNextConfirmForTesting(true);
    // The spaces are deliberate: the typed word is accepted with blanks around it, as the
    // completed reset below shows.
    Dialogs::answerNextPromptForTesting(QStringLiteral(" DELETE "));
    screen->confirmLocalOperationalReset();
    waitIdle(screen);
    EXPECT_EQ(message(), QStringLiteral("Local operational data cleared. Profiles and cloud backups preserved."));
    EXPECT_EQ(m_reloads, 1);
    EXPECT_EQ(boatCount(), 0u);

    // A new record asks for an automatic backup, which the gate refuses.
    test::DebugCapture debug;
    test::taskResult(BoatRecords::insertBoat(AccountDatabase::instance(), test::sampleBoat(QStringLiteral("Nea"))));
    AutoBackupScheduler::instance().trigger(); // as the screen that added the boat asks
    // Just past the debounce, so the triggered run is due.
    time().advance(AutoBackupScheduler::kDebounce + std::chrono::milliseconds(10));
    ASSERT_TRUE(test::waitUntil([] { return !AutoBackupScheduler::instance().isRunning(); }));
    EXPECT_TRUE(std::any_of(debug.lines().begin(), debug.lines().end(), [](const QString& line) {
        return line.contains(QStringLiteral("Windows backup blocked: verified matching Drive baseline required."));
    })) << debug.lines().join('\n').toStdString();
    // The refusal must hold for both copies: neither the drive file's version nor the number of
    // snapshots may move.
    EXPECT_EQ(driveMetadata(seeded.id).version, version);
    EXPECT_EQ(snapshotCount(), snapshots);

    // Signing in again (no final backup) restores the records from the drive.
    const QString uid = CurrentUser::instance().uid();
    // The reset leaves the account marked as needing a restore, which is what lets ensure() fetch
    // the records again.
    EXPECT_TRUE(test::taskResult(SignInRestore::isRequired(uid, kOwner)));
    test::taskResult(SignInRestore::ensure(uid, kOwner));
    QStringList names;
    for (const Boat& boat : test::taskResult(BoatRecords::getBoats(AccountDatabase::instance())))
        names << boat.name();
    // The boat added after the reset is kept next to the one that came back from the drive, so
    // this restore merges and does not replace.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Nea"), QStringLiteral("Thalassa")}));
}

TEST_F(BackupSettingsScreenTest, ALocalResetThatEndsAfterThePageClosedStillReloadsTheOpener)
{
    prepareRestoredMachine();
    BackupSettingsScreen* screen = open();
    // An automatic backup under way holds the reset until it ends; the page closes meanwhile.
    DriveBackupPort::instance().connect([](std::optional<QString>) -> QCoro::Task<QString> {
        // This upload ends only when the test moves time on by five seconds, which keeps the
        // scheduler running for as long as the test needs.
        QCoro::Task<> uploading = TimerSource::instance().delay(std::chrono::seconds(5));
        co_await std::move(uploading);
        co_return QString();
    });
    AutoBackupScheduler::instance().trigger();
    time().advance(AutoBackupScheduler::kDebounce);
    ASSERT_TRUE(AutoBackupScheduler::instance().isRunning());
    Dialogs::answerNextConfirmForTesting(true);
    Dialogs::answerNextPromptForTesting(QStringLiteral("DELETE"));
    // The returned task is not waited for here. The reset cannot finish before the upload does,
    // and that needs the time advance further down.
    screen->confirmLocalOperationalReset();
    ASSERT_TRUE(test::waitUntil([screen] { return screen->isResetRunning(); }));
    // Turns null when the page is destroyed, which makes the deletion observable without touching
    // a dangling pointer.
    const QPointer<BackupSettingsScreen> page(screen);
    RootNavigator::instance().popPage(screen);
    ASSERT_TRUE(test::waitUntil([&page] {
        // Qt holds deferred deletions back until control returns to the right event loop level, so
        // they are delivered explicitly here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page.isNull();
    }));

    time().advance(std::chrono::seconds(5));
    // The page no longer exists at this point, so the reset must reach the reload callback without
    // going through it.
    EXPECT_TRUE(test::waitUntil([this] { return m_reloads == 1; }));
    EXPECT_EQ(boatCount(), 0u);
}

TEST_F(BackupSettingsScreenTest, TheResetsAskForTheirLanguagesWordAndAFullResetReloadsBeforeItsMessage)
{
    prepareRestoredMachine();
    BackupSettingsScreen* screen = open(QStringLiteral("el"));
    // The English word in the Greek interface confirms nothing.
    Dialogs::answerNextConfirmForTesting(true);
    // The confirm dialog is accepted, so only the wrong word stops this reset. The boat, the
    // reload count and the empty bar then show that it ended without effect.
    Dialogs::answerNextPromptForTesting(QStringLiteral("DELETE"));
    screen->confirmFullOperationalReset();
    waitIdle(screen);
    EXPECT_EQ(boatCount(), 1u);
    EXPECT_EQ(m_reloads, 0);
    EXPECT_EQ(message(), QString());

    Dialogs::answerNextConfirmForTesting(true);
    Dialogs::answerNextPromptForTesting(QStringLiteral("ΔΙΑΓΡΑΦΗ"));
    screen->confirmFullOperationalReset();
    waitIdle(screen);
    EXPECT_EQ(message(), QStringLiteral("Η πλήρης διαγραφή ολοκληρώθηκε."));
    EXPECT_EQ(m_reloads, 1);
    // Empty because the reload ran before the message appeared. In the opposite order the callback
    // would have recorded the completion text.
    EXPECT_EQ(m_messageAtReload, QString());
    EXPECT_EQ(boatCount(), 0u);
    // Unlike the local reset, the full one removes the backup file from the drive as well, and it
    // leaves the automatic backups paused.
    EXPECT_TRUE(filesNamed(GoogleDriveService::kBackupFileName).empty());
    EXPECT_TRUE(AutoBackupScheduler::instance().isPaused());
}

TEST_F(BackupSettingsScreenTest, TasksOfADeletedBoatOpenTheRepairAndReassigningThemLetsTheBackupPass)
{
    prepareRestoredMachine();
    Database& db = *test::taskResult(AccountDatabase::instance().databaseForTesting());
    // Three tasks that point at boat 7, which does not exist. The rows are added straight to the
    // table, and the message below has to report both numbers, 3 and 7.
    for (int i = 0; i < 3; ++i)
        test::addRow(db, QStringLiteral("maintenance_tasks"), Row{{"boat_id", 7}});
    const qint64 thalassa = *test::taskResult(BoatRecords::getBoats(AccountDatabase::instance())).front().id();
    BackupSettingsScreen* screen = open();

    time().advance(std::chrono::seconds(1));
    screen->backupNow();
    QWidget* repair = dialogShown(QStringLiteral("orphanRepairDialog"));
    ASSERT_TRUE(repair);
    // Unlike the conflict, an open repair does not keep the page busy: the backup has already
    // ended. waitIdle() would therefore return at once, so the outcome of the repair is awaited
    // through its message.
    EXPECT_FALSE(screen->isBusy());
    EXPECT_EQ(
        repair->findChild<QLabel*>(QStringLiteral("orphanRepairMessage"))->text(),
        QStringLiteral(
            "Found 3 tasks for missing boat ID 7. Select their correct boat or delete ONLY these orphaned tasks."));
    // Reassigning stays disabled until a boat is chosen; press() checks further down that the
    // choice has enabled it.
    EXPECT_FALSE(repair->findChild<QPushButton*>(QStringLiteral("orphanRepairReassign"))->isEnabled());
    test::switchTheme(ThemeMode::Dark);
    EXPECT_EQ(test::lightColoursShown(repair), QStringList());
    auto* boats = repair->findChild<QComboBox*>(QStringLiteral("orphanRepairBoat"));
    // Only boats that exist are offered, so the missing ID 7 is not in the list.
    ASSERT_EQ(boats->count(), 1);
    EXPECT_EQ(boats->itemText(0), QStringLiteral("Thalassa (ID %1)").arg(thalassa));
    boats->setCurrentIndex(0);
    press(repair, QStringLiteral("orphanRepairReassign"));
    ASSERT_TRUE(
        test::waitUntil([] { return message() == QStringLiteral("Resolved 3 records. Retry Create backup."); }));
    EXPECT_FALSE(screen->errorLine());

    time().advance(std::chrono::seconds(1));
    // The same backup that opened the repair now runs through, which shows that no orphaned task
    // is left.
    screen->backupNow();
    waitIdle(screen);
    EXPECT_FALSE(screen->errorLine()) << screen->errorLine()->toStdString();
    EXPECT_EQ(message(), QStringLiteral("Backup completed."));
}

TEST_F(BackupSettingsScreenTest, WithoutDriveAccessOnlyTheCloudSectionLoads)
{
    signIn(kOwner);
    // The user stays signed in and only the drive's token is gone, so the cloud part can load
    // while the drive part cannot.
    WebAuthTokenStore::instance().clear();
    BackupSettingsScreen* screen = open();
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("backupStatusLine"))->text(),
              QStringLiteral("Backup is not available from this screen."));
    EXPECT_FALSE(screen->findChild<QPushButton*>(QStringLiteral("createBackupButton"))->isEnabled());
    EXPECT_FALSE(screen->findChild<QPushButton*>(QStringLiteral("driveDetailsButton"))->isEnabled());
    EXPECT_FALSE(screen->findChild<QLabel*>(QStringLiteral("driveNotice")));
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("firestoreLine"))->text(),
              QStringLiteral("No verified Firestore backup found."));
    // Only the cloud database's snapshot is offered to restore from.
    Dialogs::answerNextChoiceForTesting(std::nullopt);
    test::taskResult(screen->chooseRestoreSource());
    // The request is recorded even though the dialog was dismissed without a choice, so the
    // options it offered can still be read.
    EXPECT_EQ(Dialogs::requestsForTesting().back().options,
              QStringList{QStringLiteral("Firebase Firestore — Snapshot")});
}

// Goes through the refusals one at a time: no boat, a cancelled dialog, then no drive access. The
// page stays open throughout, so the token is removed underneath a screen that loaded with it.
TEST_F(BackupSettingsScreenTest, TheFolderTestAndTheFullResetNeedABoatAndTheDrive)
{
    signIn(kOwner);
    BackupSettingsScreen* screen = open();
    test::taskResult(screen->testReceiptFolders());
    EXPECT_EQ(message(), QStringLiteral("Folder creation failed: Bad state: No boats available."));

    // Cancelling the first dialog of a reset changes nothing and shows nothing.
    test::taskResult(BoatRecords::insertBoat(AccountDatabase::instance(), test::sampleBoat(QStringLiteral("Nea"))));
    // Hides the earlier folder message, which would otherwise make the check for an empty bar
    // fail.
    TransientBar::find(screen)->hide();
    Dialogs::answerNextConfirmForTesting(false);
    test::taskResult(screen->confirmLocalOperationalReset());
    EXPECT_EQ(boatCount(), 1u);
    EXPECT_EQ(message(), QString());

    WebAuthTokenStore::instance().clear();
    test::taskResult(screen->testReceiptFolders());
    EXPECT_EQ(message(), QStringLiteral("Folder creation failed: Bad state: Connect Google Drive first."));
    // The count of requests so far. It must not grow, which shows that the full reset refuses
    // before it asks the user anything.
    const qsizetype asked = Dialogs::requestsForTesting().size();
    test::taskResult(screen->confirmFullOperationalReset());
    EXPECT_EQ(message(), QStringLiteral("Connect the matching Google Drive account first."));
    EXPECT_EQ(Dialogs::requestsForTesting().size(), asked);
    EXPECT_EQ(boatCount(), 1u);
}

TEST_F(BackupSettingsScreenTest, AFinishedBackupShowsItsDriveVersionAndTheScreenOpenedAgainStillKnowsIt)
{
    const DriveFile seeded = prepareRestoredMachine();
    // Several labels share this object name, so the line is picked by its prefix. The result is
    // empty while no such line is shown.
    const auto driveVersionLine = [](BackupSettingsScreen* page) {
        for (QLabel* line : page->findChildren<QLabel*>(QStringLiteral("remoteBackupLine"))) {
            if (line->text().startsWith(QStringLiteral("Drive version: ")))
                return line->text();
        }
        return QString();
    };
    const auto status = [](BackupSettingsScreen* page) {
        return page->findChild<QLabel*>(QStringLiteral("backupStatusLine"))->text();
    };
    BackupSettingsScreen* screen = open();
    const QString before = QStringLiteral("Drive version: ") + driveMetadata(seeded.id).version;
    ASSERT_TRUE(test::waitUntil([&] { return driveVersionLine(screen) == before; }));
    EXPECT_EQ(status(screen), QStringLiteral("No backup has been confirmed in this session."));

    time().advance(std::chrono::seconds(1));
    screen->backupNow();
    waitIdle(screen);
    EXPECT_FALSE(screen->errorLine()) << screen->errorLine()->toStdString();
    const QString after = QStringLiteral("Drive version: ") + driveMetadata(seeded.id).version;
    // Stops here if the version did not move; the wait below would otherwise be satisfied by the
    // old line.
    ASSERT_NE(after, before);
    EXPECT_TRUE(test::waitUntil([&] { return driveVersionLine(screen) == after; }))
        << driveVersionLine(screen).toStdString();
    EXPECT_TRUE(status(screen).startsWith(QStringLiteral("Successful backup this session: ")));

    RootNavigator::instance().pop();
    QCoreApplication::processEvents();
    // A new page object, so the status it shows must come from state that outlives the page that
    // ran the backup.
    BackupSettingsScreen* again = open();
    EXPECT_TRUE(status(again).startsWith(QStringLiteral("Successful backup this session: ")))
        << status(again).toStdString();
}

TEST_F(BackupSettingsScreenTest, TheCurrentAndThePreviousBackupAreRestoredAsTheirTextIsRead)
{
    const DriveFile seeded = prepareRestoredMachine();
    // The previous backup is a copy of the current one, so both cases expect the same preview and
    // the same single boat.
    createDriveFile(GoogleDriveService::kPreviousBackupFileName, driveContent(seeded.id));
    BackupSettingsScreen* screen = open();
    struct Case {
        const char* name;
        BackupSettingsScreen::RestoreSource source;
    };
    for (const Case& c : {Case{"current", BackupSettingsScreen::RestoreSource::Current},
                          Case{"previous", BackupSettingsScreen::RestoreSource::Previous}}) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so that lines logged by the first restore cannot satisfy or
        // break the checks of the second.
        test::DebugCapture capture;
        // The counter keeps growing over both cases, so each one compares with its own starting
        // value.
        const int reloads = m_reloads;
        screen->previewAndRestore(c.source);
        QWidget* preview = dialogShown(QStringLiteral("restorePreviewDialog"));
        ASSERT_TRUE(preview);
        QStringList lines;
        for (QLabel* line : preview->findChildren<QLabel*>(QStringLiteral("restorePreviewLine")))
            lines << line->text();
        EXPECT_TRUE(lines.contains(QStringLiteral("Boats: 1"))) << lines.join(QLatin1Char('|')).toStdString();
        press(preview, QStringLiteral("restorePreviewRestore"));
        waitIdle(screen);
        EXPECT_FALSE(screen->errorLine()) << screen->errorLine()->toStdString();
        EXPECT_EQ(m_reloads, reloads + 1);
        // Still one boat: restoring a record this machine already has must not duplicate it.
        EXPECT_EQ(boatCount(), 1u);
        // Only the whole document's read reports its service records, and a fallback to it.
        EXPECT_TRUE(capture.contains(QStringLiteral("🔄 RESTORE: start")));
        EXPECT_TRUE(capture.lines().filter(QStringLiteral("RESTORE: serviceRecords=")).isEmpty());
        EXPECT_TRUE(capture.lines().filter(QStringLiteral("RESTORE: read whole")).isEmpty());
    }
}

TEST_F(BackupSettingsScreenTest, InspectingLocallyShowsThisMachinesCountsInItsLanguageAndChangesNothing)
{
    prepareRestoredMachine();
    test::taskResult(BoatRecords::insertBoat(AccountDatabase::instance(), test::sampleBoat(QStringLiteral("Nea"))));
    // Two boats here, the prepared one and Nea, so the English dialog must contain the line
    // "Boats: 2".
    const size_t boats = boatCount();
    for (const auto& [language, title, boatsLine] :
         {std::tuple{"en", "Inspect backup", "Boats: %1"}, std::tuple{"el", "Έλεγχος Backup", "Σκάφη: %1"}}) {
        SCOPED_TRACE(language);
        BackupSettingsScreen* screen = open(QLatin1String(language));
        // Drops the requests of the previous language. Otherwise the wait below would end at once
        // on an old dialog and the title would be compared with the wrong one.
        Dialogs::resetForTesting();
        Dialogs::answerNextChoiceForTesting(0);
        auto* inspect = screen->findChild<QPushButton*>(QStringLiteral("inspectBackupButton"));
        ASSERT_TRUE(inspect);
        QTest::mouseClick(inspect, Qt::LeftButton);
        // The request is awaited before the idle check, because the page may still look idle right
        // after the click.
        ASSERT_TRUE(test::waitUntil([] { return !Dialogs::requestsForTesting().isEmpty(); }));
        waitIdle(screen);
        const DialogRequest shown = Dialogs::requestsForTesting().back();
        EXPECT_EQ(shown.title, QString::fromUtf8(title));
        // The message is split so that the whole line has to match; a plain search for "Boats: 2"
        // would also accept "Boats: 20".
        EXPECT_TRUE(shown.message.split(QLatin1Char('\n')).contains(QString::fromUtf8(boatsLine).arg(boats)))
            << shown.message.toStdString();
        EXPECT_FALSE(screen->errorLine());
        EXPECT_EQ(boatCount(), boats);
    }
}
