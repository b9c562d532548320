/*
 * Sets up the app and the cloud for backup tests and plays the part of another device on the
 * drive. SetUp resets the app's shared objects and connects the database backups last; TearDown
 * takes the connection away before it resets them. The helpers that send requests open a new drive
 * client of the current session, so a test must sign in first, and they wait for the answer before
 * they return.
 */
#include "tests/app/backup/drive_backup_fixture.h"

#include "app/account/google_auth_client.h"
#include "app/account/current_user.h"
#include "app/backup/backup_document_builder.h"
#include "app/backup/backup_sync_state.h"
#include "app/backup/firestore_backup_copy.h"
#include "app/backup/google_drive_service.h"
#include "app/boats/boat_records.h"
#include "app/core/errors.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/backup/auto_backup_scheduler.h"
#include "app/store/account_database.h"
#include "app/store/drive_backup_port.h"
#include "tests/app/store/record_test.h"
#include "tests/support/task_result.h"

#include <QDir>

namespace pelorin::test {

void DriveBackupFixture::SetUp()
{
    CloudFixture::SetUp();
    GoogleDriveService::resetForTesting();
    FirestoreBackupCopy::resetForTesting();
    AccountDatabase::resetForTesting();
    AutoBackupScheduler::resetForTesting();
    GoogleDriveService::connectDatabaseBackups();
}

void DriveBackupFixture::TearDown()
{
    // Held requests are let go and pending hooks dropped before the rest is taken down: a hook
    // from afterCall holds this and must not run once the fixture is gone.
    server().service().faults().releaseHeld();
    server().service().faults().clear();
    DriveBackupPort::instance().disconnect();
    FirestoreBackupCopy::resetForTesting();
    GoogleDriveService::resetForTesting();
    CloudFixture::TearDown();
}

DriveApi DriveBackupFixture::drive()
{
    auto client = GoogleAuthClient::forSession();
    if (!client)
        throw StateError(QStringLiteral("no drive session"));
    return DriveApi(std::move(*client));
}

DriveFile DriveBackupFixture::createDriveFile(const QString& name, const QByteArray& bytes, const QString& parent)
{
    DriveNewFile file;
    file.name = name;
    file.mimeType = QStringLiteral("application/json");
    file.parentId = parent;
    file.content = DriveContent{bytes, QStringLiteral("application/json")};
    DriveApi api = drive();
    return taskResult(api.create(file, QStringLiteral("id,name,version,parents")));
}

QByteArray DriveBackupFixture::driveContent(const QString& id)
{
    DriveApi api = drive();
    return taskResult(api.download(id));
}

DriveFile DriveBackupFixture::driveMetadata(const QString& id)
{
    DriveApi api = drive();
    return taskResult(api.get(id, QStringLiteral("id,name,version,parents,trashed")));
}

std::vector<DriveFile> DriveBackupFixture::filesNamed(const QString& name)
{
    DriveListRequest request;
    request.query = QStringLiteral("name = %1 and trashed = false").arg(DriveApi::quoted(name));
    // nextPageToken has to be named: Drive answers with the requested fields only, and listAll
    // needs the token to reach the next page.
    request.fields = QStringLiteral("nextPageToken,files(id,name,version,parents)");
    DriveApi api = drive();
    return taskResult(api.listAll(request));
}

DriveFile DriveBackupFixture::prepareRestoredMachine()
{
    signIn(kOwner);
    taskResult(BoatRecords::insertBoat(AccountDatabase::instance(), sampleBoat(QStringLiteral("Thalassa"))));
    // Built after the insert, so that the seeded bytes contain the boat.
    m_seededBytes = taskResult(BackupDocumentBuilder::buildBackupData()).toByteArray();
    const DriveFile seeded = createDriveFile(GoogleDriveService::kBackupFileName, m_seededBytes);
    // The baseline takes id and version from Drive's answer, so a later changeDriveFile makes the
    // drive differ from it.
    taskResult(BackupSyncState::saveVerified(kOwner, seeded.id, seeded.version));
    Preferences::instance().set(PreferenceKeys::driveDatabaseReady(CurrentUser::instance().uid()), true);
    return seeded;
}

std::optional<QString> DriveBackupFixture::storedBaseline() const
{
    return Preferences::instance().get(BackupSyncState::key(kOwner));
}

void DriveBackupFixture::moveToFreshDataFolder(const QString& name)
{
    AccountDatabase::resetForTesting();
    AutoBackupScheduler::resetForTesting();
    AppPaths::setRootForTesting(QDir(root()).filePath(name));
    // Reset after the root has moved, so that settings of the old folder are not carried into the
    // new one.
    Preferences::resetForTesting();
}

void DriveBackupFixture::afterCall(const cloud::FaultTarget& target, int n, std::function<void()> action)
{
    cloud::FaultHooks& faults = server().service().faults();
    if (n <= 1) {
        faults.afterNext(target, std::move(action));
        return;
    }
    // Each hook serves one request and arms the next with n - 1. For n = 3 the first match arms 2,
    // the second arms 1 and the third runs the action; an n of 0 or less counts as 1. The action
    // is copied at each step, because the lambda is not mutable.
    faults.afterNext(target, [this, target, n, action = std::move(action)] { afterCall(target, n - 1, action); });
}

void DriveBackupFixture::changeDriveFile(const QString& id)
{
    server().service().standins().driveFiles().bumpVersion(id);
}

} // namespace pelorin::test
