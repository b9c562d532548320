// The empty account's backup that pelorin-cloud --seed-first-backup places on a new drive: it
// must stay what this program writes for an empty account, and it must carry a newcomer's
// first sign-in through to the fleet.

#include "app/backup/backup_document_builder.h"
#include "app/backup/drive_restore.h"
#include "app/backup/google_drive_service.h"
#include "app/boats/my_boats_screen.h"
#include "app/core/json_value.h"
#include "app/shell/welcome_screen.h"
#include "app/safety/sos_push_service.h"
#include "app/backup/auto_backup_scheduler.h"
#include "app/store/account_database.h"
#include "app/store/drive_backup_port.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/transient_bar.h"
#include "cloud/standins/first_backup.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/store/record_test.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QPushButton>
#include <QTest>

using namespace pelorin;

namespace {

// Teardown clears the Drive service before the record fixture goes, so a restore made here leaves
// nothing behind for the next test.
class FirstBackupDocumentTest : public test::RecordTest {
protected:
    void TearDown() override
    {
        GoogleDriveService::resetForTesting();
        RecordTest::TearDown();
    }
};

// The bool parameter is the seedFirstBackup setting, so the same sign-in runs once with a backup
// waiting on the new drive and once without.
class FirstBackupSignInTest : public test::ScreenTest<test::CloudFixture>, public ::testing::WithParamInterface<bool> {
protected:
    cloud::StandinSettings standinSettings() const override
    {
        cloud::StandinSettings settings;
        settings.seedFirstBackup = GetParam();
        return settings;
    }

    void SetUp() override
    {
        ScreenTest::SetUp();
        writeStandInOAuthConfiguration();
        GoogleDriveService::connectDatabaseBackups();
        browser().email = QStringLiteral("newcomer@example.com");
        auto& navigator = RootNavigator::instance();
        navigator.resize(800, 700);
        navigator.show();
    }

    void TearDown() override
    {
        // The screens close first, while the services they may still call are in place; the
        // services are reset after that and the base fixture goes last.
        closeScreens();
        SosPushService::resetForTesting();
        DriveBackupPort::instance().disconnect();
        AccountDatabase::resetForTesting();
        AutoBackupScheduler::resetForTesting();
        GoogleDriveService::resetForTesting();
        ScreenTest::TearDown();
    }
};

} // namespace

TEST_F(FirstBackupDocumentTest, TheSeedIsWhatThisProgramWritesForAnEmptyAccountAndRestoresToOne)
{
    const JsonValue seed = JsonValue::parse(cloud::FirstBackup::document());
    ASSERT_TRUE(seed.isObject());
    // Only the two moments differ from one build to the next; everything else is fixed.
    const auto builtNow = [&seed] {
        // Builds a fresh document from the database as it now stands and copies the seed's two
        // timestamps over its own. generatedAt sits one level down, so the report is taken out,
        // changed and put back.
        JsonValue built = test::taskResult(BackupDocumentBuilder::buildDocument());
        JsonValue report = built.value(QStringLiteral("backupReport"));
        report.insert(QStringLiteral("generatedAt"),
                      seed.value(QStringLiteral("backupReport")).value(QStringLiteral("generatedAt")));
        built.insert(QStringLiteral("backupReport"), std::move(report));
        built.insert(QStringLiteral("exportedAt"), seed.value(QStringLiteral("exportedAt")));
        // The comparison is made on text, so member order and number format count as well as the
        // values.
        return QString::fromUtf8(built.serialize());
    };
    const QString expected = QString::fromUtf8(cloud::FirstBackup::document());
    EXPECT_EQ(builtNow(), expected);

    // Restored on a new machine it gives an empty account again: the default expense
    // categories it carries stay, nothing is added twice.
    DriveRestore drive;
    EXPECT_TRUE(test::taskResult(drive.restoreFromDrive(std::nullopt, seed)));
    // This second build reads the database after the restore, so a default category added again
    // would show up as a longer text.
    EXPECT_EQ(builtNow(), expected);
}

TEST_P(FirstBackupSignInTest, ANewcomerReachesAnEmptyFleetOnlyWhenTheDriveIsSeeded)
{
    auto* welcome = new WelcomeScreen;
    // The QPointer turns null if the navigator deletes the welcome screen when the fleet replaces
    // it, so the wait below never asks a dead screen whether it is busy.
    QPointer<WelcomeScreen> watched = welcome;
    RootNavigator::instance().setRoot(welcome);
    QTest::mouseClick(welcome->findChild<QPushButton*>(QStringLiteral("signInButton")), Qt::LeftButton);
    auto fleet = [] { return qobject_cast<MyBoatsScreen*>(RootNavigator::instance().currentPage()); };
    // The wait ends on either outcome: a fleet that has finished loading, or a welcome screen that
    // is idle again. The second half relies on the click making the screen busy at once, since an
    // idle screen would end the wait early.
    ASSERT_TRUE(
        test::waitUntil([&] { return (fleet() && !fleet()->isLoading()) || (watched && !watched->isBusy()); }, 30000));

    if (GetParam()) {
        ASSERT_NE(fleet(), nullptr);
        EXPECT_TRUE(fleet()->snapshot().boats.empty());
        EXPECT_TRUE(SosPushService::instance().navigationReady());
    } else {
        // Without a seed the sign-in must end where it began: the welcome screen is alive, still
        // current, and shows why the restore stopped.
        ASSERT_TRUE(watched);
        EXPECT_TRUE(RootNavigator::instance().isCurrent(watched));
        EXPECT_EQ(
            TransientBar::visibleText(watched),
            QStringLiteral("An error occurred: Bad state: No accessible Drive backup. Windows restore not completed."));
    }
}

// The last argument names the two runs, so a failure reads as Seeded or NotSeeded and not as a
// bare index.
INSTANTIATE_TEST_SUITE_P(SeedOption, FirstBackupSignInTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Seeded" : "NotSeeded";
});
